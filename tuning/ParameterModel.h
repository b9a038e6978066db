// The processor's tuning parameters: channel order, register numbers, value tables, register
// encodings, the parameter rows of a channel, the numbering by which the pages report an edit,
// and the link copy between paired channels.
//
// Values are held as doubles the way the pages hold them; every conversion is done in double
// precision and truncates towards zero unless a function says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

class RegisterImage;

inline constexpr int CHANNEL_COUNT = 6;
inline constexpr int BAND_COUNT = 10;

// ---------------------------------------------------------------------------------------------
// Channels and registers

// Pages number the outputs 0..5 ("CH1".."CH6"); the device keeps per-output registers in slot
// order, where indexes 4 and 5 are swapped. The mapping is its own inverse. -1 outside 0..5.
constexpr int SlotOfChannel(int channel)
{
    return channel < 0 || channel >= CHANNEL_COUNT ? -1 : (channel >= 4 ? 9 - channel : channel);
}
constexpr int ChannelOfSlot(int slot)
{
    return SlotOfChannel(slot);
}

// Slot s owns the 192 registers from 241 + 192·s: crossovers and equaliser band groups.
inline constexpr int FILTER_BLOCK_FIRST = 241;
inline constexpr int FILTER_BLOCK_SIZE = 192;

// The main volume is held six times with the same value; 26 and 27 are not part of it. This is
// the order in which the value is written.
inline constexpr std::array<int, 6> MAIN_VOLUME_REGISTERS{22, 23, 28, 29, 24, 25};

// Every register of one output, computed from the channel's device slot. For a channel index
// outside 0..5 every number is -1, which the register image ignores.
struct ChannelRegisters {
    int slot = -1;
    int block = -1;            // B: high-pass code; B + 1 corner; B + 16 low-pass code; B + 17 corner
    int mute = -1;             // 14 + s
    int level = -1;            // 48 + s, level and phase combined
    int delay = -1;            // 124 + s, microseconds
    int limiterAttack = -1;    // 169 + 7·s
    int limiterRelease = -1;   // 170 + 7·s
    int limiterThreshold = -1; // 171 + 7·s
    int highPassCode = -1;
    int highPassCorner = -1;
    int lowPassCode = -1;
    int lowPassCorner = -1;

    // Band b (0..9) uses the group B + 32 + 4·b .. B + 35 + 4·b; its first register is unused.
    constexpr int BandFrequency(int band) const { return bandRegister(band, 33); }
    constexpr int BandGain(int band) const { return bandRegister(band, 34); }
    constexpr int BandQ(int band) const { return bandRegister(band, 35); }

private:
    constexpr int bandRegister(int band, int offset) const
    {
        return block < 0 || band < 0 || band >= BAND_COUNT ? -1 : block + offset + 4 * band;
    }
};

ChannelRegisters RegistersOfChannel(int channel);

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

// ---------------------------------------------------------------------------------------------
// Parameter rows: every parameter of a channel has a row 0..135, the unit of linking.

inline constexpr int ROW_COUNT = 136;
enum ParameterRow : int {
    // 0..123: equaliser register groups, register B + 32 + row.
    ROW_LEVEL = 124,
    ROW_MUTE = 125,
    ROW_LOW_PASS_CORNER = 126,
    ROW_LOW_PASS_CODE = 127,
    ROW_LOW_PASS_SPARE = 128, // B + 18, written by no page
    ROW_HIGH_PASS_CORNER = 129,
    ROW_HIGH_PASS_CODE = 130,
    ROW_HIGH_PASS_SPARE = 131, // B + 2, written by no page
    ROW_DELAY = 132,
    ROW_LIMITER_THRESHOLD = 133,
    ROW_LIMITER_ATTACK = 134,
    ROW_LIMITER_RELEASE = 135,
};
constexpr int BandFrequencyRow(int band)
{
    return 4 * band + 1;
}
constexpr int BandGainRow(int band)
{
    return 4 * band + 2;
}
constexpr int BandQRow(int band)
{
    return 4 * band + 3;
}

// The register of a row for a channel index; -1 for a row or channel out of range.
int RowRegister(int row, int channel);

