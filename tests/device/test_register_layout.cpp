// The register table: where every parameter lives, that no two claim a register, the factory
// values and ranges, and the scene list an upload copies.
#include "device/RegisterLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Each slot moves a parameter by a fixed stride: 1 register for mute, level and delay, 7 for a
// limiter, 192 for an output's crossover and equaliser block. A slot or index outside the
// parameter's range gives -1.
TEST(RegisterLayout, RegistersOfParameters)
{
    struct Case {
        Parameter parameter;
        int slot, index, reg;
    };
    // BandQ of slot 5, index 30: the block starts at 241 + 5 * 192 = 1201, Q sits 35 into it, and
    // 30 groups of 4 registers add 120, which makes 1356. MainVolume does not rise with its index:
    // index 2 is register 28, but index 5 is register 25.
    const Case cases[] = {
        {Parameter::Mute, 5, 0, 19},
        {Parameter::LevelPhase, 4, 0, 52},
        {Parameter::Delay, 5, 0, 129},
        {Parameter::LimiterSpare, 1, 0, 175},
        {Parameter::LimiterAttack, 5, 0, 204},
        {Parameter::LimiterRelease, 0, 0, 170},
        {Parameter::LimiterThreshold, 1, 0, 178},
        {Parameter::HighPassCode, 5, 0, 1201},
        {Parameter::HighPassCorner, 4, 0, 1010},
        {Parameter::HighPassSpare, 0, 0, 243},
        {Parameter::LowPassCode, 4, 0, 1025},
        {Parameter::LowPassCorner, 4, 0, 1026},
        {Parameter::LowPassSpare, 0, 0, 259},
        {Parameter::BandSpare, 0, 0, 273},
        {Parameter::BandFrequency, 4, 0, 1042},
        {Parameter::BandGain, 4, 9, 1079},
        {Parameter::BandQ, 4, 9, 1080},
        {Parameter::BandQ, 5, 30, 1201 + 35 + 120},
        {Parameter::MainVolume, 0, 0, 22},
        {Parameter::MainVolume, 0, 2, 28},
        {Parameter::MainVolume, 0, 5, 25},
        {Parameter::GlobalSpare, 0, 1, 84},
        // out of range
        {Parameter::Mute, 6, 0, -1},
        {Parameter::Mute, -1, 0, -1},
        {Parameter::Mute, 0, 1, -1},
        {Parameter::BandGain, 0, 31, -1},
        {Parameter::MainVolume, 0, 6, -1},
        {Parameter::NoiseGate, 1, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParameterRegister(c.parameter, c.slot, c.index), c.reg)
            << LayoutOf(c.parameter).name << " " << c.slot << "/" << c.index;

    const std::pair<int, int> named[] = {{REG_PROBE, 0},        {REG_CURRENT_MODE, 1504}, {REG_MODE_COMMAND, 1505},
                                         {REG_KEEPALIVE, 1506}, {REG_INPUT_SOURCE, 1496}, {REG_NOISE_GATE, 1507}};
    for (auto [reg, expected] : named)
        EXPECT_EQ(reg, expected);
}

// Every register of every parameter lies in the image, is claimed once, and leads back to its
// parameter, slot and index.
TEST(RegisterLayout, EveryRegisterHasOnePlace)
{
    // The set drops repeats and the counter does not, so a register claimed twice leaves the set
    // smaller than the count.
    std::set<int> claimed;
    size_t registers = 0;
    for (const RegisterParameter &p : REGISTER_LAYOUT) {
        for (int slot = 0; slot < p.Slots(); ++slot) {
            // Indexes() includes the room kept beyond the indexes in use, so idle band groups must
            // have their own registers too.
            for (int index = 0; index < p.Indexes(); ++index) {
                const int reg = p.Register(slot, index);
                SCOPED_TRACE(testing::Message() << p.name << " " << slot << "/" << index << " reg " << reg);
                ASSERT_GE(reg, 0);
                ASSERT_LT(reg, REGISTER_COUNT);
                claimed.insert(reg);
                ++registers;
                const auto place = PlaceOfRegister(reg);
                // Asserted rather than expected, because the lines below read through place; an
                // empty result has to end the test here.
                ASSERT_TRUE(place);
                EXPECT_EQ(place->parameter, p.parameter);
                EXPECT_EQ(place->slot, slot);
                EXPECT_EQ(place->index, index);
            }
        }
    }
    EXPECT_EQ(claimed.size(), registers) << "two parameters claim one register";
    // Starts one before the first register and ends one past the last, so both ends must give an
    // empty result, as must every gap in between.
    for (int reg = -1; reg <= REGISTER_COUNT; ++reg)
        EXPECT_EQ(PlaceOfRegister(reg).has_value(), claimed.count(reg) == 1) << reg;
    // Registers in the gaps: 26 and 27 lie between main volume registers, 207 follows the last
    // limiter threshold at 171 + 5 * 7 = 206, and 244 and 260 follow the crossover spares at 243
    // and 259.
    for (int reg : {26, 27, 1512, 207, 241 + 3, 241 + 19})
        EXPECT_FALSE(PlaceOfRegister(reg)) << reg;
}

// The factory value of every index in use lies in the parameter's range, and the range's ends
// fit the register's 16 bits.
TEST(RegisterLayout, FactoryValuesWithinRange)
{
    auto inWord = [](int value) { return value >= 0 && value <= 0xFFFF; };
    for (const RegisterParameter &p : REGISTER_LAYOUT) {
        SCOPED_TRACE(std::string(p.name));
        EXPECT_LE(p.minimum, p.maximum);
        EXPECT_TRUE(inWord(EncodeValue(p.encoding, p.minimum)));
        EXPECT_TRUE(inWord(EncodeValue(p.encoding, p.maximum)));
        // A per-index factory list needs one entry for each index in use, because the loop below
        // reads it at every one of them. Without a list, the single factory value serves all
        // indexes.
        EXPECT_TRUE(p.factoryPerIndex.empty() || int(p.factoryPerIndex.size()) == p.IndexesInUse());
        for (int index = 0; index < p.IndexesInUse(); ++index) {
            const double value = p.factoryPerIndex.empty() ? p.factory : p.factoryPerIndex[size_t(index)];
            // Raw parameters skip the range check only; their factory value must still match its
            // encoding below.
            if (p.encoding != Encoding::Raw) {
                EXPECT_GE(value, p.minimum) << index;
                EXPECT_LE(value, p.maximum) << index;
            }
            EXPECT_EQ(FactoryValue(p, index), EncodeValue(p.encoding, value));
        }
        for (int index = p.IndexesInUse(); index < p.Indexes(); ++index)
            EXPECT_EQ(FactoryValue(p, index), 0) << "room the device leaves holds 0";
    }

    // Read through the encodings, 33268 is 32768 + 500 for 50.0 Hz, 500 is a gain of 0 dB, 119 a Q
    // of 1.19 and 560 a threshold of +6 dB. Register 310 is the frequency of band 9, 241 + 33 + 9
    // * 4. Registers 313 and 314 begin band group 10, which is not in use and so holds 0.
    const std::pair<int, int> factory[] = {
        {0, 0x0FFF}, {22, 600},  {29, 600},    {26, 0},   {14, 0},      {48, 600}, {124, 0},     {169, 100},
        {170, 4},    {171, 560}, {168, 0},     {241, 64}, {242, 32958}, {257, 65}, {258, 20600}, {274, 33268},
        {275, 500},  {276, 119}, {310, 16000}, {313, 0},  {314, 0},     {1504, 1}, {1496, 0},    {1507, 0},
    };
    for (auto [reg, value] : factory)
        EXPECT_EQ(FactoryRegisterValue(reg), value) << reg;
}

TEST(SceneList, HoldsTheTuningOfAllOutputsOnce)
{
    const std::vector<int> &list = SceneRegisters();
    // 50 global registers, then for each of 6 outputs 4 crossover registers and 31 * 3 band
    // registers: 50 + 6 * 97 = 632.
    EXPECT_EQ(list.size(), 632u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // is_sorted accepts equal neighbours, so this comparison is what rules out a register listed
    // twice.
    EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
    const std::set<int> regs(list.begin(), list.end());
    for (int block : {241, 433, 625, 817, 1009, 1201}) {
        // Crossover codes and corners, and the first and last equaliser groups.
        for (int offset : {0, 1, 16, 17, 33, 34, 35, 153, 154, 155})
            EXPECT_TRUE(regs.count(block + offset)) << block << "+" << offset;
        EXPECT_FALSE(regs.count(block + 32)) << "the first register of a band group is not written";
    }
    for (int reg : {14, 19, 22, 29, 48, 53, 124, 129})
        EXPECT_TRUE(regs.count(reg)) << reg;
    // 1504 to 1506 are the current mode, the mode command and the keepalive. They are not tuning,
    // so a scene must not carry them.
    for (int reg : {26, 27, 1504, 1505, 1506})
        EXPECT_FALSE(regs.count(reg)) << reg;

    // Exactly the registers the upload has always sent: 50 global ones, then per output the
    // crossover codes and corners and the frequency, gain and Q of all 31 band groups.
    std::vector<int> expected;
    // The first entry names std::pair because the element type is deduced from it; the bare braces
    // after it cannot supply one.
    for (auto [first, last] : {std::pair{14, 19},
                               {22, 25},
                               {28, 29},
                               {48, 53},
                               {83, 84},
                               {124, 129},
                               {168, 171},
                               {175, 178},
                               {182, 185},
                               {189, 192},
                               {196, 199},
                               {203, 206}})
        for (int reg = first; reg <= last; ++reg)
            expected.push_back(reg);
    for (int c = 0; c < 6; ++c) {
        for (int base : {241, 242, 257, 258})
            expected.push_back(base + 192 * c);
        // Idle groups are sent along with those in use. The first register of each group, 273 + 4
        // * k in the first output, is skipped, whereas limiter spares such as 168 are sent.
        for (int k = 0; k < 31; ++k)
            for (int base : {274, 275, 276})
                expected.push_back(base + 192 * c + 4 * k);
    }
    // The comparison below goes by position, so the expected list has to be ascending like the
    // scene list.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list, expected);
}

} // namespace
