// Parameter model: channel slots, the window and parameter numbering both ways, and the link
// copy the edit road makes on a register image.
#include "tuning/ParameterModel.h"

#include "tuning/EditRoad.h"

#include "device/RegisterLayout.h"
#include "link/RegisterImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Registers are laid out by slot, not by channel, and channels 4 and 5 sit in each other's slot.
// Level is 48 plus the slot, mute 14, delay 124, and the limiter starts at 169 plus 7 per slot.
// Channel 4 in slot 5 thus has level 53 and limiter attack 204.
TEST(Channels, SlotsAndRegisters)
{
    const int slots[] = {0, 1, 2, 3, 5, 4};
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        EXPECT_EQ(SlotOfChannel(c), slots[c]);
        EXPECT_EQ(ChannelOfSlot(slots[c]), c);
    }
    // Channel numbers on either side of the valid range give -1, which callers must test before
    // they use the result as an index.
    EXPECT_EQ(SlotOfChannel(6), -1);
    EXPECT_EQ(SlotOfChannel(-1), -1);

    const ChannelRegisters ch4 = RegistersOfChannel(4);
    EXPECT_EQ(ch4.level, 53);
    EXPECT_EQ(ch4.delay, 129);
    EXPECT_EQ(ch4.mute, 19);
    EXPECT_EQ(ch4.block, 1201);
    EXPECT_EQ(ch4.limiterAttack, 204);
    EXPECT_EQ(ch4.limiterRelease, 205);
    EXPECT_EQ(ch4.limiterThreshold, 206);
    const ChannelRegisters ch5 = RegistersOfChannel(5);
    EXPECT_EQ(ch5.level, 52);
    EXPECT_EQ(ch5.delay, 128);
    EXPECT_EQ(ch5.block, 1009);
    EXPECT_EQ(ch5.highPassCorner, 1010);
    EXPECT_EQ(ch5.lowPassCode, 1025);
    EXPECT_EQ(ch5.lowPassCorner, 1026);
    // Band registers lie four apart from the block's start: frequency at +33, gain at +34, Q at
    // +35. Band 9 of block 1009 has its gain at 1009 + 34 + 36 = 1079. Band 10 is past the last
    // one and gives -1.
    EXPECT_EQ(ch5.BandFrequency(0), 1042);
    EXPECT_EQ(ch5.BandGain(9), 1079);
    EXPECT_EQ(ch5.BandQ(9), 1080);
    EXPECT_EQ(ch5.BandQ(10), -1);

    // Blocks are 192 registers apart in slot order, so the last two entries are swapped: slot 5
    // starts at 241 + 5 * 192 = 1201 and belongs to channel 4.
    const int blocks[] = {241, 433, 625, 817, 1201, 1009};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        EXPECT_EQ(RegistersOfChannel(c).block, blocks[c]) << c;
    // For a channel that does not exist the band helpers must also return -1, and not -1 plus an
    // offset, which could pass for a real register.
    EXPECT_EQ(RegistersOfChannel(6).level, -1);
    EXPECT_EQ(RegistersOfChannel(6).BandGain(0), -1);
}

