// Value tables and register encodings both ways.
#include "device/ValueTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The lookups return the first entry not below a value, which picks out the right step only while
// a table rises. The order is therefore checked as well as the size and the end values.
TEST(ValueTables, CountsEndsAndOrder)
{
    static_assert(FREQUENCY_STEPS.size() == 363);
    EXPECT_EQ(FREQUENCY_STEPS.front(), 19.0);
    EXPECT_EQ(FREQUENCY_STEPS[1], 19.7);
    EXPECT_EQ(FREQUENCY_STEPS[2], 20.1);
    EXPECT_EQ(FREQUENCY_STEPS[361], 20200.0);
    EXPECT_EQ(FREQUENCY_STEPS.back(), 20600.0);
    for (int i = 1; i < FREQUENCY_STEP_COUNT; ++i)
        EXPECT_LT(FREQUENCY_STEPS[i - 1], FREQUENCY_STEPS[i]) << i;

    static_assert(Q_STEPS.size() == 102);
    EXPECT_EQ(Q_STEPS.front(), 0.4);
    EXPECT_EQ(Q_STEPS[19], 1.19);
    EXPECT_EQ(Q_STEPS[99], 121.0);
    EXPECT_EQ(Q_STEPS[100], 128.0);
    EXPECT_EQ(Q_STEPS[101], 128.0);
    // Stops at 100 because entries 100 and 101 are both 128.0, so the last pair does not rise. The
    // attack table ends the same way, with 100.0 at both 106 and 107.
    for (int i = 1; i <= 100; ++i)
        EXPECT_LT(Q_STEPS[i - 1], Q_STEPS[i]) << i;

    static_assert(ATTACK_TIMES.size() == 108);
    EXPECT_EQ(ATTACK_TIMES.front(), 0.3);
    EXPECT_EQ(ATTACK_TIMES[6], 0.9);
    EXPECT_EQ(ATTACK_TIMES[7], 1.0);
    EXPECT_EQ(ATTACK_TIMES[56], 50.0);
    EXPECT_EQ(ATTACK_TIMES[106], 100.0);
    EXPECT_EQ(ATTACK_TIMES[107], 100.0);
    for (int i = 1; i <= 106; ++i)
        EXPECT_LT(ATTACK_TIMES[i - 1], ATTACK_TIMES[i]) << i;

    // What the band boxes show for the default equaliser: 50 and 80 Hz are not table entries.
    const double shown[BAND_COUNT] = {50.6, 80.3, 125, 315, 630, 1000, 4000, 8000, 12000, 16000};
    for (int b = 0; b < BAND_COUNT; ++b)
        EXPECT_EQ(FREQUENCY_STEPS[FrequencyStep(DEFAULT_BAND_FREQUENCIES[b])], shown[b]) << b;
    // A default Q between two entries would show as the next higher one, so it has to be an entry
    // itself.
    EXPECT_EQ(Q_STEPS[QStep(DEFAULT_BAND_Q)], DEFAULT_BAND_Q);
    EXPECT_EQ(FrequencyStep(DEFAULT_HIGH_PASS_CORNER), 0);
    EXPECT_EQ(FrequencyStep(DEFAULT_LOW_PASS_CORNER), FREQUENCY_STEP_LAST);
}

TEST(ValueTables, LookupLandsOnFirstEntryNotBelowTheValue)
{
    struct Case {
        int (*step)(double);
        double value;
        int index;
    };
    // 19.01 already moves up to step 1 (19.7), and 20.0 to step 2 (20.1). Values beyond the table
    // are held to its ends: 0.0 gives step 0 and 1e6 step 362. QStep answers 100 for 500.0 and
    // AttackStep 106 for 100.0, the first of the two equal entries at the end.
    const Case cases[] = {
        {FrequencyStep, 0.0, 0},   {FrequencyStep, 19.0, 0},  {FrequencyStep, 19.01, 1},
        {FrequencyStep, 20.0, 2},  {FrequencyStep, 99.5, 86}, {FrequencyStep, 20600.0, 362},
        {FrequencyStep, 1e6, 362}, {QStep, 0.1, 0},           {QStep, 0.41, 1},
        {QStep, 1.19, 19},         {QStep, 128.0, 100},       {QStep, 500.0, 100},
        {AttackStep, 0.3, 0},      {AttackStep, 0.35, 1},     {AttackStep, 1.5, 8},
        {AttackStep, 100.0, 106},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.step(c.value), c.index) << c.value;
}

