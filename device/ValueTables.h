// The processor's values without their registers: the equaliser's size and defaults, the
// frequency, Q and attack tables, and how each value is held in a 16-bit register and read back.
// Pure arithmetic for every layer above: the parameter model, the controls and the simulator.
//
// Values are held as doubles the way the pages hold them; every conversion is done in double
// precision and truncates towards zero unless a function says otherwise.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

inline constexpr int BAND_COUNT = 10;

// ---------------------------------------------------------------------------------------------
// Value tables

inline constexpr int FREQUENCY_STEP_COUNT = 363; // 19 Hz .. 20600 Hz, about 36 steps per octave
inline constexpr int Q_STEP_COUNT = 102;         // 0.4 .. 128; 100 and 101 both hold 128
inline constexpr int ATTACK_STEP_COUNT = 108;    // 0.3 .. 100 ms; 106 and 107 both hold 100

extern const std::array<double, FREQUENCY_STEP_COUNT> FREQUENCY_STEPS;
extern const std::array<double, Q_STEP_COUNT> Q_STEPS;
extern const std::array<double, ATTACK_STEP_COUNT> ATTACK_TIMES;

// Entry 0 of the frequency table (19 Hz) parks a high-pass corner, entry 362 (20600 Hz) a
// low-pass corner: a parked corner is "off".
inline constexpr int FREQUENCY_STEP_FIRST_BAND = 1; // 19.7 Hz, the lowest band frequency
inline constexpr int FREQUENCY_STEP_LAST = FREQUENCY_STEP_COUNT - 1;

// The equaliser a page starts with and returns to on reset.
inline constexpr std::array<double, BAND_COUNT> DEFAULT_BAND_FREQUENCIES{50,   80,   125,  315,   630,
                                                                         1000, 4000, 8000, 12000, 16000};
inline constexpr double DEFAULT_BAND_Q = 1.19;
inline constexpr double DEFAULT_BAND_GAIN = 0.0;
inline constexpr double DEFAULT_HIGH_PASS_CORNER = 19.0;
inline constexpr double DEFAULT_LOW_PASS_CORNER = 20600.0;

// Table lookup shared by the value boxes and the decoders: the last index when value is at
// least the last entry, otherwise the first index i >= 1 whose entry is >= value.
int LookupStep(std::span<const double> table, double value);
// The step a value lands on: at or below the first entry it is 0; otherwise a lookup over 363
// frequency entries, 101 Q entries or 107 attack entries (the duplicate last entries are only
// reached by stepping).
int FrequencyStep(double hz);
int QStep(double q);
int AttackStep(double ms);
// The entry nearest to a value on a logarithmic scale (a ratio, as the ear and the filters see
// it), for values that come from outside (a filter file, a fit): band frequencies from entry 1
// (19.7 Hz) to the last, Q from entry 0 to 100. Values that are not positive numbers take the
// first of those entries, values beyond the table its last.
int NearestBandFrequencyStep(double hz);
int NearestQStep(double q);
// A band gain as the device holds it: rounded to 0.1 dB and held within ±20 dB; 0 for a value
// that is not a number.
double SnapBandGain(double db);
inline constexpr double BAND_GAIN_LIMIT = 20.0;

// ---------------------------------------------------------------------------------------------
// Register encodings (value -> 16-bit register value and back)

// Band frequencies and crossover corners: below 100 Hz tenths of a hertz with bit 15 set,
// otherwise whole hertz. 19.7 Hz -> 32965, 99 Hz -> 33758, 101 Hz -> 101.
int EncodeFrequency(double hz);
double DecodeFrequency(int reg);

// Band Q: hundredths. Band gain and limiter threshold: tenths of a dB offset by 500.
int EncodeQ(double q);
double DecodeQ(int reg);
int EncodeGain(double db);
double DecodeGain(int reg);
int EncodeThreshold(double dbu);
double DecodeThreshold(int reg);