// A row names the same setting in every channel, so a link copy can go from channel to channel by
// row alone. Rows 0 to 123 run straight through the block from +32, while the named rows after
// them jump to the crossover, strip, delay and limiter registers.
TEST(ParameterRows, RegistersOfEveryRow)
{
    const int b = RegistersOfChannel(1).block; // 433
    struct Case {
        int row;
        int reg;
    };
    // Channel 1 is in slot 1, so its block is 433. Row 123 lands on 433 + 155 = 588, and the rows
    // -1 and 136, just outside the range, must give -1.
    const Case cases[] = {
        {0, b + 32},
        {BandFrequencyRow(0), b + 33},
        {BandGainRow(0), b + 34},
        {BandQRow(9), b + 71},
        {123, b + 155},
        {ROW_LEVEL, 49},
        {ROW_MUTE, 15},
        {ROW_LOW_PASS_CORNER, b + 17},
        {ROW_LOW_PASS_CODE, b + 16},
        {ROW_LOW_PASS_SPARE, b + 18},
        {ROW_HIGH_PASS_CORNER, b + 1},
        {ROW_HIGH_PASS_CODE, b},
        {ROW_HIGH_PASS_SPARE, b + 2},
        {ROW_DELAY, 125},
        {ROW_LIMITER_THRESHOLD, 178},
        {ROW_LIMITER_ATTACK, 176},
        {ROW_LIMITER_RELEASE, 177},
        {-1, -1},
        {136, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RowRegister(c.row, 1), c.reg) << c.row;
    EXPECT_EQ(RowRegister(0, 6), -1);
    // The last row of the last block stays inside the register image.
    EXPECT_LT(RowRegister(123, 4), REGISTER_COUNT);
}

// Report -> registers and register -> report must agree for every pair in the table.
TEST(ParameterNumbers, TableReadsTheSameBothWays)
{
    std::set<int> mapped;
    // The sweep starts below and ends above the numbers in use, so a stray target for an invalid
    // window or parameter would go through the same checks as a real one.
    for (int window = -1; window <= 13; ++window) {
        for (int parameter = -1; parameter <= 128; ++parameter) {
            const auto target = ParameterTarget(window, parameter);
            if (!target)
                continue;
            // A target without registers would skip the inner loop and pass unchecked, so an
            // unmapped number has to be an empty optional instead.
            ASSERT_GE(target->count, 1);
            for (int i = 0; i < target->count; ++i) {
                const int reg = target->registers[i];
                const auto found = LocateRegister(reg);
                ASSERT_TRUE(found) << window << "/" << parameter << " reg " << reg;
                EXPECT_EQ(found->window, window) << reg;
                // Phase and level share one register in a strip window. The way back from the
                // register can name only one of them, and that is the level.
                const bool phase = window < WINDOW_FIRST_EQUALISER && parameter == STRIP_PHASE;
                EXPECT_EQ(found->parameter, phase ? STRIP_LEVEL : parameter) << reg;
                EXPECT_EQ(found->kind, target->kind) << reg;
                EXPECT_EQ(found->channel, target->channel) << reg;
                EXPECT_EQ(found->band, target->band) << reg;
                // A negative link row marks a parameter that is never copied to linked outputs,
                // such as a delay or the main volume. Where there is a row, it must lead to the
                // same register as the target.
                if (target->linkRow >= 0) {
                    EXPECT_EQ(RowRegister(target->linkRow, target->channel), reg) << window << "/" << parameter;
                }
                // A set is used because level and phase reach the same register, which must count
                // once in the total below.
                mapped.insert(reg);
            }
        }
    }
    // Per channel 2 strip registers and 30 band + 4 crossover + 3 limiter registers; then the
    // six delays and the six main-volume copies.
    EXPECT_EQ(mapped.size(), 6u * (2u + 37u) + 6u + 6u);
    // The reverse lookup must know exactly the registers collected above, no more and no fewer.
    // The loop also asks for -1 and REGISTER_COUNT, the first indexes outside the image.
    for (int reg = -1; reg <= REGISTER_COUNT; ++reg)
        EXPECT_EQ(LocateRegister(reg).has_value(), mapped.count(reg) == 1) << reg;
}

TEST(ParameterNumbers, ExamplesAndIgnoredNumbers)
{
    const auto gain = ParameterTarget(WINDOW_FIRST_EQUALISER + 4, EQ_BAND_GAIN + 2);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->registers[0], 1201 + 34 + 8);
    EXPECT_EQ(gain->linkRow, BandGainRow(2));

    // Delay parameter 5 belongs to channel 5, which is in slot 4, hence register 124 + 4 = 128.
    const auto delay = ParameterTarget(WINDOW_DELAY, 5);
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->registers[0], 128);
    EXPECT_EQ(delay->linkRow, -1) << "delays are never linked";

    // One main-volume report writes six registers at once, so code that handles a target has to
    // loop over its count and not take the first register only.
    const auto volume = ParameterTarget(WINDOW_DELAY, DELAY_MAIN_VOLUME);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->count, 6);
    EXPECT_EQ(volume->registers, (std::array<int, 6>{22, 23, 28, 29, 24, 25}));
    EXPECT_EQ(volume->linkRow, -1);

    const auto phase = ParameterTarget(3, STRIP_PHASE);
    ASSERT_TRUE(phase);
    EXPECT_EQ(phase->registers[0], 51);
    EXPECT_EQ(phase->linkRow, ROW_LEVEL);

    const std::pair<int, int> ignored[] = {{6, 10}, {6, 95}, {6, 98}, {6, 102}, {0, 3}, {12, 7}, {13, 0}};
    for (auto [window, parameter] : ignored)
        EXPECT_FALSE(ParameterTarget(window, parameter)) << window << "/" << parameter;

    // Registers that exist but have no page control: b + 2 and b + 18 are the crossover spares, b
    // + 32 is the unused first register of band group 0, and b + 72 and b + 73 begin the eleventh
    // group, beyond the ten bands shown.
    const int b = RegistersOfChannel(0).block;
    for (int reg : {26, 27, b + 2, b + 18, b + 32, b + 72, b + 73, 1504, 207})
        EXPECT_FALSE(LocateRegister(reg)) << reg;
}

