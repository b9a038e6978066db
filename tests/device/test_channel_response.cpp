/*
 * Checks the decibel response of one output channel, first section by section against known filter
 * values, then as a whole. The crossover helper packs type, slope and side into a filter code, so
 * the encoder runs on the way to each response. The second test builds on the section functions
 * the first one pins: it adds up their results and expects both forms of the combined function,
 * one frequency or many, to agree.
 */
#include "device/ChannelResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CrossoverSetting crossover(int type, int slope, bool lowPass, double corner)
{
    return {EncodeFilterCode(type, slope, lowPass), corner};
}

} // namespace

// Known points of each section: a band's gain at its centre, the crossovers' loss at the
// corner for each type and the slope's scaling, and the sections that are off.
TEST(ChannelResponse, SectionsGiveTheirKnownValues)
{
    EXPECT_NEAR(BandResponseDb({1000, 6.0, 1.4}, 1000), 6.0, 1e-9);
    EXPECT_NEAR(BandResponseDb({1000, -12.5, 4.0}, 1000), -12.5, 1e-9);
    EXPECT_NEAR(BandResponseDb({1000, 6.0, 1.4}, 20), 0.0, 0.01); // far from its centre
    // No gain, no Q or a gain that is not a number means the band is off. The result must be
    // exactly 0, so that a NaN cannot spread into the channel's sum.
    EXPECT_EQ(BandResponseDb({1000, 0.0, 1.4}, 1000), 0.0);
    EXPECT_EQ(BandResponseDb({1000, 6.0, 0.0}, 1000), 0.0);
    EXPECT_EQ(BandResponseDb({1000, std::nan(""), 1.0}, 1000), 0.0);

    struct Case {
        const char *name;
        CrossoverSetting setting;
        double hz, db, tolerance;
    };
    // The steeper Butterworth rows multiply the 12 dB/Oct curve: slope 3 loses 2 * 3.01 = 6.02 dB
    // at its corner. Two octaves below the corner, 12 dB/Oct loses 10 * log10(1 + 4^4) = 24.1 dB,
    // and slope 7 four times that. Rows with tolerance 0 must be exactly flat.
    const Case cases[] = {
        {"Butterworth 12 high-pass at its corner", crossover(FILTER_BUTTERWORTH, 1, false, 80), 80, -3.01, 0.01},
        {"Butterworth 24 low-pass at its corner", crossover(FILTER_BUTTERWORTH, 3, true, 2000), 2000, -6.02, 0.02},
        {"Linkwitz 24 at its corner", crossover(FILTER_LINKWITZ, 3, false, 100), 100, -6.02, 0.02},
        {"Bessel 12 at its corner", crossover(FILTER_BESSEL, 1, false, 100), 100, -4.77, 0.02},
        {"Butterworth 12 an octave below", crossover(FILTER_BUTTERWORTH, 1, false, 400), 200, -12.3, 0.1},
        {"48 dB/Oct four times as steep", crossover(FILTER_BUTTERWORTH, 7, false, 400), 100, -4 * 24.1, 0.5},
        {"passband", crossover(FILTER_BUTTERWORTH, 3, false, 80), 5000, 0.0, 0.01},
        {"OFF slope", crossover(FILTER_BUTTERWORTH, SLOPE_OFF, false, 80), 40, 0.0, 0},
        {"no filter code", {0, 80}, 40, 0.0, 0},
        {"corner parked at 19 Hz", crossover(FILTER_BUTTERWORTH, 1, false, 19), 19, 0.0, 0},
        {"corner parked at 20600 Hz", crossover(FILTER_BUTTERWORTH, 1, true, 20600), 20000, 0.0, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(CrossoverResponseDb(c.setting, c.hz), c.db, c.tolerance) << c.name;
}

TEST(ChannelResponse, TheChannelIsTheSumOfItsSections)
{
    ChannelFilters filters;
    filters.highPass = crossover(FILTER_LINKWITZ, 3, false, 60);
    filters.lowPass = crossover(FILTER_BUTTERWORTH, 1, true, 8000);
    // b - 4.5 is never 0 for a whole b, so no band drops out of the sum as a flat one would.
    for (int b = 0; b < BAND_COUNT; ++b)
        filters.bands[size_t(b)] = {DEFAULT_BAND_FREQUENCIES[size_t(b)], b - 4.5, 0.7 + b};
    const double frequencies[] = {19.7, 45, 200, 1000, 7000, 19000};
    double many[std::size(frequencies)];
    ResponseDb(filters, frequencies, many);
    for (size_t i = 0; i < std::size(frequencies); ++i) {
        double sum = CrossoverResponseDb(filters.highPass, frequencies[i]) +
                     CrossoverResponseDb(filters.lowPass, frequencies[i]);
        for (const BandSetting &band : filters.bands)
            sum += BandResponseDb(band, frequencies[i]);
        EXPECT_DOUBLE_EQ(ResponseDb(filters, frequencies[i]), sum) << frequencies[i];
        EXPECT_DOUBLE_EQ(many[i], sum) << frequencies[i];
    }
    EXPECT_EQ(ResponseDb(ChannelFilters{}, 1000), 0.0); // the defaults are flat
}
