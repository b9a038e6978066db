// The processor's register layout, declared once: for every parameter the device holds, its
// registers per output slot, its encoding, its range and its factory value, and whether an
// upload of a preset file carries it. Lookups by parameter and by register number, the upload's
// scene list and the factory register set are all derived from this table.
#pragma once

#include "device/ValueTables.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr int REGISTER_COUNT = 1513; // registers 0..1512 are addressed

// ---------------------------------------------------------------------------------------------
// Outputs and device slots

inline constexpr int CHANNEL_COUNT = 6;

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

// Slot s owns the 192 registers from 241 + 192·s (its filter block B): the crossovers at B and
// B + 16, then from B + 32 room for 31 equaliser band groups of four registers, of which the
// pages use the first ten and leave the first register of each group alone.
inline constexpr int FILTER_BLOCK_FIRST = 241;
inline constexpr int FILTER_BLOCK_SIZE = 192;
inline constexpr int BAND_GROUPS_OFFSET = 32;
inline constexpr int BAND_GROUP_COUNT = 31;
inline constexpr int BAND_GROUP_SIZE = 4;
// Slot s owns the seven limiter registers from 168 + 7·s; the first four are used.
inline constexpr int LIMITER_BLOCK_FIRST = 168;
inline constexpr int LIMITER_BLOCK_SIZE = 7;

// The main volume is held six times with the same value; 26 and 27 are not part of it. This is
// the order in which the value is written.
inline constexpr std::array<int, 6> MAIN_VOLUME_REGISTERS{22, 23, 28, 29, 24, 25};

// ---------------------------------------------------------------------------------------------
// The table

// Every parameter the console knows a register of, in the order of the table.
enum class Parameter : int {
    // One register per output slot (band parameters: one per band group and slot).
    Mute,
    LevelPhase,
    Delay,
    LimiterSpare, // first register of a limiter block: no page shows it, uploads carry it
    LimiterAttack,
    LimiterRelease,
    LimiterThreshold,
    HighPassCode,
    HighPassCorner,
    HighPassSpare, // B + 2: no page shows it; the pairing copy copies it
    LowPassCode,
    LowPassCorner,
    LowPassSpare, // B + 18, as B + 2
    BandSpare,    // first register of each band group, as B + 2
    BandFrequency,
    BandGain,
    BandQ,
    // Registers of the whole device.
    Probe,
    MainVolume,
    GlobalSpare, // 83 and 84: no page shows them, uploads carry them
    InputSource,
    CurrentMode,
    ModeCommand,
    Keepalive,
    NoiseGate,
};
inline constexpr int PARAMETER_COUNT = static_cast<int>(Parameter::NoiseGate) + 1;

// How a value in the parameter's units becomes the register's 16 bits (device/ValueTables.h).
enum class Encoding : int {
    Raw,        // the register value itself
    Mute,       // 1 muted, 0 not
    LevelPhase, // dB, -60 is off; EncodeValue takes phase 0°
    MainVolume, // dB, -60 is off
    Delay,      // samples at 48 kHz; the register holds microseconds
    Frequency,  // Hz: tenths with bit 15 below 100 Hz, whole hertz from there
    Gain,       // dB in tenths, offset 500
    Q,          // hundredths
    Threshold,  // dBu in tenths, offset 500
    Attack,     // ms in tenths
    Release,    // the multiplier of the attack time
    FilterCode, // type and slope in one code
    NoiseGate,  // step 0..20 of the noise-gate table
};

struct RegisterParameter {
    Parameter parameter;
    std::string_view name;
    // Register of slot 0, index 0. A per-output parameter has one register set per slot,
    // slotStride apart; a device-wide parameter (slotStride 0) has one.
    int first = -1;
    int slotStride = 0;
    // Registers within a slot: indexes registers indexStride apart (band groups, 83/84).
    int indexes = 1;
    int indexStride = 1;
    // Indexes the pages show and the factory sets; the rest are room the device leaves, which
    // holds 0 from the factory. -1: all of them.
    int indexesInUse = -1;
    // Registers that always hold the same value (the main volume); they replace first.
    std::span<const int> copies{};
    Encoding encoding = Encoding::Raw;
    // Range in the encoding's units.
    double minimum = 0;
    double maximum = 65535;
    // Factory value in the encoding's units, or one per index in use.
    double factory = 0;
    std::span<const double> factoryPerIndex{};
    // Copied from a preset file into the device by an upload; everything else (modes, input,
    // noise gate, link registers) keeps the device's values.
    bool uploaded = false;

    constexpr bool PerOutput() const { return slotStride != 0; }
    constexpr int Slots() const { return PerOutput() ? CHANNEL_COUNT : 1; }
    constexpr int Indexes() const { return copies.empty() ? indexes : static_cast<int>(copies.size()); }
    constexpr int IndexesInUse() const { return indexesInUse < 0 ? Indexes() : indexesInUse; }
    // -1 for a slot or index out of range.
    constexpr int Register(int slot, int index = 0) const
    {
        if (slot < 0 || slot >= Slots() || index < 0 || index >= Indexes())
            return -1;
        if (!copies.empty())
            return copies[static_cast<size_t>(index)];
        return first + slotStride * slot + indexStride * index;
    }
};

