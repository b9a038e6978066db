// The magnitude response of one output's filters in decibels at any frequency: the high-pass
// and low-pass crossovers and the ten equaliser bands, as the response graph draws them. The
// measurement overlay's predicted curve and the equaliser fit read it; pure arithmetic.
//
// Every filter is one second-order section at 48 kHz after the Audio EQ Cookbook. A crossover
// slope other than 12 dB/Oct scales the decibels of its section by the slope over 12, as the
// graph does, rather than cascading sections.
#pragma once

#include "device/ValueTables.h"

#include <array>
#include <span>

struct BandSetting {
    double frequency = 1000.0; // Hz
    double gain = 0.0;         // dB
    double q = DEFAULT_BAND_Q;
    bool operator==(const BandSetting &) const = default;
};

struct CrossoverSetting {
    int code = 0;        // the filter code of the register (type, slope and side)
    double corner = 0.0; // Hz
    bool operator==(const CrossoverSetting &) const = default;
};

struct ChannelFilters {
    CrossoverSetting highPass{SLOPE_CODE_BASES[SLOPE_OFF], DEFAULT_HIGH_PASS_CORNER};
    CrossoverSetting lowPass{SLOPE_CODE_BASES[SLOPE_OFF] + 1, DEFAULT_LOW_PASS_CORNER};
    std::array<BandSetting, BAND_COUNT> bands{};
    bool operator==(const ChannelFilters &) const = default;
};

inline constexpr double RESPONSE_SAMPLE_RATE = 48000.0;

// One band's gain in dB at a frequency: 0 for a 0 dB band or a Q that is not positive.
double BandResponseDb(const BandSetting &band, double hz);
// One crossover's gain in dB: 0 when it is off (an "OFF" slope, a code that is no filter, or a
// corner parked at or beyond the axis ends, 19 Hz and 20600 Hz).
double CrossoverResponseDb(const CrossoverSetting &crossover, double hz);
// The bandwidth term α of a crossover section of a filter type, sin ω0 / 2Q.
double CrossoverAlpha(int type, double sinW0);
// The sum of all twelve.
double ResponseDb(const ChannelFilters &filters, double hz);
// The same at many frequencies: out[i] for hz[i]; out must be as long as hz.
void ResponseDb(const ChannelFilters &filters, std::span<const double> hz, std::span<double> out);
