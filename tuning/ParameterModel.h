// The processor's tuning parameters as the pages see them: the registers of a channel, the
// parameter rows of a channel, the numbering by which the pages report an edit, and the link
// partners of a channel (the copy itself is the edit road's). Register numbers come from the register layout, the value
// tables and register encodings from device/ValueTables.h.
#pragma once

#include "device/RegisterLayout.h"
#include "device/ValueTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// ---------------------------------------------------------------------------------------------
// Channels and registers: the channel order and every register number come from the register
// layout (device/RegisterLayout.h).

// Every register of one output, computed from the channel's device slot. For a channel index
// outside 0..5 every number is -1, which the register image ignores.
struct ChannelRegisters {
    int slot = -1;
    int block = -1; // the slot's filter block: its first register is the high-pass code
    int mute = -1;
    int level = -1; // level and phase combined
    int delay = -1; // microseconds
    int limiterAttack = -1;
    int limiterRelease = -1;
    int limiterThreshold = -1;
    int highPassCode = -1;
    int highPassCorner = -1;
    int lowPassCode = -1;
    int lowPassCorner = -1;

    // Band b (0..9) uses the group B + 32 + 4·b .. B + 35 + 4·b; its first register is unused.
    constexpr int BandFrequency(int band) const { return bandRegister(Parameter::BandFrequency, band); }
    constexpr int BandGain(int band) const { return bandRegister(Parameter::BandGain, band); }
    constexpr int BandQ(int band) const { return bandRegister(Parameter::BandQ, band); }

private:
    constexpr int bandRegister(Parameter parameter, int band) const
    {
        return band < 0 || band >= BAND_COUNT ? -1 : ParameterRegister(parameter, slot, band);
    }
};

ChannelRegisters RegistersOfChannel(int channel);

// ---------------------------------------------------------------------------------------------
// Parameter rows: every parameter of a channel has a row 0..135, the unit of linking.

inline constexpr int ROW_COUNT = 136;
enum ParameterRow : int {
    // 0..123: the equaliser's band groups, row 4·g + m holding member m of group g (the unused
    // first register, frequency, gain, Q).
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

// What a page parameter is: the register table's parameter it stores.
using ParameterKind = Parameter;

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

    bool operator==(const LinkGroups &) const = default;
    // By number: 0 Front, 1 Rear, 2 All, 3 Bass; numbers outside read off and are not set.
    static constexpr int COUNT = 4;
    bool On(int group) const;
    void Set(int group, bool on);
};

// The channels a change on a channel is copied to, in copy order.
struct LinkPartners {
    std::array<int, 3> channels{-1, -1, -1};
    int count = 0;
};
LinkPartners PartnersOf(int channel, const LinkGroups &groups);

// The link groups a complete set of register values (indexed by register) keeps: a group is on
// when its channels hold the same value in every row a pairing copies (all but the delay and the
// mute). Four channels that agree are All, which covers Front and Rear.
LinkGroups GroupsHeldBy(std::span<const int32_t> values);

// ---------------------------------------------------------------------------------------------
// Graphic and parametric mode

// Whether the equaliser's graphic mode can hold a register's value: graphic mode neither moves a
// band from its default frequency nor gives it another Q than 1.19. Every register that is no
// band frequency or Q can be held.
bool GraphicModeHolds(int reg, int32_t value);
// The same for all ten bands of a channel in a complete set of register values.
bool GraphicModeHoldsChannel(int channel, std::span<const int32_t> values);