namespace register_layout_detail {
inline constexpr int B = FILTER_BLOCK_FIRST;
inline constexpr int BLOCK = FILTER_BLOCK_SIZE;
inline constexpr int BANDS = FILTER_BLOCK_FIRST + BAND_GROUPS_OFFSET;
inline constexpr int LIMITER = LIMITER_BLOCK_FIRST;
inline constexpr double WORD_MAX = 65535;
} // namespace register_layout_detail

// clang-format off
inline constexpr std::array<RegisterParameter, PARAMETER_COUNT> REGISTER_LAYOUT = [] {
    using namespace register_layout_detail;
    using P = Parameter;
    using E = Encoding;
    return std::array<RegisterParameter, PARAMETER_COUNT>{{
        {.parameter = P::Mute, .name = "mute", .first = 14, .slotStride = 1,
         .encoding = E::Mute, .minimum = 0, .maximum = 1, .factory = 0, .uploaded = true},
        {.parameter = P::LevelPhase, .name = "level and phase", .first = 48, .slotStride = 1,
         .encoding = E::LevelPhase, .minimum = -60, .maximum = 0, .factory = 0, .uploaded = true},
        {.parameter = P::Delay, .name = "delay", .first = 124, .slotStride = 1,
         .encoding = E::Delay, .minimum = 0, .maximum = DELAY_SAMPLES_MAX, .factory = 0, .uploaded = true},
        {.parameter = P::LimiterSpare, .name = "limiter spare", .first = LIMITER, .slotStride = LIMITER_BLOCK_SIZE,
         .maximum = WORD_MAX, .uploaded = true},
        {.parameter = P::LimiterAttack, .name = "limiter attack", .first = LIMITER + 1, .slotStride = LIMITER_BLOCK_SIZE,
         .encoding = E::Attack, .minimum = 0.3, .maximum = 100, .factory = 10, .uploaded = true},
        {.parameter = P::LimiterRelease, .name = "limiter release", .first = LIMITER + 2, .slotStride = LIMITER_BLOCK_SIZE,
         .encoding = E::Release, .minimum = 2, .maximum = 32, .factory = 4, .uploaded = true},
        {.parameter = P::LimiterThreshold, .name = "limiter threshold", .first = LIMITER + 3, .slotStride = LIMITER_BLOCK_SIZE,
         .encoding = E::Threshold, .minimum = -30, .maximum = 6, .factory = 6, .uploaded = true},
        {.parameter = P::HighPassCode, .name = "high-pass code", .first = B, .slotStride = BLOCK,
         .encoding = E::FilterCode, .minimum = 8, .maximum = 69, .factory = SLOPE_CODE_BASES[SLOPE_OFF], .uploaded = true},
        {.parameter = P::HighPassCorner, .name = "high-pass corner", .first = B + 1, .slotStride = BLOCK,
         .encoding = E::Frequency, .minimum = 19, .maximum = 20600, .factory = DEFAULT_HIGH_PASS_CORNER, .uploaded = true},
        {.parameter = P::HighPassSpare, .name = "high-pass spare", .first = B + 2, .slotStride = BLOCK,
         .maximum = WORD_MAX},
        {.parameter = P::LowPassCode, .name = "low-pass code", .first = B + 16, .slotStride = BLOCK,
         .encoding = E::FilterCode, .minimum = 8, .maximum = 69, .factory = SLOPE_CODE_BASES[SLOPE_OFF] + 1, .uploaded = true},
        {.parameter = P::LowPassCorner, .name = "low-pass corner", .first = B + 17, .slotStride = BLOCK,
         .encoding = E::Frequency, .minimum = 19, .maximum = 20600, .factory = DEFAULT_LOW_PASS_CORNER, .uploaded = true},
        {.parameter = P::LowPassSpare, .name = "low-pass spare", .first = B + 18, .slotStride = BLOCK,
         .maximum = WORD_MAX},
        {.parameter = P::BandSpare, .name = "band group spare", .first = BANDS, .slotStride = BLOCK,
         .indexes = BAND_GROUP_COUNT, .indexStride = BAND_GROUP_SIZE, .indexesInUse = 0, .maximum = WORD_MAX},
        {.parameter = P::BandFrequency, .name = "band frequency", .first = BANDS + 1, .slotStride = BLOCK,
         .indexes = BAND_GROUP_COUNT, .indexStride = BAND_GROUP_SIZE, .indexesInUse = BAND_COUNT,
         .encoding = E::Frequency, .minimum = 19.7, .maximum = 20600, .factoryPerIndex = DEFAULT_BAND_FREQUENCIES, .uploaded = true},
        {.parameter = P::BandGain, .name = "band gain", .first = BANDS + 2, .slotStride = BLOCK,
         .indexes = BAND_GROUP_COUNT, .indexStride = BAND_GROUP_SIZE, .indexesInUse = BAND_COUNT,
         .encoding = E::Gain, .minimum = -20, .maximum = 20, .factory = DEFAULT_BAND_GAIN, .uploaded = true},
        {.parameter = P::BandQ, .name = "band Q", .first = BANDS + 3, .slotStride = BLOCK,
         .indexes = BAND_GROUP_COUNT, .indexStride = BAND_GROUP_SIZE, .indexesInUse = BAND_COUNT,
         .encoding = E::Q, .minimum = 0.4, .maximum = 128, .factory = DEFAULT_BAND_Q, .uploaded = true},

        // A processor of this family reads 0x0FFF here; the link reads it to prove the device answers.
        {.parameter = P::Probe, .name = "probe", .first = 0, .maximum = WORD_MAX, .factory = 0x0FFF},
        {.parameter = P::MainVolume, .name = "main volume", .copies = MAIN_VOLUME_REGISTERS,
         .encoding = E::MainVolume, .minimum = -60, .maximum = 0, .factory = 0, .uploaded = true},
        {.parameter = P::GlobalSpare, .name = "global spare", .first = 83, .indexes = 2, .maximum = WORD_MAX, .uploaded = true},
        // 1 high-level input, 2 low-level input; 0 until something sets it.
        {.parameter = P::InputSource, .name = "input source", .first = 1496, .minimum = 1, .maximum = 2},
        // The device's current mode 1..16.
        {.parameter = P::CurrentMode, .name = "current mode", .first = 1504, .minimum = 1, .maximum = 16, .factory = 1},
        // High byte the action (select, recall, store), low byte the mode.
        {.parameter = P::ModeCommand, .name = "mode command", .first = 1505, .maximum = WORD_MAX},
        // Read by the idle link to keep the connection alive.
        {.parameter = P::Keepalive, .name = "keep-alive", .first = 1506, .maximum = WORD_MAX},
        {.parameter = P::NoiseGate, .name = "noise gate", .first = 1507,
         .encoding = E::NoiseGate, .minimum = 0, .maximum = NOISE_GATE_STEP_COUNT - 1, .factory = 0},
    }};
}();
// clang-format on

