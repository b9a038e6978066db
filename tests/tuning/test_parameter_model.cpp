// Parameter model: value tables, register encodings both ways, channel slots, the window and
// parameter numbering both ways, and the link copy on a register image.
#include "tuning/ParameterModel.h"

#include "link/RegisterImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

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
        const Codec &codec;
        double value;
        int reg;
        double decoded;
    };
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
    for (int i = 0; i < FREQUENCY_STEP_COUNT; ++i)
        EXPECT_EQ(FrequencyStep(DecodeFrequency(EncodeFrequency(FREQUENCY_STEPS[i]))), i) << FREQUENCY_STEPS[i];
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(QStep(DecodeQ(EncodeQ(Q_STEPS[i]))), i) << Q_STEPS[i];
    for (int i = 0; i <= 106; ++i)
        EXPECT_EQ(AttackStep(DecodeAttack(EncodeAttack(ATTACK_TIMES[i]))), i) << ATTACK_TIMES[i];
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
    EXPECT_EQ(EncodeLevel(-75, false), 500) << "below the range is off, not a small positive level";
    EXPECT_EQ(DecodeLevel(1150).level, 0.0);

    EXPECT_EQ(EncodeMute(true), 1);
    EXPECT_EQ(EncodeMute(false), 0);
    EXPECT_FALSE(DecodeMute(0));
    EXPECT_TRUE(DecodeMute(1));
    EXPECT_TRUE(DecodeMute(7));
}

TEST(Encoding, DelayInMicrosecondsRoundedHalfUp)
{
    struct Case {
        int samples;
        int microseconds;
        double milliseconds;
    };
    const Case cases[] = {
        {0, 0, 0.0005},      {1, 21, 0.0213},     {3, 63, 0.0630},       {48, 1000, 1.0005},
        {139, 2896, 2.8963}, {195, 4063, 4.0630}, {960, 20000, 20.0005},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DelayMicroseconds(c.samples), c.microseconds) << c.samples;
        EXPECT_DOUBLE_EQ(DelayMilliseconds(c.samples), c.milliseconds) << c.samples;
    }
    for (int p = 0; p <= DELAY_SAMPLES_MAX; ++p) {
        EXPECT_EQ(DecodeDelaySamples(DelayMicroseconds(p)), p) << p;
    }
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
    const Case cases[] = {
        {FILTER_BESSEL, 3, false, 22},          {FILTER_BESSEL, SLOPE_OFF, false, 66},
        {FILTER_LINKWITZ, SLOPE_OFF, true, 69}, {FILTER_BUTTERWORTH, 0, true, 41},
        {FILTER_LINKWITZ, 7, true, 31},         {FILTER_BUTTERWORTH, 1, false, 8},
        {FILTER_BUTTERWORTH, 1, true, 9},       {FILTER_LINKWITZ, 6, false, 62},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeFilterCode(c.type, c.slope, c.lowPass), c.code) << c.code;
        const auto decoded = DecodeFilterCode(c.code, c.lowPass);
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
    EXPECT_EQ(produced.size(), 54u);
    for (int code = -1; code <= 80; ++code)
        EXPECT_EQ(SplitFilterCode(code).has_value(), produced.count(code) == 1) << code;

    EXPECT_EQ(EncodeFilterCode(-1, 3, false), 0) << "a list without a selection";
    EXPECT_EQ(EncodeFilterCode(1, SLOPE_COUNT, true), 0);
}

TEST(Encoding, LimiterRelease)
{
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(DecodeRelease(EncodeRelease(i)), i);
    }
    EXPECT_EQ(EncodeRelease(4), 16);
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(3)], "Atk*2");
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(0)], "Atk*2");
    EXPECT_EQ(RELEASE_TEXTS[DecodeRelease(32)], "Atk*32");
    EXPECT_EQ(EncodeRelease(-1), 2) << "no selection sends what an unknown value shows";
}

TEST(Channels, SlotsAndRegisters)
{
    const int slots[] = {0, 1, 2, 3, 5, 4};
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        EXPECT_EQ(SlotOfChannel(c), slots[c]);
        EXPECT_EQ(ChannelOfSlot(slots[c]), c);
    }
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
    EXPECT_EQ(ch5.BandFrequency(0), 1042);
    EXPECT_EQ(ch5.BandGain(9), 1079);
    EXPECT_EQ(ch5.BandQ(9), 1080);
    EXPECT_EQ(ch5.BandQ(10), -1);

    const int blocks[] = {241, 433, 625, 817, 1201, 1009};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        EXPECT_EQ(RegistersOfChannel(c).block, blocks[c]) << c;
    EXPECT_EQ(RegistersOfChannel(6).level, -1);
    EXPECT_EQ(RegistersOfChannel(6).BandGain(0), -1);
}

