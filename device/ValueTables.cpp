// Value tables, table lookups and register encodings.
#include "device/ValueTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts toward zero, so 4.9 gives 4 and -0.9 gives 0. The encoders with an offset add it before the
// cut, which makes fractions of negative values go down rather than toward zero.
int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

// Writes 7 + 100 + 1 = 108 entries. ATTACK_STEP_COUNT has to match: a larger count would leave
// zeros at the end and break the ascending order the searches rely on.
constexpr std::array<double, ATTACK_STEP_COUNT> makeAttackTimes()
{
    // 0.3 .. 0.9 ms in tenths, then 1 .. 100 ms in whole milliseconds, and 100 ms once more.
    std::array<double, ATTACK_STEP_COUNT> times{};
    constexpr std::array<double, 7> belowOne{0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    int i = 0;
    for (double ms : belowOne)
        times[i++] = ms;
    for (int ms = 1; ms <= 100; ++ms)
        times[i++] = ms;
    times[i] = 100;
    return times;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Value tables

const std::array<double, FREQUENCY_STEP_COUNT> FREQUENCY_STEPS{
    19,    19.7,  20.1,  20.5,  20.9,  21.3,  21.7,  22.1,  22.5,  23,    23.4,  23.9,  24.3,  24.8,  25.3,  25.8,
    26.3,  26.8,  27.3,  27.8,  28.4,  28.9,  29.5,  30.1,  30.7,  31.3,  31.9,  32.5,  33.1,  33.8,  34.4,  35.1,
    35.8,  36.5,  37.2,  37.9,  38.6,  39.4,  40.1,  40.9,  41.7,  42.5,  43.4,  44.2,  45.1,  45.9,  46.8,  47.7,
    48.7,  49.6,  50.6,  51.6,  52.6,  53.6,  54.6,  55.7,  56.8,  57.9,  59,    60.1,  61.3,  62.5,  63.7,  65,
    66.2,  67.5,  68.8,  70.2,  71.5,  72.9,  74.3,  75.8,  77.2,  78.7,  80.3,  81.8,  83.4,  85,    86.7,  88.4,
    90.1,  91.9,  94,    95,    97,    99,    101,   103,   105,   107,   109,   111,   114,   116,   118,   120,
    123,   125,   127,   130,   132,   135,   138,   140,   143,   146,   149,   152,   154,   157,   161,   164,
    167,   170,   173,   177,   180,   184,   187,   191,   195,   198,   202,   206,   210,   214,   218,   223,
    227,   231,   236,   241,   245,   250,   255,   260,   265,   270,   275,   281,   286,   292,   297,   303,
    309,   315,   321,   327,   334,   340,   347,   354,   360,   367,   375,   382,   389,   397,   405,   412,
    420,   429,   437,   445,   454,   463,   472,   481,   490,   500,   510,   520,   530,   540,   551,   561,
    572,   583,   595,   606,   618,   630,   642,   655,   667,   680,   694,   707,   721,   735,   749,   764,
    779,   794,   809,   825,   841,   857,   874,   891,   908,   926,   944,   962,   981,   1000,  1020,  1040,
    1060,  1080,  1100,  1120,  1140,  1170,  1190,  1210,  1240,  1260,  1280,  1310,  1330,  1360,  1390,  1410,
    1440,  1470,  1500,  1530,  1560,  1590,  1620,  1650,  1680,  1710,  1750,  1780,  1820,  1850,  1890,  1920,
    1960,  2000,  2040,  2080,  2120,  2160,  2200,  2240,  2290,  2330,  2380,  2420,  2470,  2520,  2570,  2620,
    2670,  2720,  2770,  2830,  2880,  2940,  3000,  3050,  3110,  3170,  3240,  3300,  3360,  3430,  3500,  3560,
    3630,  3700,  3780,  3850,  3920,  4000,  4080,  4160,  4240,  4320,  4400,  4490,  4580,  4670,  4760,  4850,
    4940,  5040,  5140,  5240,  5340,  5440,  5550,  5660,  5770,  5880,  5990,  6110,  6230,  6350,  6470,  6600,
    6730,  6860,  6990,  7130,  7270,  7410,  7550,  7700,  7850,  8000,  8160,  8310,  8460,  8640,  8810,  8980,
    9150,  9330,  9510,  9700,  9890,  10100, 10300, 10500, 10700, 10900, 11100, 11300, 11500, 11800, 12000, 12200,
    12500, 12700, 12900, 13200, 13500, 13700, 14000, 14300, 14500, 14800, 15100, 15400, 15700, 16000, 16300, 16600,
    17000, 17300, 17600, 18000, 18300, 18700, 19000, 19400, 19800, 20200, 20600};

// Ascending, with 128 held twice. QStep and NearestQStep search without the last entry, so 128
// resolves to the first of the two.
const std::array<double, Q_STEP_COUNT> Q_STEPS{
    0.4,  0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,
    1.06, 1.12, 1.19, 1.26, 1.3, 1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,
    2.8,  3,    3.2,  3.4,  3.6, 3.8,  4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,  7.1,
    7.6,  8,    8.5,  9,    9.5, 10.1, 10.7, 11.3, 12,   12.7, 13.5, 14,   15,   16,   17,   18,   19,
    20,   21,   23,   24,   25,  27,   29,   30,   32,   34,   36,   38,   40,   43,   45,   48,   51,
    54,   57,   60,   64,   68,  72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128,  128};

const std::array<double, ATTACK_STEP_COUNT> ATTACK_TIMES = makeAttackTimes();

// Rounds up: gives the first entry at or above the value, in a table that must ascend. It does not
// give index 0 for a low value in a longer table, since the loop starts at 1; the callers handle
// the low end themselves. 19.8 Hz passes 19.7 and stops at 20.1, index 2.
int LookupStep(std::span<const double> table, double value)
{
    if (table.empty())
        return 0;
    const int last = static_cast<int>(table.size()) - 1;
    if (value >= table[last])
        return last;
    // The last entry is not compared here. A value between the last two entries, such as 20400 Hz
    // between 20200 and 20600, runs through the loop and gets the last index from the final
    // return.
    for (int i = 1; i < last; ++i) {
        if (table[i] >= value)
            return i;
    }
    return last; // only for a value that compares with nothing (NaN)
}

int FrequencyStep(double hz)
{
    // Without this check 19 Hz would give step 1, because 19.7 is the first entry the search looks
    // at.
    if (hz <= FREQUENCY_STEPS[0])
        return 0;
    return LookupStep(FREQUENCY_STEPS, hz);
}

int QStep(double q)
{
    if (q <= Q_STEPS[0])
        return 0;
    return LookupStep(std::span<const double>(Q_STEPS).first(Q_STEP_COUNT - 1), q);
}

namespace {
// Measures distance as a ratio, the absolute logarithm of value over entry, so steps compare alike
// at both ends of the table. A Q of 0.4349 goes to 0.45 although 0.42 is nearer by plain
// difference. The result is an index into the whole span, not counted from first.
int nearestOnLogScale(std::span<const double> table, int first, double value)
{
    const int last = static_cast<int>(table.size()) - 1;
    // The negated test also catches NaN, so zero, negative and NaN values end at first and never
    // reach the logarithm.
    if (!(value > 0) || value <= table[first])
        return first;
    if (value >= table[last])
        return last;
    int best = first;
    double bestDistance = std::abs(std::log(value / table[first]));
    for (int i = first + 1; i <= last; ++i) {
        const double distance = std::abs(std::log(value / table[i]));
        // The strict comparison keeps the lower entry on a tie.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

int NearestBandFrequencyStep(double hz)
{
    return nearestOnLogScale(FREQUENCY_STEPS, FREQUENCY_STEP_FIRST_BAND, hz);
}

int NearestQStep(double q)
{
    return nearestOnLogScale(std::span<const double>(Q_STEPS).first(Q_STEP_COUNT - 1), 0, q);
}

double SnapBandGain(double db)
{
    // Has to come before the clamp, which would let NaN through.
    if (std::isnan(db))
        return 0.0;
    const double held = std::clamp(db, -BAND_GAIN_LIMIT, BAND_GAIN_LIMIT);
    // Rounds to tenths with halves away from zero: within the limits, -2.25 becomes -2.3.
    return std::round(held * 10.0) / 10.0;
}

int AttackStep(double ms)
{
    if (ms <= ATTACK_TIMES[0])
        return 0;
    // Leaves out the repeated 100 ms at the end. 4.5 ms rounds up to 5 ms, index 11: seven tenths
    // entries come first, then 1 ms at index 7.
    return LookupStep(std::span<const double>(ATTACK_TIMES).first(ATTACK_STEP_COUNT - 1), ms);
}

// ---------------------------------------------------------------------------------------------
// Encodings

namespace {
constexpr int FREQUENCY_TENTHS_FLAG = 32768; // bit 15: the value is in tenths of a hertz
constexpr double LEVEL_OFF = -60.0;
// Splits the level codes in two ranges: below 500 the phase is inverted, from 500 it is normal.
constexpr int PHASE_NORMAL_OFFSET = 500;

double clampLevel(double db)
{
    return std::clamp(db, LEVEL_OFF, 0.0);
}
} // namespace

int EncodeFrequency(double hz)
{
    // 62.5 Hz becomes 625 + 32768 = 33393. Adding the flag before the cut also absorbs the tiny
    // binary error of the product, which is far below the spacing of doubles at that size.
    if (hz < 100)
        return truncated(hz * 10 + FREQUENCY_TENTHS_FLAG);
    return truncated(hz);
}

double DecodeFrequency(int reg)
{
    if (reg < FREQUENCY_TENTHS_FLAG)
        return reg;
    return (reg - FREQUENCY_TENTHS_FLAG) / 10.0;
}

int EncodeQ(double q)
{
    return truncated(q * 100);
}
double DecodeQ(int reg)
{
    return reg / 100.0;
}

int EncodeGain(double db)
{
    // The offset keeps cuts above zero: -20 dB is 300, -3.5 dB is 465 and +20 dB is 700.
    return truncated(db * 10 + 500);
}
double DecodeGain(int reg)
{
    return (reg - 500) / 10.0;
}

int EncodeThreshold(double dbu)
{
    return truncated(dbu * 10 + 500);
}
double DecodeThreshold(int reg)
{
    return (reg - 500) / 10.0;
}

int EncodeLevel(double db, bool inverted)
{
    // Anything at or below -60 dB is off (0 before the phase offset).
    const int level = db <= LEVEL_OFF ? 0 : truncated(db + 100);
    return level + (inverted ? 0 : PHASE_NORMAL_OFFSET);
}

LevelPhase DecodeLevel(int reg)
{
    LevelPhase decoded;
    // The remainder drops the phase offset: 588 gives 88, so -12 dB. The off codes 0 and 500 both
    // give -100, which the clamp lifts to -60.
    decoded.level = clampLevel(reg % 500 - 100);
    decoded.inverted = reg < PHASE_NORMAL_OFFSET;
    return decoded;
}

int EncodeMute(bool muted)
{
    return muted ? 1 : 0;
}
bool DecodeMute(int reg)
{
    return reg >= 1;
}

int EncodeMainVolume(double db)
{
    // Gives the same codes as EncodeLevel with normal phase, so 0 dB is 600 and off is 500.
    const int level = db <= LEVEL_OFF ? 0 : truncated(db + 100);
    return level + PHASE_NORMAL_OFFSET;
}

double DecodeMainVolume(int reg)
{
    return clampLevel(reg % 500 - 100);
}

namespace {
// trunc(p · 10000 / 48): the delay in tenths of a microsecond, truncated.
long long delayTenthsOfMicroseconds(int samples)
{
    // The 64-bit literal keeps the product from overflowing int for large sample counts.
    return samples * 10000LL / 48;
}
} // namespace

double DelayMilliseconds(int samples)
{
    // The added 5 is half a microsecond, in tenths. One sample gives 208 + 5 = 213, so 0.0213 ms
    // here and 21 µs in DelayMicroseconds.
    return (delayTenthsOfMicroseconds(samples) + 5) / 10000.0;
}

int DelayMicroseconds(int samples)
{
    // Whole integers on purpose: trunc(DelayMilliseconds(p) * 1000) falls one microsecond short
    // for p = 195, 771, 777 and 783, where the millisecond value is not exact in binary.
    return static_cast<int>((delayTenthsOfMicroseconds(samples) + 5) / 10);
}

int DecodeDelaySamples(int reg)
{
    const double ms = reg / 1000.0;
    // Adding 0.5 rounds to the nearest sample, which undoes the rounding of the encoder: 21 µs
    // gives 1.508, so 1. Larger register values are held at DELAY_SAMPLES_MAX.
    return std::clamp(truncated(ms * 48 + 0.5), 0, DELAY_SAMPLES_MAX);
}

int EncodeAttack(double ms)
{
    return truncated(ms * 10);
}
double DecodeAttack(int reg)
{
    return reg / 10.0;
}

int EncodeRelease(int index)
{
    // A list without a selection sends the first multiplier, which is also what any unknown
    // register value shows.
    if (index < 0 || index >= static_cast<int>(RELEASE_MULTIPLIERS.size()))
        return RELEASE_MULTIPLIERS[0];
    return RELEASE_MULTIPLIERS[index];
}

int DecodeRelease(int reg)
{
    // Returns the position in the list, not the multiplier, so the result can go straight back
    // into EncodeRelease.
    for (int i = 0; i < static_cast<int>(RELEASE_MULTIPLIERS.size()); ++i) {
        if (RELEASE_MULTIPLIERS[i] == reg)
            return i;
    }
    return 0;
}

int EncodeNoiseGate(int step)
{
    return NOISE_GATE_STEPS[static_cast<size_t>(std::clamp(step, 0, NOISE_GATE_STEP_COUNT - 1))];
}

int DecodeNoiseGate(int reg)
{
    for (int i = 0; i < NOISE_GATE_STEP_COUNT; ++i) {
        // A value between two entries takes the higher step, which relies on an ascending table.
        // One above all entries falls through to step 0.
        if (NOISE_GATE_STEPS[static_cast<size_t>(i)] >= reg)
            return i;
    }
    return 0;
}

int EncodeFilterCode(int type, int slope, bool lowPass)
{
    // 0 is no filter code, so SplitFilterCode turns it down.
    if (type < 0 || type >= FILTER_TYPE_COUNT || slope < 0 || slope >= SLOPE_COUNT)
        return 0;
    // Each slope has six codes from its base, two per type, the odd offset being the low-pass.
    // From base 8, type 2 as low-pass is 8 + 4 + 1 = 13.
    return SLOPE_CODE_BASES[slope] + 2 * type + (lowPass ? 1 : 0);
}

std::optional<FilterSetting> SplitFilterCode(int code)
{
    // Codes come in groups of six from a base: 8..31 holds four groups, 40..69 five.
    int base;
    // The integer division finds the start of the group: 27 gives 19 / 6 = 3, base 26, and the
    // remaining 1 means type 0, low-pass.
    if (code >= 8 && code <= 31)
        base = 8 + (code - 8) / 6 * 6;
    else if (code >= 40 && code <= 69)
        base = 40 + (code - 40) / 6 * 6;
    else
        return std::nullopt;
    // Every base computed above has to be in SLOPE_CODE_BASES; for a missing one the slope would
    // be the size of the list, which is no valid index.
    const auto slope = std::find(SLOPE_CODE_BASES.begin(), SLOPE_CODE_BASES.end(), base);
    FilterSetting setting;
    setting.slope = static_cast<int>(slope - SLOPE_CODE_BASES.begin());
    setting.type = (code - base) / 2;
    setting.lowPass = (code - base) % 2 == 1;
    return setting;
}

std::optional<FilterSetting> DecodeFilterCode(int code, bool lowPassRegister)
{
    const auto setting = SplitFilterCode(code);
    // A valid code of the other side is refused too, so a low-pass code in a high-pass register
    // decodes to nothing.
    if (!setting || setting->lowPass != lowPassRegister)
        return std::nullopt;
    return setting;
}