// Every register a page can write is sent by an upload, or the register table says the device
// keeps its own; and every register an upload sends belongs to a parameter of the table.
TEST(RegisterLayout, PagesAndUploadAgreeBothWays)
{
    const std::set<int> scene(SceneRegisters().begin(), SceneRegisters().end());
    // A register the layout table does not know counts as not uploaded. Where that difference
    // matters, the loops below assert PlaceOfRegister first.
    auto uploaded = [](int reg) {
        const auto place = PlaceOfRegister(reg);
        return place && LayoutOf(place->parameter).uploaded;
    };

    // The tuning pages' reports (the main volume's six copies among them).
    std::set<int> tuning;
    for (int window = 0; window <= WINDOW_DELAY; ++window) {
        for (int parameter = 0; parameter <= EQ_LIMITER_RELEASE; ++parameter) {
            const auto target = ParameterTarget(window, parameter);
            for (int i = 0; target && i < target->count; ++i)
                tuning.insert(target->registers[size_t(i)]);
        }
    }
    // 6 * 39 + 12 = 246 registers. This is an assertion because the loop over the set would pass
    // without checking anything if the set were empty or short.
    ASSERT_EQ(tuning.size(), 6u * (2u + 37u) + 6u + 6u);
    for (int reg : tuning) {
        EXPECT_TRUE(scene.count(reg)) << reg;
        EXPECT_TRUE(uploaded(reg)) << reg;
    }

    // The link and pairing copies write every row; only the rows no page shows stay out of an
    // upload: the first register of each band group and the two crossover spares.
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        for (int row = 0; row < ROW_COUNT; ++row) {
            const int reg = RowRegister(row, c);
            // Band rows come in groups of four, so rows 0, 4, 8 and so on up to 120 are the first
            // registers of their groups. The limit at ROW_LEVEL keeps the modulo test off the
            // named rows that follow.
            const bool spare =
                (row < ROW_LEVEL && row % 4 == 0) || row == ROW_LOW_PASS_SPARE || row == ROW_HIGH_PASS_SPARE;
            ASSERT_TRUE(PlaceOfRegister(reg)) << "row " << row;
            EXPECT_EQ(scene.count(reg) == 1, !spare) << "row " << row << " reg " << reg;
            EXPECT_EQ(uploaded(reg), !spare) << "row " << row << " reg " << reg;
        }
    }

    // The Mode page and the mode buttons: device settings an upload leaves alone.
    for (int reg : {REG_INPUT_SOURCE, REG_NOISE_GATE, REG_MODE_COMMAND, REG_CURRENT_MODE}) {
        // The register must be in the table, so that the "not uploaded" below comes from the
        // table's own flag and not from a failed lookup.
        ASSERT_TRUE(PlaceOfRegister(reg)) << reg;
        EXPECT_FALSE(scene.count(reg)) << reg;
        EXPECT_FALSE(uploaded(reg)) << reg;
    }

    // The other way: an upload sends what the tuning pages write, plus only registers that
    // belong to a parameter no page shows (limiter and global spares, band groups 11 to 31).
    for (int reg : scene) {
        const auto place = PlaceOfRegister(reg);
        ASSERT_TRUE(place) << reg;
        EXPECT_TRUE(LayoutOf(place->parameter).uploaded) << reg;
        if (tuning.count(reg))
            continue;
        // An uploaded register that no tuning page writes must not be found by LocateRegister
        // either, or a page would be told of a control it does not have.
        EXPECT_FALSE(LocateRegister(reg)) << reg;
        const bool unusedBand = place->index >= BAND_COUNT;
        EXPECT_TRUE(place->parameter == Parameter::LimiterSpare || place->parameter == Parameter::GlobalSpare ||
                    unusedBand)
            << reg;
    }
}

