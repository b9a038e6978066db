// The registers of a channel, parameter rows, the window and parameter numbering and the link
// partners, all read from the register table.
#include "tuning/ParameterModel.h"

// ---------------------------------------------------------------------------------------------
// Channels and registers

ChannelRegisters RegistersOfChannel(int channel)
{
    ChannelRegisters r;
    const int s = SlotOfChannel(channel);
    if (s < 0)
        return r;
    r.slot = s;
    r.block = ParameterRegister(Parameter::HighPassCode, s);
    r.mute = ParameterRegister(Parameter::Mute, s);
    r.level = ParameterRegister(Parameter::LevelPhase, s);
    r.delay = ParameterRegister(Parameter::Delay, s);
    r.limiterAttack = ParameterRegister(Parameter::LimiterAttack, s);
    r.limiterRelease = ParameterRegister(Parameter::LimiterRelease, s);
    r.limiterThreshold = ParameterRegister(Parameter::LimiterThreshold, s);
    r.highPassCode = ParameterRegister(Parameter::HighPassCode, s);
    r.highPassCorner = ParameterRegister(Parameter::HighPassCorner, s);
    r.lowPassCode = ParameterRegister(Parameter::LowPassCode, s);
    r.lowPassCorner = ParameterRegister(Parameter::LowPassCorner, s);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Parameter rows

namespace {

// The members of a band group, in register order, and the rows from ROW_LEVEL on.
constexpr std::array<Parameter, BAND_GROUP_SIZE> BAND_GROUP_MEMBERS{Parameter::BandSpare, Parameter::BandFrequency,
                                                                    Parameter::BandGain, Parameter::BandQ};
// Indexed by row minus ROW_LEVEL, so the order here has to follow the ParameterRow enumeration:
// ROW_DELAY is 132, and 132 - 124 = 8 picks the ninth entry, Delay. A row moved in one place must
// move in the other.
constexpr std::array<Parameter, ROW_COUNT - ROW_LEVEL> CHANNEL_ROWS{
    Parameter::LevelPhase,       Parameter::Mute,          Parameter::LowPassCorner,
    Parameter::LowPassCode,      Parameter::LowPassSpare,  Parameter::HighPassCorner,
    Parameter::HighPassCode,     Parameter::HighPassSpare, Parameter::Delay,
    Parameter::LimiterThreshold, Parameter::LimiterAttack, Parameter::LimiterRelease,
};
// These checks tie the row numbers to the two lists at compile time. They sample the lists (mute,
// delay, limiter release and the three band members), so compare the other rows by eye when
// editing.
static_assert(ROW_LEVEL == BAND_GROUP_SIZE * BAND_GROUP_COUNT);
static_assert(CHANNEL_ROWS[ROW_MUTE - ROW_LEVEL] == Parameter::Mute);
static_assert(CHANNEL_ROWS[ROW_DELAY - ROW_LEVEL] == Parameter::Delay);
static_assert(CHANNEL_ROWS[ROW_LIMITER_RELEASE - ROW_LEVEL] == Parameter::LimiterRelease);
static_assert(BAND_GROUP_MEMBERS[BandFrequencyRow(0)] == Parameter::BandFrequency);
static_assert(BAND_GROUP_MEMBERS[BandGainRow(0)] == Parameter::BandGain);
static_assert(BAND_GROUP_MEMBERS[BandQRow(0)] == Parameter::BandQ);

} // namespace

// Rows below ROW_LEVEL split into a band group (row / 4) and a member of it (row % 4); the rest
// look up CHANNEL_ROWS. Row 14 is member 2 of group 3, the gain of band 3; row 125 is entry 1, the
// mute. All 31 groups have registers here, including those the pages don't use.
int RowRegister(int row, int channel)
{
    const int s = SlotOfChannel(channel);
    if (s < 0 || row < 0 || row >= ROW_COUNT)
        return -1;
    if (row < ROW_LEVEL)
        return ParameterRegister(BAND_GROUP_MEMBERS[size_t(row % BAND_GROUP_SIZE)], s, row / BAND_GROUP_SIZE);
    return ParameterRegister(CHANNEL_ROWS[size_t(row - ROW_LEVEL)], s);
}

// ---------------------------------------------------------------------------------------------
// Window and parameter numbers

namespace {

// Which page shows a parameter, under which number, and how it is linked; read both ways.
enum class PageKind { Strip, Equaliser, Delay };
// ParameterTarget searches these entries by page and number, LocateRegister by parameter. Within
// one page the number ranges must not overlap, because the first match wins.
struct PageParameter {
    PageKind page;
    int number;          // band parameters: + band; the delays: + channel index
    Parameter parameter; // what the report stores
    int linkRow;         // -1: never linked; band parameters: the row of band 0, + 4·band
};
constexpr PageParameter PAGE_PARAMETERS[] = {
    // Level and phase share one register; a register arriving reports as the level.
    {PageKind::Strip, STRIP_LEVEL, Parameter::LevelPhase, ROW_LEVEL},
    {PageKind::Strip, STRIP_PHASE, Parameter::LevelPhase, ROW_LEVEL},
    {PageKind::Strip, STRIP_MUTE, Parameter::Mute, ROW_MUTE},
    {PageKind::Equaliser, EQ_BAND_FREQUENCY, Parameter::BandFrequency, BandFrequencyRow(0)},
    {PageKind::Equaliser, EQ_BAND_Q, Parameter::BandQ, BandQRow(0)},
    {PageKind::Equaliser, EQ_BAND_GAIN, Parameter::BandGain, BandGainRow(0)},
    {PageKind::Equaliser, EQ_HIGH_PASS_CORNER, Parameter::HighPassCorner, ROW_HIGH_PASS_CORNER},
    {PageKind::Equaliser, EQ_HIGH_PASS_CODE, Parameter::HighPassCode, ROW_HIGH_PASS_CODE},
    {PageKind::Equaliser, EQ_LOW_PASS_CORNER, Parameter::LowPassCorner, ROW_LOW_PASS_CORNER},
    {PageKind::Equaliser, EQ_LOW_PASS_CODE, Parameter::LowPassCode, ROW_LOW_PASS_CODE},
    {PageKind::Equaliser, EQ_LIMITER_THRESHOLD, Parameter::LimiterThreshold, ROW_LIMITER_THRESHOLD},
    {PageKind::Equaliser, EQ_LIMITER_ATTACK, Parameter::LimiterAttack, ROW_LIMITER_ATTACK},
    {PageKind::Equaliser, EQ_LIMITER_RELEASE, Parameter::LimiterRelease, ROW_LIMITER_RELEASE},
    {PageKind::Delay, DELAY_CHANNEL_FIRST, Parameter::Delay, -1},
    {PageKind::Delay, DELAY_MAIN_VOLUME, Parameter::MainVolume, -1},
};

// The spare register of a band group is deliberately not counted: it has no page entry, so
// LocateRegister finds nothing for it.
bool isBand(Parameter parameter)
{
    return parameter == Parameter::BandFrequency || parameter == Parameter::BandGain || parameter == Parameter::BandQ;
}

// How many consecutive numbers an entry covers: one per band, one per delay, else one.
int numbersOf(const PageParameter &entry)
{
    // The ranges leave gaps: the band frequencies take 0 to 9 and Q starts at 31, so equaliser
    // numbers 10 to 30 match no entry.
    if (isBand(entry.parameter))
        return BAND_COUNT;
    return entry.parameter == Parameter::Delay ? CHANNEL_COUNT : 1;
}

// The delay page is one window for all channels, so the channel is ignored there and may be -1.
int windowOf(PageKind page, int channel)
{
    switch (page) {
    case PageKind::Strip:
        return WINDOW_FIRST_STRIP + channel;
    case PageKind::Equaliser:
        return WINDOW_FIRST_EQUALISER + channel;
    case PageKind::Delay:
        break;
    }
    return WINDOW_DELAY;
}

} // namespace

// Works in two steps: the window gives the page and, except on the delay page, the channel; the
// number then gives the table entry and the offset within it. Window 8, number 65 is the equaliser
// of channel 2 and offset 3 from EQ_BAND_GAIN (62): the gain of band 3, with link row 2 + 4·3 =
// 14.
std::optional<ParameterRegisters> ParameterTarget(int window, int parameter)
{
    PageKind page;
    int channel = -1;
    if (window >= WINDOW_FIRST_STRIP && window < WINDOW_FIRST_STRIP + CHANNEL_COUNT) {
        page = PageKind::Strip;
        channel = window - WINDOW_FIRST_STRIP;
    } else if (window >= WINDOW_FIRST_EQUALISER && window < WINDOW_FIRST_EQUALISER + CHANNEL_COUNT) {
        page = PageKind::Equaliser;
        channel = window - WINDOW_FIRST_EQUALISER;
    } else if (window == WINDOW_DELAY) {
        page = PageKind::Delay;
    } else {
        return std::nullopt;
    }
    for (const PageParameter &entry : PAGE_PARAMETERS) {
        // Negative for entries that start above the number; both ends are tested before the offset
        // is used as a band or channel.
        const int offset = parameter - entry.number;
        if (entry.page != page || offset < 0 || offset >= numbersOf(entry))
            continue;
        ParameterRegisters target;
        target.kind = entry.parameter;
        // The delay window names no channel, so the number does: number 4 there is the delay of
        // channel 4. This must come before the channel is stored and turned into a slot below.
        if (entry.parameter == Parameter::Delay)
            channel = offset;
        const bool band = isBand(entry.parameter);
        target.band = band ? offset : -1;
        target.linkRow = entry.linkRow < 0 ? -1 : entry.linkRow + (band ? BAND_GROUP_SIZE * offset : 0);
        // A per-output parameter has one register per channel (per band); the main volume one
        // register per copy.
        const RegisterParameter &layout = LayoutOf(entry.parameter);
        target.channel = layout.PerOutput() ? channel : -1;
        const int slot = layout.PerOutput() ? SlotOfChannel(channel) : 0;
        // The registers array has room for six, so a parameter in the page table may not have more
        // copies than that.
        target.count = layout.copies.empty() ? 1 : layout.Indexes();
        // For a band parameter the index passed on is the band; otherwise it is the copy number,
        // which is just 0 for a parameter with a single register.
        for (int k = 0; k < target.count; ++k)
            target.registers[size_t(k)] = layout.Register(slot, band ? offset : k);
        return target;
    }
    return std::nullopt;
}

// The reverse of ParameterTarget: the register gives parameter, slot and index, and the table
// gives page and number. The gain register of band 3 on channel 2 comes back as window 8, number
// 62 + 3 = 65.
std::optional<ParameterAddress> LocateRegister(int reg)
{
    const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
    if (!place)
        return std::nullopt;
    // The band groups from the eleventh on are room the pages leave.
    const bool band = isBand(place->parameter);
    // Without this test, group 10 would report its frequency as number 10, which ParameterTarget
    // does not accept.
    if (band && place->index >= LayoutOf(place->parameter).IndexesInUse())
        return std::nullopt;
    // The first entry with the parameter wins, so the level must stay ahead of the phase in the
    // table.
    for (const PageParameter &entry : PAGE_PARAMETERS) {
        if (entry.parameter != place->parameter)
            continue;
        ParameterAddress at;
        at.kind = entry.parameter;
        at.channel = LayoutOf(entry.parameter).PerOutput() ? ChannelOfSlot(place->slot) : -1;
        at.band = band ? place->index : -1;
        at.window = windowOf(entry.page, at.channel);
        const bool delay = entry.parameter == Parameter::Delay;
        // A delay adds its channel to the first number, which ParameterTarget takes off again; the
        // main volume has a number of its own and adds nothing.
        at.parameter = entry.number + (band ? place->index : delay ? at.channel : 0);
        return at;
    }
    return std::nullopt; // registers no tuning page shows
}

// ---------------------------------------------------------------------------------------------
// Link groups

LinkPartners PartnersOf(int channel, const LinkGroups &groups)
{
    // Stays empty for a channel outside 0..5 or one whose groups are off. At most three partners
    // are added, which is what the array holds.
    LinkPartners partners;
    auto add = [&partners](int c) { partners.channels[partners.count++] = c; };
    switch (channel) {
    case 0:
    case 1:
        // One test for both switches adds the neighbour once even when Front and All are on
        // together. 1 - channel swaps 0 and 1; below, 5 - channel swaps 2 and 3, and 9 - channel
        // swaps 4 and 5.
        if (groups.front || groups.all)
            add(1 - channel);
        if (groups.all) {
            add(2);
            add(3);
        }
        break;
    case 2:
    case 3:
        if (groups.rear || groups.all)
            add(5 - channel);
        if (groups.all) {
            add(0);
            add(1);
        }
        break;
    // All does not reach this pair; only Bass links it.
    case 4:
    case 5:
        if (groups.bass)
            add(9 - channel);
        break;
    }
    return partners;
}

bool LinkGroups::On(int group) const
{
    switch (group) {
    case 0:
        return front;
    case 1:
        return rear;
    case 2:
        return all;
    case 3:
        return bass;
    default:
        return false;
    }
}

void LinkGroups::Set(int group, bool on)
{
    // The order must match the cases of On(), since both use the same group numbers.
    bool *const flags[COUNT] = {&front, &rear, &all, &bass};
    if (group >= 0 && group < COUNT)
        *flags[group] = on;
}

namespace {

// Whether channels a and b hold the same value in every row a pairing copies.
bool channelsAgree(std::span<const int32_t> values, int a, int b)
{
    for (int row = 0; row < ROW_COUNT; ++row) {
        // Two channels that differ only in delay or mute therefore still count as agreeing.
        if (row == ROW_DELAY || row == ROW_MUTE)
            continue;
        const int ra = RowRegister(row, a), rb = RowRegister(row, b);
        // A row whose register is missing or lies beyond the values counts as a difference, so an
        // incomplete set turns groups off instead of being read past its end.
        if (ra < 0 || rb < 0 || size_t(ra) >= values.size() || size_t(rb) >= values.size() ||
            values[size_t(ra)] != values[size_t(rb)])
            return false;
    }
    return true;
}

} // namespace

LinkGroups GroupsHeldBy(std::span<const int32_t> values)
{
    LinkGroups groups;
    const bool front = channelsAgree(values, 0, 1), rear = channelsAgree(values, 2, 3);
    // Comparing 0 with 2 is enough: with 0 equal to 1 and 2 equal to 3, all four are then equal.
    groups.all = front && rear && channelsAgree(values, 0, 2);
    // Front and Rear are reported only when All is not, so four equal channels give All alone.
    groups.front = front && !groups.all;
    groups.rear = rear && !groups.all;
    groups.bass = channelsAgree(values, 4, 5);
    return groups;
}

// ---------------------------------------------------------------------------------------------
// Graphic and parametric mode

bool GraphicModeHolds(int reg, int32_t value)
{
    const std::optional<ParameterAddress> at = LocateRegister(reg);
    if (!at || at->band < 0)
        return true;
    // Compared in the register's encoded form, so the value must match the encoded default
    // exactly.
    if (at->kind == Parameter::BandFrequency)
        return value == EncodeFrequency(DEFAULT_BAND_FREQUENCIES[size_t(at->band)]);
    if (at->kind == Parameter::BandQ)
        return value == EncodeQ(DEFAULT_BAND_Q);
    return true;
}

bool GraphicModeHoldsChannel(int channel, std::span<const int32_t> values)
{
    const ChannelRegisters registers = RegistersOfChannel(channel);
    for (int b = 0; b < BAND_COUNT; ++b) {
        // The gain is not checked because graphic mode can hold any gain.
        for (int reg : {registers.BandFrequency(b), registers.BandQ(b)}) {
            // A register that is missing or outside the values makes the answer no, whereas
            // GraphicModeHolds alone says yes to a register no page shows.
            if (reg < 0 || size_t(reg) >= values.size() || !GraphicModeHolds(reg, values[size_t(reg)]))
                return false;
        }
    }
    return true;
}