// The table is indexed by Parameter.
static_assert([] {
    for (int i = 0; i < PARAMETER_COUNT; ++i)
        if (REGISTER_LAYOUT[static_cast<size_t>(i)].parameter != static_cast<Parameter>(i))
            return false;
    return true;
}());

constexpr const RegisterParameter &LayoutOf(Parameter parameter)
{
    return REGISTER_LAYOUT[static_cast<size_t>(parameter)];
}

// The register of a parameter for a device slot (0 for a device-wide parameter) and an index
// (band group, or copy of the main volume); -1 when either is out of range.
constexpr int ParameterRegister(Parameter parameter, int slot, int index = 0)
{
    return LayoutOf(parameter).Register(slot, index);
}
constexpr int DeviceRegister(Parameter parameter, int index = 0)
{
    return ParameterRegister(parameter, 0, index);
}

// Registers with a name of their own: the link's, the Mode page's.
inline constexpr int REG_PROBE = DeviceRegister(Parameter::Probe);
inline constexpr int REG_CURRENT_MODE = DeviceRegister(Parameter::CurrentMode);
inline constexpr int REG_MODE_COMMAND = DeviceRegister(Parameter::ModeCommand);
inline constexpr int REG_KEEPALIVE = DeviceRegister(Parameter::Keepalive);
inline constexpr int REG_INPUT_SOURCE = DeviceRegister(Parameter::InputSource);
inline constexpr int REG_NOISE_GATE = DeviceRegister(Parameter::NoiseGate);

// The identity a supported processor reports, and the model code its preset files carry.
inline constexpr int PROCESSOR_MODEL = 146;

// ---------------------------------------------------------------------------------------------
// Derived from the table

// Where a register belongs: parameter, device slot (0 for a device-wide one) and index.
struct RegisterPlace {
    Parameter parameter = Parameter::Probe;
    int slot = 0;
    int index = 0;
};
// Nothing for a register no parameter holds.
std::optional<RegisterPlace> PlaceOfRegister(int reg);

// A value in the encoding's units as the register holds it.
int EncodeValue(Encoding encoding, double value);

// The factory value of one index of a parameter, and of a register (0 for a register no
// parameter holds).
int FactoryValue(const RegisterParameter &parameter, int index);
int FactoryRegisterValue(int reg);

// Whether the register holds a setting: a parameter's register other than the link's own (the
// probe, the current mode, the mode command and the keepalive).
bool HoldsSetting(int reg);

// The registers an upload copies from a preset file into the device, in ascending order: every
// register of the parameters the table marks as uploaded (632 of them).
const std::vector<int> &SceneRegisters();