// Runs an EditRoad on a register image of its own. The helpers set the link groups and the sending
// state, then start a copy. Its effects are read in three places: the returned count, the
// registers announced through the show callback, and the write-pending flags in the image.
class LinkCopyTest : public ::testing::Test {
protected:
    LinkCopyTest()
    {
        road.show = [this](int reg) { notified.push_back(reg); };
        // The road asks for the groups through this callback, so the helpers must set groups_
        // before they call it.
        road.groups = [this] { return groups_; };
    }
    int copy(int channel, int row, LinkGroups groups, bool initialised = true)
    {
        groups_ = groups;
        road.SetSending(initialised);
        return road.CopyRow(channel, row);
    }
    int copyAll(int channel, LinkGroups groups)
    {
        groups_ = groups;
        road.SetSending(true);
        return road.CopyToPartners(channel);
    }
    bool pending(int reg) const { return image->Slot(reg).writePending.load() != 0; }
    // Counts over the whole image and not just the expected registers, so a write to a wrong
    // address shows up too.
    int anyPending() const
    {
        int count = 0;
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            count += pending(reg) ? 1 : 0;
        return count;
    }

    // Declared before the road, which is built from a reference to it: members are constructed in
    // this order and destroyed in reverse, so the image outlives the road.
    std::unique_ptr<RegisterImage> image = std::make_unique<RegisterImage>();
    EditRoad road{*image};
    LinkGroups groups_;
    std::vector<int> notified;
};

TEST_F(LinkCopyTest, PartnersOfEachGroup)
{
    LinkGroups none, front, rear, all, bass;
    front.front = true;
    rear.rear = true;
    all.all = true;
    bass.bass = true;
    LinkGroups everything{true, true, true, true};
    struct Case {
        int channel;
        LinkGroups groups;
        std::vector<int> partners;
    };
    // The order of partners is part of the contract: under All, a channel's own pair partner comes
    // first, so channel 2 gives 3, 0, 1. With all groups on, no partner is listed twice, and All
    // never reaches the bass channels 4 and 5.
    const Case cases[] = {
        {0, none, {}},
        {0, front, {1}},
        {1, front, {0}},
        {2, front, {}},
        {2, rear, {3}},
        {3, rear, {2}},
        {0, rear, {}},
        {0, all, {1, 2, 3}},
        {1, all, {0, 2, 3}},
        {2, all, {3, 0, 1}},
        {3, all, {2, 0, 1}},
        {4, all, {}},
        {4, bass, {5}},
        {5, bass, {4}},
        {0, bass, {}},
        {5, everything, {4}},
        {1, everything, {0, 2, 3}},
        {6, everything, {}},
    };
    for (const Case &c : cases) {
        const LinkPartners partners = PartnersOf(c.channel, c.groups);
        // Only the first count entries of the fixed array are partners; the rest must not be read
        // as channels.
        EXPECT_EQ(std::vector<int>(partners.channels.begin(), partners.channels.begin() + partners.count), c.partners)
            << "channel " << c.channel;
    }
}

TEST_F(LinkCopyTest, AllCopiesBandGainToTheOtherThreeAndAnnouncesEach)
{
    const int row = BandGainRow(3);
    // Passing false stores the value without marking it for sending, as the pending count of 3 at
    // the end confirms. The flags therefore show only what the copy did.
    image->SetRegister(RowRegister(row, 2), 530, false);
    LinkGroups groups;
    groups.all = true;

    EXPECT_EQ(copy(2, row, groups), 3);
    const std::vector<int> expected{RowRegister(row, 3), RowRegister(row, 0), RowRegister(row, 1)};
    EXPECT_EQ(notified, expected);
    for (int reg : expected) {
        EXPECT_EQ(image->GetRegister(reg), 530);
        EXPECT_TRUE(pending(reg));
    }
    EXPECT_EQ(image->GetRegister(RowRegister(row, 4)), 0);
    EXPECT_EQ(image->GetRegister(RowRegister(row, 5)), 0);
    EXPECT_EQ(anyPending(), 3) << "the source itself is the page's business, not the copy's";
}

