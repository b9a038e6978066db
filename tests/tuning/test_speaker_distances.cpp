// Speaker distances to delays: the delays, the device's step and limit, refused input, and the
// settings form of the distances.
#include "tuning/SpeakerDistances.h"

#include "device/ValueTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double STEP_MS = 1.0 / 48; // one sample at 48 kHz
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

TEST(SpeakerDistances, FarthestGetsNothingAndTheOthersArriveTogether)
{
    // Four speakers measured, the two bass outputs left out.
    const SpeakerDistances cm{120.0, 95.0, 160.0, 150.0, std::nullopt, std::nullopt};
    const DistanceDelays d = ComputeDelays(cm, 20);
    ASSERT_TRUE(d.temperatureTaken);
    EXPECT_NEAR(d.speedOfSound, 343.42, 1e-9);
    EXPECT_TRUE(d.Applicable());

    const double expected[] = {1.165, 1.893, 0, 0.291};
    for (int c = 0; c < 4; ++c) {
        const SpeakerDelay &s = d.speakers[size_t(c)];
        ASSERT_EQ(s.status, DelayStatus::Ready) << "channel " << c;
        EXPECT_NEAR(s.milliseconds, expected[c], 0.0005) << "channel " << c;
        // What the device gets is within one step of the delay asked for...
        EXPECT_NEAR(DelayMilliseconds(s.samples), expected[c], STEP_MS) << "channel " << c;
        // ... and is the nearest step, with its error told.
        EXPECT_LE(std::abs(s.errorMicroseconds), 1000 * STEP_MS / 2) << "channel " << c;
        EXPECT_NEAR(s.samples * 1000 * STEP_MS - s.milliseconds * 1000, s.errorMicroseconds, 1e-9) << "channel " << c;
    }
    EXPECT_EQ(d.speakers[2].samples, 0) << "the farthest speaker";
    EXPECT_EQ(d.speakers[0].samples, 56);
    EXPECT_EQ(d.speakers[1].samples, 91);
    EXPECT_EQ(d.speakers[3].samples, 14);
    for (int c : {4, 5})
        EXPECT_EQ(d.speakers[size_t(c)].status, DelayStatus::LeftOut) << "channel " << c;

    // A speaker left out does not count as the farthest, however it would compare.
    const DistanceDelays one = ComputeDelays({std::nullopt, 95.0}, 20);
    EXPECT_EQ(one.speakers[1].status, DelayStatus::Ready);
    EXPECT_EQ(one.speakers[1].samples, 0);
    EXPECT_TRUE(one.Applicable());
}

TEST(SpeakerDistances, TemperatureSetsTheSpeedOfSound)
{
    // 100 cm of difference: 1000 / c milliseconds.
    struct Case {
        double celsius, speed;
    } cases[] = {{-40, 307.06}, {0, 331.3}, {20, 343.42}, {35.5, 352.813}, {60, 367.66}};
    for (const Case &c : cases) {
        const DistanceDelays d = ComputeDelays({200.0, 100.0}, c.celsius);
        ASSERT_TRUE(d.temperatureTaken) << c.celsius;
        EXPECT_NEAR(d.speedOfSound, c.speed, 1e-9) << c.celsius;
        EXPECT_NEAR(d.speakers[1].milliseconds, 1000 / c.speed, 1e-9) << c.celsius;
        EXPECT_EQ(d.speakers[1].samples, std::lround(48000 / c.speed)) << c.celsius;
    }
}

TEST(SpeakerDistances, DelaysBeyondTheDeviceAreNamedNotRounded)
{
    // 20 ms is 686.84 cm at 20 °C; half a step more still rounds to the longest delay.
    struct Case {
        double near;
        DelayStatus status;
        int samples;
    } cases[] = {
        {1000 - 686.84, DelayStatus::Ready, 960},
        {1000 - 687.0, DelayStatus::Ready, 960},
        {1000 - 687.2, DelayStatus::BeyondLimit, 0},
        {100, DelayStatus::BeyondLimit, 0},
    };
    for (const Case &c : cases) {
        const DistanceDelays d = ComputeDelays({1000.0, c.near, 990.0}, 20);
        EXPECT_EQ(d.speakers[1].status, c.status) << c.near;
        EXPECT_EQ(d.speakers[1].samples, c.samples) << c.near;
        EXPECT_EQ(d.speakers[2].status, DelayStatus::Ready) << "its neighbour is unaffected";
        EXPECT_EQ(d.Applicable(), c.status == DelayStatus::Ready) << c.near;
    }
    // A distance far beyond any car does not overflow the sample count.
    const DistanceDelays huge = ComputeDelays({1e300, 0.0}, 20);
    EXPECT_EQ(huge.speakers[1].status, DelayStatus::BeyondLimit);
    EXPECT_EQ(huge.speakers[0].samples, 0);
}

TEST(SpeakerDistances, NonsenseIsRefused)
{
    for (double bad : {-0.5, NOT_A_NUMBER, INFINITE, -INFINITE}) {
        const DistanceDelays d = ComputeDelays({120.0, bad, 95.0}, 20);
        EXPECT_EQ(d.speakers[1].status, DelayStatus::BadDistance) << bad;
        EXPECT_EQ(d.First(DelayStatus::BadDistance), 1);
        EXPECT_FALSE(d.Applicable()) << bad;
        EXPECT_EQ(d.speakers[2].samples, std::lround(25 / 34.342 * 48)) << "the refused one is not the farthest";
    }
    for (double celsius : {-40.01, 60.01, NOT_A_NUMBER, INFINITE}) {
        const DistanceDelays d = ComputeDelays({120.0, 95.0}, celsius);
        EXPECT_FALSE(d.temperatureTaken) << celsius;
        EXPECT_FALSE(d.Applicable()) << celsius;
    }
    EXPECT_FALSE(ComputeDelays({}, 20).Applicable()) << "no speaker takes part";
    EXPECT_TRUE(ComputeDelays({0.0}, 20).Applicable()) << "0 cm is a distance";
}

TEST(SpeakerDistances, NumbersAsTypedAndAsStored)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"120", 120.0},
        {" 95.5 ", 95.5},
        {"95,5", 95.5},
        {"+3", 3.0},
        {"-2", -2.0},
        {".5", 0.5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12cm", std::nullopt},
        {"1,234.5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"+", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';

    // Stored in centimetres with '.', a field per output; a distance typed in inches keeps its
    // hundredth of a centimetre.
    const SpeakerDistances cm{120.0, 47.24 * CM_PER_INCH, std::nullopt, 0.0, 95.5, std::nullopt};
    const std::string stored = FormatDistanceSetting(cm);
    EXPECT_EQ(stored, "120,119.99,,0,95.5,");
    const SpeakerDistances back = ParseDistanceSetting(stored);
    EXPECT_EQ(back, (SpeakerDistances{120.0, 119.99, std::nullopt, 0.0, 95.5, std::nullopt}));

    // What cannot be a distance is left out; the rest is kept.
    EXPECT_EQ(ParseDistanceSetting("abc,-5,,1e999,12.5,7,9,10"),
              (SpeakerDistances{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 12.5, 7.0}));
    EXPECT_EQ(ParseDistanceSetting("80"), (SpeakerDistances{80.0}));

    for (const char *text : {"", "warm", "61", "-41", "nan"})
        EXPECT_EQ(ParseTemperatureSetting(text), DEFAULT_AIR_TEMPERATURE) << '"' << text << '"';
    EXPECT_EQ(ParseTemperatureSetting("-12.5"), -12.5);
}

} // namespace
