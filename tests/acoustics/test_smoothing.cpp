#include "acoustics/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

// A step from 0 dB to 10 dB at 1 kHz: the window's width follows the fraction, and it averages
// power (half the window above the step gives 10·log10(5.5), not 5 dB).
TEST(Smoothing, AveragesPowerOverTheFractionOfAnOctave)
{
    Measurement step;
    step.frequency = {100, 999.99, 1000, 10000};
    step.level = {0, 0, 10, 10};
    struct Case {
        int fraction;
        double hz, db;
    };
    const Case cases[] = {
        {6, 1000, 10 * std::log10(5.5)},
        {6, 1000 * std::exp2(1.0 / 24), 10 * std::log10(0.25 + 7.5)}, // a quarter of the window below
        {6, 1000 * std::exp2(1.0 / 12 + 0.001), 10},                  // the window wholly above
        {3, 1000 * std::exp2(1.0 / 12), 10 * std::log10(0.25 + 7.5)},
        {12, 1000 * std::exp2(-1.0 / 48), 10 * std::log10(0.75 + 2.5)},
        {0, 1000 * std::exp2(-1.0 / 48), 0}, // no smoothing: the level between the points
        {6, 50, 0},                          // outside the measured span: its end
    };
    for (const Case &c : cases) {
        const double hz[] = {c.hz};
        EXPECT_NEAR(SmoothedLevels(step, c.fraction, hz)[0], c.db, 2e-3) << "1/" << c.fraction << " at " << c.hz;
    }
}

TEST(Smoothing, GridsAreEvenOnALogScaleAndIncludeBothEnds)
{
    const std::vector<double> grid = LogFrequencyGrid(30, 8000, 48);
    ASSERT_EQ(grid.size(), size_t(std::ceil(std::log2(8000.0 / 30) * 48)) + 1);
    EXPECT_EQ(grid.front(), 30);
    EXPECT_EQ(grid.back(), 8000);
    for (size_t i = 1; i + 1 < grid.size(); ++i)
        EXPECT_NEAR(std::log2(grid[i + 1] / grid[i]), std::log2(grid[1] / grid[0]), 1e-9);
    EXPECT_LE(std::log2(grid[1] / grid[0]), 1.0 / 48);
}