TEST_F(LinkCopyTest, EqualValuesProduceNoWriteAndNoNotification)
{
    const int row = ROW_LEVEL;
    // Channels 0 to 2 already agree and channel 3 still holds 0, so just one of the three partners
    // needs a write.
    image->SetRegister(RowRegister(row, 0), 588, false);
    image->SetRegister(RowRegister(row, 1), 588, false);
    image->SetRegister(RowRegister(row, 2), 588, false);
    LinkGroups groups;
    groups.all = true;

    EXPECT_EQ(copy(0, row, groups), 1);
    EXPECT_EQ(notified, std::vector<int>{RowRegister(row, 3)});
    EXPECT_EQ(anyPending(), 1);

    // The second copy finds every partner equal. The pending count stays at 1 because nothing here
    // sends the first write and clears its flag.
    notified.clear();
    EXPECT_EQ(copy(0, row, groups), 0);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(anyPending(), 1);
}

TEST_F(LinkCopyTest, MuteIsNeverCopiedAndNothingRunsBeforeInitialisation)
{
    // The sources differ from the zeros in their partners, so a copy made by mistake would change
    // registers and be noticed.
    image->SetRegister(RowRegister(ROW_MUTE, 0), 1, false);
    image->SetRegister(RowRegister(ROW_MUTE, 4), 1, false);
    image->SetRegister(RowRegister(ROW_LEVEL, 0), 560, false);
    const LinkGroups everything{true, true, true, true};

    EXPECT_EQ(copy(0, ROW_MUTE, everything), 0);
    EXPECT_EQ(copy(4, ROW_MUTE, everything), 0);
    EXPECT_EQ(copy(0, ROW_LEVEL, everything, false), 0);
    // Rows just outside the range are refused with a count of 0 and touch no register.
    EXPECT_EQ(copy(0, -1, everything), 0);
    EXPECT_EQ(copy(0, ROW_COUNT, everything), 0);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(anyPending(), 0);
}

TEST_F(LinkCopyTest, BassLinksOnlyTheTwoBassOutputs)
{
    const int row = ROW_HIGH_PASS_CORNER;
    image->SetRegister(RowRegister(row, 5), EncodeFrequency(80), false);
    LinkGroups groups;
    groups.all = true;
    EXPECT_EQ(copy(5, row, groups), 0) << "All leaves the bass outputs alone";

    groups.bass = true;
    EXPECT_EQ(copy(5, row, groups), 1);
    // Channel 5's partner is channel 4, whose block starts at 1201; the high-pass corner is the
    // register after that.
    EXPECT_EQ(notified, std::vector<int>{1201 + 1});
    EXPECT_EQ(image->GetRegister(1201 + 1), EncodeFrequency(80));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(image->GetRegister(RowRegister(row, c)), 0) << c;
}

TEST_F(LinkCopyTest, CopyToPartnersTakesEveryRowButDelayAndMute)
{
    // Each row gets its own nonzero value. No row is skipped for being equal already, and a value
    // copied into the wrong row would be seen.
    for (int row = 0; row < ROW_COUNT; ++row)
        image->SetRegister(RowRegister(row, 1), 1000 + row, false);
    LinkGroups groups;
    groups.front = true;

    EXPECT_EQ(copyAll(1, groups), ROW_COUNT - 2);
    for (int row = 0; row < ROW_COUNT; ++row) {
        const bool copied = row != ROW_DELAY && row != ROW_MUTE;
        EXPECT_EQ(image->GetRegister(RowRegister(row, 0)), copied ? 1000 + row : 0) << row;
    }
    EXPECT_EQ(notified.size(), static_cast<size_t>(ROW_COUNT - 2));
    EXPECT_EQ(image->GetRegister(RowRegister(0, 2)), 0) << "Rear and All are off";
}