// Values from outside (a filter file, a fit) go to the nearest entry by ratio, not the next one up.
TEST(ValueTables, OutsideValuesSnapToTheNearestEntry)
{
    struct Case {
        int (*step)(double);
        double value;
        int index;
    };
    // Zero, negative numbers and NaN have no usable ratio to an entry and take step 0. Large Q
    // values stop at 100, the first of the two 128.0 entries. Band frequencies have their own
    // lower limit, FREQUENCY_STEP_FIRST_BAND.
    const Case cases[] = {
        {NearestQStep, 1.414, 22},
        {NearestQStep, 1.46, 23},
        {NearestQStep, 0.0, 0},
        {NearestQStep, -3.0, 0},
        {NearestQStep, 1e9, 100},
        {NearestQStep, std::nan(""), 0},
        {NearestBandFrequencyStep, 5.0, FREQUENCY_STEP_FIRST_BAND},
        {NearestBandFrequencyStep, 1e6, 362},
        {NearestBandFrequencyStep, 1000.0, FrequencyStep(1000.0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.step(c.value), c.index) << c.value;
    // A value between two entries goes to the nearer one on either side.
    for (int i = FREQUENCY_STEP_FIRST_BAND; i < FREQUENCY_STEP_LAST; ++i) {
        // 0.1 % above one entry and 0.1 % below the next must fall on opposite sides of their
        // midpoint by ratio. This needs neighbours more than about 0.2 % apart; a finer table
        // would break the loop.
        const double a = FREQUENCY_STEPS[i], b = FREQUENCY_STEPS[i + 1];
        EXPECT_EQ(NearestBandFrequencyStep(a * 1.001), i) << a;
        EXPECT_EQ(NearestBandFrequencyStep(b / 1.001), i + 1) << b;
    }
    // Gains snap to tenths of a dB and are held to -20 to 20. NaN becomes 0.0, a flat band.
    EXPECT_EQ(SnapBandGain(-1.94), -1.9);
    EXPECT_EQ(SnapBandGain(-1.96), -2.0);
    EXPECT_EQ(SnapBandGain(25.0), 20.0);
    EXPECT_EQ(SnapBandGain(-99.0), -20.0);
    EXPECT_EQ(SnapBandGain(std::nan("")), 0.0);
}

// One table of (value, register, value decoded) rows per scalar encoding.
TEST(Encoding, ScalarValuesBothWays)
{
    struct Codec {
        const char *name;
        int (*encode)(double);
        double (*decode)(int);
    };
    const Codec frequency{"frequency", EncodeFrequency, DecodeFrequency};
    const Codec q{"Q", EncodeQ, DecodeQ};
    const Codec gain{"gain", EncodeGain, DecodeGain};
    const Codec threshold{"threshold", EncodeThreshold, DecodeThreshold};
    const Codec attack{"attack", EncodeAttack, DecodeAttack};
    const Codec volume{"main volume", EncodeMainVolume, DecodeMainVolume};
    struct Case {
        // Holds a reference, so the codecs above have to outlive the table.
        const Codec &codec;
        double value;
        int reg;
        double decoded;
    };
    // Below 100 Hz the register holds tenths of a hertz on top of 32768: 19.7 gives 32768 + 197 =
    // 32965. From 100 Hz up it holds whole hertz. Both cut off the rest, so 99.95 comes back as
    // 99.9 and 1000.7 as 1000. Q is stored in hundredths and attack in tenths, while gain and
    // threshold are 500 plus tenths of a dB: -2.3 gives 477. Main volume is 600 plus whole dB,
    // except that -60 is 500 and not 540.
    const Case cases[] = {
        {frequency, 19.0, 32958, 19.0},
        {frequency, 19.7, 32965, 19.7},
        {frequency, 99.0, 33758, 99.0},
        {frequency, 99.95, 33767, 99.9},
        {frequency, 100.0, 100, 100.0},
        {frequency, 101.0, 101, 101.0},
        {frequency, 1000.7, 1000, 1000.0},
        {frequency, 20600.0, 20600, 20600.0},
        {q, 0.4, 40, 0.4},
        {q, 1.19, 119, 1.19},
        {q, 128.0, 12800, 128.0},
        {gain, -2.3, 477, -2.3},
        {gain, -20.0, 300, -20.0},
        {gain, 20.0, 700, 20.0},
        {gain, 0.0, 500, 0.0},
        {threshold, -30.0, 200, -30.0},
        {threshold, 6.0, 560, 6.0},
        {attack, 0.3, 3, 0.3},
        {attack, 100.0, 1000, 100.0},
        {volume, -60.0, 500, -60.0},
        {volume, -59.0, 541, -59.0},
        {volume, 0.0, 600, 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.codec.encode(c.value), c.reg) << c.codec.name << " " << c.value;
        EXPECT_EQ(c.codec.decode(c.reg), c.decoded) << c.codec.name << " " << c.reg;
    }
    // Values the main volume register can hold beyond its range show at the ends.
    EXPECT_EQ(DecodeMainVolume(0), -60.0);
    EXPECT_EQ(DecodeMainVolume(1150), 0.0);
}

// Every value a box can hold must come back from its register on the same step; a truncation
// that lands one unit short would move the control when the device echoes it.
TEST(Encoding, EveryStepSurvivesItsRegister)
{
    // Encoding can drop digits, so the step is compared after the full trip from table to register
    // to value and back to the table.
    for (int i = 0; i < FREQUENCY_STEP_COUNT; ++i)
        EXPECT_EQ(FrequencyStep(DecodeFrequency(EncodeFrequency(FREQUENCY_STEPS[i]))), i) << FREQUENCY_STEPS[i];
    // Entry 101 is left out because it repeats 128.0, which the lookup answers with 100; the
    // attack loop leaves out 107 for the same reason.
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(QStep(DecodeQ(EncodeQ(Q_STEPS[i]))), i) << Q_STEPS[i];
    for (int i = 0; i <= 106; ++i)
        EXPECT_EQ(AttackStep(DecodeAttack(EncodeAttack(ATTACK_TIMES[i]))), i) << ATTACK_TIMES[i];
    // Counting whole tenths reaches each gain without the error that repeatedly adding 0.1 would
    // build up.
    for (int tenths = -200; tenths <= 200; ++tenths)
        EXPECT_EQ(EncodeGain(tenths / 10.0), 500 + tenths) << tenths;
    for (int tenths = -300; tenths <= 60; ++tenths)
        EXPECT_EQ(EncodeThreshold(tenths / 10.0), 500 + tenths) << tenths;
}

TEST(Encoding, LevelWithPhase)
{
    struct Case {
        double level;
        bool inverted;
        int reg;
    };
    // Normal phase is 600 plus the level and inverted phase 100 plus the level, so -12 inverted is
    // 88. The bottom of the range breaks the rule: -60 is 500 or 0, where the sum would give 540
    // or 40. The phase is thus kept even at -60.
    const Case cases[] = {
        {-60, false, 500}, {-60, true, 0},    {0, false, 600}, {0, true, 100},
        {-12, true, 88},   {-59, false, 541}, {-59, true, 41},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeLevel(c.level, c.inverted), c.reg) << c.level << " " << c.inverted;
        const LevelPhase decoded = DecodeLevel(c.reg);
        EXPECT_EQ(decoded.level, c.level) << c.reg;
        EXPECT_EQ(decoded.inverted, c.inverted) << c.reg;
    }
    // The plain sum would give 600 - 75 = 525, so the level has to be limited before it is
    // encoded.
    EXPECT_EQ(EncodeLevel(-75, false), 500) << "below the range is off, not a small positive level";
    EXPECT_EQ(DecodeLevel(1150).level, 0.0);

    EXPECT_EQ(EncodeMute(true), 1);
    EXPECT_EQ(EncodeMute(false), 0);
    EXPECT_FALSE(DecodeMute(0));
    EXPECT_TRUE(DecodeMute(1));
    // A register value other than 0 or 1 can still read as muted, as 7 does here.
    EXPECT_TRUE(DecodeMute(7));
}

TEST(Encoding, DelayInMicrosecondsRoundedHalfUp)
{
    struct Case {
        int samples;
        int microseconds;
        double milliseconds;
    };
    // One sample lasts 1/48 ms. Three samples are 62.5 microseconds and round up to 63. The
    // milliseconds are samples / 48 to four decimals plus 0.0005, so cutting them after the third
    // decimal gives the same rounding: 0.0208 + 0.0005 = 0.0213, or 21 microseconds.
    const Case cases[] = {
        {0, 0, 0.0005},      {1, 21, 0.0213},     {3, 63, 0.0630},       {48, 1000, 1.0005},
        {139, 2896, 2.8963}, {195, 4063, 4.0630}, {960, 20000, 20.0005},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DelayMicroseconds(c.samples), c.microseconds) << c.samples;
        EXPECT_DOUBLE_EQ(DelayMilliseconds(c.samples), c.milliseconds) << c.samples;
    }
    // Neighbouring sample counts are about 20.8 microseconds apart and rounding shifts a value by
    // at most half of one, so every count can be recovered from its microseconds.
    for (int p = 0; p <= DELAY_SAMPLES_MAX; ++p) {
        EXPECT_EQ(DecodeDelaySamples(DelayMicroseconds(p)), p) << p;
    }
    // Times outside the range are held to its ends instead of giving a negative or oversized
    // sample count.
    EXPECT_EQ(DecodeDelaySamples(30000), DELAY_SAMPLES_MAX);
    EXPECT_EQ(DecodeDelaySamples(-5), 0);
}