// ---------------------------------------------------------------------------------------------
// Window and parameter numbers: a page reports "parameter n of window w changed" (0x57FC).

inline constexpr int WINDOW_FIRST_STRIP = 0;     // 0..5: channel strip of channel index w
inline constexpr int WINDOW_FIRST_EQUALISER = 6; // 6..11: equaliser page of channel index w - 6
inline constexpr int WINDOW_DELAY = 12;

enum StripParameter : int { STRIP_LEVEL = 0, STRIP_PHASE = 1, STRIP_MUTE = 2 };
enum EqualiserParameter : int {
    EQ_BAND_FREQUENCY = 0, // + band
    EQ_BAND_Q = 31,        // + band
    EQ_BAND_GAIN = 62,     // + band
    EQ_HIGH_PASS_CORNER = 93,
    EQ_HIGH_PASS_CODE = 94,
    EQ_LOW_PASS_CORNER = 96,
    EQ_LOW_PASS_CODE = 97,
    EQ_LIMITER_THRESHOLD = 99,
    EQ_LIMITER_ATTACK = 100,
    EQ_LIMITER_RELEASE = 101,
};
enum DelayParameter : int { DELAY_CHANNEL_FIRST = 0, DELAY_MAIN_VOLUME = 6 };

enum class ParameterKind {
    LevelPhase,
    Mute,
    BandFrequency,
    BandQ,
    BandGain,
    HighPassCorner,
    HighPassCode,
    LowPassCorner,
    LowPassCode,
    LimiterThreshold,
    LimiterAttack,
    LimiterRelease,
    Delay,
    MainVolume,
};

// Where a reported parameter is stored.
struct ParameterRegisters {
    ParameterKind kind = ParameterKind::LevelPhase;
    int channel = -1; // channel index; -1 for the main volume
    int band = -1;    // 0..9 for band parameters
    int linkRow = -1; // row for the link copy; -1 when the parameter is never linked
    int count = 0;    // registers that receive the same value: 1, or 6 for the main volume
    std::array<int, 6> registers{-1, -1, -1, -1, -1, -1};
};
// Nothing for a window or parameter number outside the table: such reports are ignored.
std::optional<ParameterRegisters> ParameterTarget(int window, int parameter);

// The page parameter that shows a register, for the register-arrived dispatch.
struct ParameterAddress {
    int window = -1;
    int parameter = -1; // the level/phase register reports as STRIP_LEVEL
    ParameterKind kind = ParameterKind::LevelPhase;
    int channel = -1; // -1 for the main volume
    int band = -1;
};
// Nothing for registers no tuning page shows (the unused band groups, B + 2, B + 18, ...).
std::optional<ParameterAddress> LocateRegister(int reg);

// ---------------------------------------------------------------------------------------------
// Link groups

// The four link switches of the delay page; a group is on while its button is pressed in.
struct LinkGroups {
    bool front = false; // 0 <-> 1
    bool rear = false;  // 2 <-> 3
    bool all = false;   // any of 0..3 -> the other three
    bool bass = false;  // 4 <-> 5
};

// The channels a change on a channel is copied to, in copy order.
struct LinkPartners {
    std::array<int, 3> channels{-1, -1, -1};
    int count = 0;
};
LinkPartners PartnersOf(int channel, const LinkGroups &groups);

// Told about every register the link copy changed; the main window posts 1025 code 0 with it
// so that the partner's controls follow.
using RegisterChanged = std::function<void(int reg)>;

// Copies row `row` of `channel` to the linked partners: each partner register that holds a
// different value takes the value, is reported through changed and is marked for sending.
// Registers that already hold the value are left alone. Does nothing for the mute row, while
// initialised is false, or for a row or channel out of range. Returns the registers written.
int LinkCopy(RegisterImage &image, int channel, int row, const LinkGroups &groups, bool initialised,
             const RegisterChanged &changed);

// The copy after a group was switched on with `channel` as the reference: every row except the
// delay (and the mute, which LinkCopy skips). Returns the registers written.
int CopyToPartners(RegisterImage &image, int channel, const LinkGroups &groups, const RegisterChanged &changed);