// A preset file keeps its link groups in its values: channels that agree in every row a pairing
// copies were linked; the delay and the mute are each output's own and do not count.
TEST(LinkGroupsHeld, GroupsWhoseChannelsAgreeInEveryCopiedRow)
{
    // Builds an image in which a row has the same value in every channel but differs from the
    // other rows, so each case below can break the match with a single change.
    const auto allEqual = [] {
        std::vector<int32_t> values(REGISTER_COUNT, 0);
        for (int c = 0; c < CHANNEL_COUNT; ++c)
            for (int row = 0; row < ROW_COUNT; ++row)
                values[size_t(RowRegister(row, c))] = 100 + row;
        return values;
    };
    // Flags are in the order front, rear, all, bass. When all four main channels agree, only All
    // is reported, not Front and Rear as well. A change in CH1 breaks Front and All, which leaves
    // Rear to be reported by itself.
    struct Case {
        const char *what;
        int channel, row; // the one row set apart, -1: none
        LinkGroups held;
    } cases[] = {
        {"all alike", -1, 0, {false, false, true, true}},
        {"CH1 band gain apart", 0, BandGainRow(4), {false, true, false, true}},
        {"CH3 spare of the high-pass apart", 2, ROW_HIGH_PASS_SPARE, {true, false, false, true}},
        {"CH6 limiter apart", 5, ROW_LIMITER_RELEASE, {false, false, true, false}},
        {"CH2 delay apart", 1, ROW_DELAY, {false, false, true, true}},
        {"CH5 mute apart", 4, ROW_MUTE, {false, false, true, true}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> values = allEqual();
        if (c.channel >= 0)
            values[size_t(RowRegister(c.row, c.channel))] += 1;
        EXPECT_EQ(GroupsHeldBy(values), c.held) << c.what;
    }
    // Front and Rear alike, but the pairs apart from each other.
    std::vector<int32_t> values = allEqual();
    // Channels 2 and 3 get the same new level, so each pair still agrees within itself while All
    // no longer holds. Front and Rear are then reported separately.
    for (int c : {2, 3})
        values[size_t(RowRegister(ROW_LEVEL, c))] = 7;
    EXPECT_EQ(GroupsHeldBy(values), (LinkGroups{true, true, false, true}));
    // Too few values for the rows: nothing agrees.
    EXPECT_EQ(GroupsHeldBy(std::vector<int32_t>(10, 0)), LinkGroups{});
}

// Graphic mode holds a band only at its default frequency with Q 1.19; it holds every other
// register whatever its value.
TEST(GraphicMode, HoldsDefaultBandsOnly)
{
    const ChannelRegisters ch2 = RegistersOfChannel(2);
    struct Case {
        int reg;
        int32_t value;
        bool held;
    } cases[] = {
        {ch2.BandFrequency(0), EncodeFrequency(50), true},
        {ch2.BandFrequency(6), EncodeFrequency(4000), true},
        {ch2.BandFrequency(6), EncodeFrequency(4160), false},
        {ch2.BandQ(3), EncodeQ(1.19), true},
        {ch2.BandQ(3), EncodeQ(1.3), false},
        {ch2.BandGain(3), EncodeGain(-6), true},
        {ch2.highPassCorner, EncodeFrequency(80), true},
        {ch2.level, 0, true},
        {RegistersOfChannel(5).BandQ(9), EncodeQ(4), false},
    };
    // The band decides which frequency is accepted: 4000 Hz is the default of band 6, and 4160 Hz
    // there is already refused. Gains, crossovers and levels pass with any value.
    for (const Case &c : cases)
        EXPECT_EQ(GraphicModeHolds(c.reg, c.value), c.held) << c.reg << " " << c.value;

    std::vector<int32_t> values(REGISTER_COUNT, 0);
    for (int b = 0; b < BAND_COUNT; ++b) {
        values[size_t(ch2.BandFrequency(b))] = EncodeFrequency(DEFAULT_BAND_FREQUENCIES[size_t(b)]);
        values[size_t(ch2.BandQ(b))] = EncodeQ(DEFAULT_BAND_Q);
        // Gains run from -5 to +4 dB across the ten bands, to show that they have no part in the
        // decision.
        values[size_t(ch2.BandGain(b))] = EncodeGain(b - 5);
    }
    EXPECT_TRUE(GraphicModeHoldsChannel(2, values));
    EXPECT_FALSE(GraphicModeHoldsChannel(3, values)) << "zeros are no default bands";
    // One Q off its default in the last band is enough to refuse the channel, so the check has to
    // reach every band.
    values[size_t(ch2.BandQ(9))] = EncodeQ(1.3);
    EXPECT_FALSE(GraphicModeHoldsChannel(2, values));
}

} // namespace