TEST(ParameterRows, RegistersOfEveryRow)
{
    const int b = RegistersOfChannel(1).block; // 433
    struct Case {
        int row;
        int reg;
    };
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
    for (int window = -1; window <= 13; ++window) {
        for (int parameter = -1; parameter <= 128; ++parameter) {
            const auto target = ParameterTarget(window, parameter);
            if (!target)
                continue;
            ASSERT_GE(target->count, 1);
            for (int i = 0; i < target->count; ++i) {
                const int reg = target->registers[i];
                const auto found = LocateRegister(reg);
                ASSERT_TRUE(found) << window << "/" << parameter << " reg " << reg;
                EXPECT_EQ(found->window, window) << reg;
                const bool phase = window < WINDOW_FIRST_EQUALISER && parameter == STRIP_PHASE;
                EXPECT_EQ(found->parameter, phase ? STRIP_LEVEL : parameter) << reg;
                EXPECT_EQ(found->kind, target->kind) << reg;
                EXPECT_EQ(found->channel, target->channel) << reg;
                EXPECT_EQ(found->band, target->band) << reg;
                if (target->linkRow >= 0) {
                    EXPECT_EQ(RowRegister(target->linkRow, target->channel), reg) << window << "/" << parameter;
                }
                mapped.insert(reg);
            }
        }
    }
    // Per channel 2 strip registers and 30 band + 4 crossover + 3 limiter registers; then the
    // six delays and the six main-volume copies.
    EXPECT_EQ(mapped.size(), 6u * (2u + 37u) + 6u + 6u);
    for (int reg = -1; reg <= REGISTER_COUNT; ++reg)
        EXPECT_EQ(LocateRegister(reg).has_value(), mapped.count(reg) == 1) << reg;
}

TEST(ParameterNumbers, ExamplesAndIgnoredNumbers)
{
    const auto gain = ParameterTarget(WINDOW_FIRST_EQUALISER + 4, EQ_BAND_GAIN + 2);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->registers[0], 1201 + 34 + 8);
    EXPECT_EQ(gain->linkRow, BandGainRow(2));

    const auto delay = ParameterTarget(WINDOW_DELAY, 5);
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->registers[0], 128);
    EXPECT_EQ(delay->linkRow, -1) << "delays are never linked";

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

    const int b = RegistersOfChannel(0).block;
    for (int reg : {26, 27, b + 2, b + 18, b + 32, b + 72, b + 73, 1504, 207})
        EXPECT_FALSE(LocateRegister(reg)) << reg;
}

class LinkCopyTest : public ::testing::Test {
protected:
    int copy(int channel, int row, LinkGroups groups, bool initialised = true)
    {
        return LinkCopy(*image, channel, row, groups, initialised, record);
    }
    bool pending(int reg) const { return image->Slot(reg).writePending.load() != 0; }
    int anyPending() const
    {
        int count = 0;
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            count += pending(reg) ? 1 : 0;
        return count;
    }

    std::unique_ptr<RegisterImage> image = std::make_unique<RegisterImage>();
    std::vector<int> notified;
    RegisterChanged record = [this](int reg) { notified.push_back(reg); };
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
        EXPECT_EQ(std::vector<int>(partners.channels.begin(), partners.channels.begin() + partners.count), c.partners)
            << "channel " << c.channel;
    }
}

TEST_F(LinkCopyTest, AllCopiesBandGainToTheOtherThreeAndAnnouncesEach)
{
    const int row = BandGainRow(3);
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
    image->SetRegister(RowRegister(row, 0), 588, false);
    image->SetRegister(RowRegister(row, 1), 588, false);
    image->SetRegister(RowRegister(row, 2), 588, false);
    LinkGroups groups;
    groups.all = true;

    EXPECT_EQ(copy(0, row, groups), 1);
    EXPECT_EQ(notified, std::vector<int>{RowRegister(row, 3)});
    EXPECT_EQ(anyPending(), 1);

    notified.clear();
    EXPECT_EQ(copy(0, row, groups), 0);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(anyPending(), 1);
}

TEST_F(LinkCopyTest, MuteIsNeverCopiedAndNothingRunsBeforeInitialisation)
{
    image->SetRegister(RowRegister(ROW_MUTE, 0), 1, false);
    image->SetRegister(RowRegister(ROW_MUTE, 4), 1, false);
    image->SetRegister(RowRegister(ROW_LEVEL, 0), 560, false);
    const LinkGroups everything{true, true, true, true};

    EXPECT_EQ(copy(0, ROW_MUTE, everything), 0);
    EXPECT_EQ(copy(4, ROW_MUTE, everything), 0);
    EXPECT_EQ(copy(0, ROW_LEVEL, everything, false), 0);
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
    EXPECT_EQ(notified, std::vector<int>{1201 + 1});
    EXPECT_EQ(image->GetRegister(1201 + 1), EncodeFrequency(80));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(image->GetRegister(RowRegister(row, c)), 0) << c;
}

TEST_F(LinkCopyTest, CopyToPartnersTakesEveryRowButDelayAndMute)
{
    for (int row = 0; row < ROW_COUNT; ++row)
        image->SetRegister(RowRegister(row, 1), 1000 + row, false);
    LinkGroups groups;
    groups.front = true;

    EXPECT_EQ(CopyToPartners(*image, 1, groups, record), ROW_COUNT - 2);
    for (int row = 0; row < ROW_COUNT; ++row) {
        const bool copied = row != ROW_DELAY && row != ROW_MUTE;
        EXPECT_EQ(image->GetRegister(RowRegister(row, 0)), copied ? 1000 + row : 0) << row;
    }
    EXPECT_EQ(notified.size(), static_cast<size_t>(ROW_COUNT - 2));
    EXPECT_EQ(image->GetRegister(RowRegister(0, 2)), 0) << "Rear and All are off";
}

} // namespace