// Channel level -60..0 dB (-60 is off) with phase: 100 + dB, plus 500 for phase 0°.
struct LevelPhase {
    double level = -60.0;  // clamped to -60..0 as the level controls show it
    bool inverted = false; // phase 180°
};
int EncodeLevel(double db, bool inverted);
LevelPhase DecodeLevel(int reg);

int EncodeMute(bool muted);
bool DecodeMute(int reg);

// Main volume -60..0 dB, -60 is off; always with the 500 of phase 0°.
int EncodeMainVolume(double db);
double DecodeMainVolume(int reg); // clamped to -60..0

// Delay: the pages hold samples at 48 kHz (0..960); the register holds microseconds.
inline constexpr int DELAY_SAMPLES_MAX = 960;
// Milliseconds shown for a sample count: (trunc(p·10000/48) + 5) / 10000.
double DelayMilliseconds(int samples);
// The register value: the delay in microseconds rounded half up (1 -> 21, 48 -> 1000).
int DelayMicroseconds(int samples);
// The nearest sample count, clamped to 0..960.
int DecodeDelaySamples(int reg);

// Limiter attack: tenths of a millisecond. Decoding gives milliseconds; AttackStep places them.
int EncodeAttack(double ms);
double DecodeAttack(int reg);

// Limiter release: the register holds the multiplier of the attack time.
inline constexpr std::array<int, 6> RELEASE_MULTIPLIERS{2, 4, 6, 8, 16, 32};
inline constexpr std::array<std::string_view, 6> RELEASE_TEXTS{"Atk*2", "Atk*4", "Atk*6", "Atk*8", "Atk*16", "Atk*32"};
// Multiplier of list index 0..5; 0 for any other index.
int EncodeRelease(int index);
// List index of a register value; any value that is not a multiplier selects index 0.
int DecodeRelease(int reg);

// Noise gate: the Mode page steps through 21 thresholds.
inline constexpr int NOISE_GATE_STEP_COUNT = 21;
inline constexpr std::array<int, NOISE_GATE_STEP_COUNT> NOISE_GATE_STEPS{0,  3,  4,  5,  6,  7,  8,  9,   10,  11, 13,
                                                                         14, 16, 18, 23, 29, 41, 65, 103, 184, 327};
// The register value of a step; steps outside 0..20 take the nearest end.
int EncodeNoiseGate(int step);
// The first step whose value is at least the register's; 0 when none is.
int DecodeNoiseGate(int reg);

// Crossover filters: one code per filter holds type and slope,
// code = base(slope) + 2·type + (1 for the low-pass side). Valid codes are 8..31 and 40..69;
// even codes are high-pass, odd codes low-pass.
enum FilterType : int { FILTER_BUTTERWORTH = 0, FILTER_BESSEL = 1, FILTER_LINKWITZ = 2 };
inline constexpr int FILTER_TYPE_COUNT = 3;
inline constexpr int SLOPE_COUNT = 9;
inline constexpr int SLOPE_OFF = 8;
inline constexpr std::array<int, SLOPE_COUNT> SLOPE_CODE_BASES{40, 8, 14, 20, 46, 52, 58, 26, 64};
inline constexpr std::array<int, SLOPE_COUNT> SLOPE_DB_PER_OCTAVE{6, 12, 18, 24, 30, 36, 42, 48, 0};
inline constexpr std::array<std::string_view, SLOPE_COUNT> SLOPE_TEXTS{
    "6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};

struct FilterSetting {
    int type = FILTER_BUTTERWORTH;
    int slope = 0; // index into the slope list, SLOPE_OFF for "OFF"
    bool lowPass = false;
};
// 0 when type or slope is outside its list (a list without a selection).
int EncodeFilterCode(int type, int slope, bool lowPass);
// Splits any valid code; nothing for a code outside 8..31 and 40..69.
std::optional<FilterSetting> SplitFilterCode(int code);
// What a high-pass (lowPassRegister false) or low-pass register shows: nothing when the code
// is not valid for that side, so the lists stay as they were.
std::optional<FilterSetting> DecodeFilterCode(int code, bool lowPassRegister);
