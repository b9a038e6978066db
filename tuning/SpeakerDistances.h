// Speaker distances to delays: each output's distance to the listening position turned into the
// delay that makes its sound arrive together with the farthest speaker's, rounded to the
// device's delay step. Also the text form the distances are kept in between runs.
#pragma once

#include "device/RegisterLayout.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

inline constexpr double CM_PER_INCH = 2.54;
inline constexpr double DEFAULT_AIR_TEMPERATURE = 20.0; // °C
// The air temperatures taken, in °C; anything else is refused.
inline constexpr double AIR_TEMPERATURE_MIN = -40.0;
inline constexpr double AIR_TEMPERATURE_MAX = 60.0;

// The distance of each output in centimetres, by channel index; empty for an output the user
// leaves out.
using SpeakerDistances = std::array<std::optional<double>, CHANNEL_COUNT>;

// What the user entered: the distances and the air temperature in °C.
struct DistanceSetup {
    SpeakerDistances centimetres{};
    double celsius = DEFAULT_AIR_TEMPERATURE;
};

// Speed of sound in air in m/s at a temperature in °C: 331.3 + 0.606·T.
double SpeedOfSound(double celsius);

enum class DelayStatus {
    LeftOut,     // no distance: takes no part and keeps its delay
    BadDistance, // negative or not a finite number: refused, nothing can be applied
    Ready,       // a delay the device takes
    BeyondLimit, // longer than the longest delay the device takes: named, not applied
};

struct SpeakerDelay {
    DelayStatus status = DelayStatus::LeftOut;
    // The numbers below hold for Ready and BeyondLimit, and only when the temperature is taken.
    double milliseconds = 0;      // the exact delay
    int samples = 0;              // rounded to the device's step (48 kHz); 0 when beyond the limit
    double errorMicroseconds = 0; // the rounded delay minus the exact one
};

struct DistanceDelays {
    bool temperatureTaken = false;
    double speedOfSound = 0; // m/s; 0 when the temperature is refused
    std::array<SpeakerDelay, CHANNEL_COUNT> speakers{};

    // The first channel with the status, or -1.
    int First(DelayStatus status) const;
    // Whether the delays can be applied: the temperature is taken, no distance is refused, no
    // delay is beyond the limit, and at least one speaker takes part.
    bool Applicable() const;
};

// The farthest speaker gets 0, each other (d_max − d) / c; the speakers left out and those whose
// distance is refused take no part in d_max.
DistanceDelays ComputeDelays(const SpeakerDistances &centimetres, double celsius);

// A decimal number typed by the user or read from the settings: spaces around it are ignored, and
// a comma serves as the decimal point as well as a full stop. Empty for anything else, and for
// infinities and not-a-numbers.
std::optional<double> ParseDecimal(std::string_view text);
// A number with at most `decimals` decimals, trailing zeros dropped, always with '.' as the
// decimal point.
std::string FormatDecimal(double value, int decimals);

// The settings form of the distances: six fields in centimetres separated by ',', an empty field
// for an output left out ("120,95,,,160,150").
std::string FormatDistanceSetting(const SpeakerDistances &centimetres);
// Reads that form back. A field that is not a distance of 0 or more, and fields beyond the sixth,
// are ignored; missing fields leave their outputs out.
SpeakerDistances ParseDistanceSetting(std::string_view text);
// A stored temperature; the default when it is empty, unreadable or outside the range taken.
double ParseTemperatureSetting(std::string_view text);