TEST(Encoding, FilterCodesBothWays)
{
    struct Case {
        int type;
        int slope;
        bool lowPass;
        int code;
    };
    // Codes do not rise with the slope: Butterworth low-pass is 41 at slope 0 but 9 at slope 1. In
    // these rows high-pass codes are even and low-pass codes odd, as with 8 and 9 for the same
    // type and slope.
    const Case cases[] = {
        {FILTER_BESSEL, 3, false, 22},          {FILTER_BESSEL, SLOPE_OFF, false, 66},
        {FILTER_LINKWITZ, SLOPE_OFF, true, 69}, {FILTER_BUTTERWORTH, 0, true, 41},
        {FILTER_LINKWITZ, 7, true, 31},         {FILTER_BUTTERWORTH, 1, false, 8},
        {FILTER_BUTTERWORTH, 1, true, 9},       {FILTER_LINKWITZ, 6, false, 62},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeFilterCode(c.type, c.slope, c.lowPass), c.code) << c.code;
        const auto decoded = DecodeFilterCode(c.code, c.lowPass);
        // Ends the whole test on an empty result, since the next lines read through it; the
        // remaining rows are then not run.
        ASSERT_TRUE(decoded) << c.code;
        EXPECT_EQ(decoded->type, c.type) << c.code;
        EXPECT_EQ(decoded->slope, c.slope) << c.code;
        EXPECT_FALSE(DecodeFilterCode(c.code, !c.lowPass)) << "a code of the other side leaves the lists";
    }
    // Every code the lists can produce splits back, and nothing else does.
    std::set<int> produced;
    for (int type = 0; type < FILTER_TYPE_COUNT; ++type)
        for (int slope = 0; slope < SLOPE_COUNT; ++slope)
            for (bool lowPass : {false, true}) {
                const int code = EncodeFilterCode(type, slope, lowPass);
                produced.insert(code);
                const auto split = SplitFilterCode(code);
                ASSERT_TRUE(split) << code;
                EXPECT_EQ(EncodeFilterCode(split->type, split->slope, split->lowPass), code);
            }
    // 3 types, 9 slopes including off, and 2 sides make 54. Two settings sharing a code would
    // leave the set smaller.
    EXPECT_EQ(produced.size(), 54u);
    // The range reaches past both ends of the codes, so unused numbers between and around them
    // must split to nothing.
    for (int code = -1; code <= 80; ++code)
        EXPECT_EQ(SplitFilterCode(code).has_value(), produced.count(code) == 1) << code;

    // A type of -1 or a slope equal to SLOPE_COUNT lies outside the lists. Both give 0, the code
    // that leaves a crossover's response flat.
    EXPECT_EQ(EncodeFilterCode(-1, 3, false), 0) << "a list without a selection";
    EXPECT_EQ(EncodeFilterCode(1, SLOPE_COUNT, true), 0);
}

TEST(Encoding, LimiterRelease)
{
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(DecodeRelease(EncodeRelease(i)), i);
    }
    // The register holds the multiplier, not the list position. Entry 4 is 16, while doubling 2
    // once per entry would give 32, so the code cannot be computed from the position that way.
    EXPECT_EQ(EncodeRelease(4), 16);
    // 3 and 0 are not multipliers in the list and fall back to the Atk*2 entry, so the decoded
    // index can always be used on the texts here.
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(3)], "Atk*2");
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(0)], "Atk*2");
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(32)], "Atk*32");
    EXPECT_EQ(EncodeRelease(-1), 2) << "no selection sends what an unknown value shows";
}

} // namespace
