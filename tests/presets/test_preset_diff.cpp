// The differences between two register sets, in the user's terms.
#include "presets/PresetDiff.h"

#include "PresetValues.h"
#include "device/RegisterLayout.h"
#include "presets/Language.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Values = RegisterValues;

// The register of a parameter for a channel index (not a slot).
size_t at(Parameter parameter, int channel, int index = 0)
{
    // Channel indexes count from 0 while the texts count from 1, so at(P::BandGain, 1, 4) is the
    // gain of the line keyed ch2.band5. SlotOfChannel turns the channel into the slot that
    // ParameterRegister takes; passing the channel directly would address by the wrong kind of
    // number.
    return size_t(ParameterRegister(parameter, SlotOfChannel(channel), index));
}

std::string registerNumber(Parameter parameter, int channel, int index = 0)
{
    // Expected keys and labels are built from the layout, so the tables need no hard-coded
    // register number for such a case.
    return std::to_string(at(parameter, channel, index));
}

TEST(PresetDiff, EqualSetsHaveNoDifferences)
{
    const Values values = tunedValues();
    EXPECT_TRUE(DiffRegisterValues(values, values).empty());
    // A register missing from both sets is no difference, although one missing from a single set
    // is reported as "absent".
    EXPECT_TRUE(DiffRegisterValues({}, {}).empty());
}

// One setting changed at a time gives exactly one line, named as the pages name it.
TEST(PresetDiff, OneChangedSettingGivesOneNamedLine)
{
    using P = Parameter;
    // One register out of the main volume's set. Changing it alone makes the copies disagree, and
    // the expected text then has to name this register.
    const std::string mainVolumeCopy = std::to_string(MAIN_VOLUME_REGISTERS[4]);
    // An index past the bands in use. No band line covers it, so the difference is expected under
    // the plain register key, with the channel and parameter only in the label.
    const std::string unusedBand = registerNumber(P::BandFrequency, 0, BAND_COUNT + 2);
    // How tunedValues() reads for the limiter of the first channel. Three cases share it, each
    // changing one of its three parts while the other two must stay as they are here.
    const std::string limiter = "threshold 6.0 dBu, attack 10 ms, release Atk*4";
    // Each case edits a copy of tunedValues() and states the complete line expected, in the order
    // key, label, before, after. The before texts describe tunedValues(), so a change there has to
    // be followed here.
    struct Case {
        const char *what;
        std::function<void(Values &)> change;
        // Normally the short texts are enough, such as "OFF" against "Butter 12 dB/Oct 80.3 Hz".
        // Where both sides would read the same, more detail is expected: a corner moved on a
        // filter that is off gives "OFF (Butter OFF 20600 Hz)" against "OFF (Butter OFF 5000 Hz)",
        // and a single main volume copy gives its register with 600 against 590.
        PresetDifference line;
    } cases[] = {
        {"band gain",
         [](Values &v) { v[at(P::BandGain, 1, 4)] = EncodeGain(3); },
         {"ch2.band5", "CH2 Front-Right band 5", "721 Hz +7.2 dB Q 1.19", "721 Hz +3.0 dB Q 1.19"}},
        {"negative band gain",
         [](Values &v) { v[at(P::BandGain, 0, 0)] = EncodeGain(-12.5); },
         {"ch1.band1", "CH1 Front-Left band 1", "50.0 Hz 0.0 dB Q 1.19", "50.0 Hz -12.5 dB Q 1.19"}},
        {"band frequency",
         [](Values &v) { v[at(P::BandFrequency, 1, 4)] = EncodeFrequency(630); },
         {"ch2.band5", "CH2 Front-Right band 5", "721 Hz +7.2 dB Q 1.19", "630 Hz +7.2 dB Q 1.19"}},
        {"band Q",
         [](Values &v) { v[at(P::BandQ, 1, 4)] = EncodeQ(2); },
         {"ch2.band5", "CH2 Front-Right band 5", "721 Hz +7.2 dB Q 1.19", "721 Hz +7.2 dB Q 2.00"}},
        {"a whole band",
         [](Values &v) {
             // Frequency, gain and Q are three registers but one setting, so three changes must
             // still be merged into one line.
             v[at(P::BandFrequency, 1, 4)] = EncodeFrequency(630);
             v[at(P::BandGain, 1, 4)] = EncodeGain(3);
             v[at(P::BandQ, 1, 4)] = EncodeQ(2);
         },
         {"ch2.band5", "CH2 Front-Right band 5", "721 Hz +7.2 dB Q 1.19", "630 Hz +3.0 dB Q 2.00"}},
        {"crossover switched off",
         [](Values &v) { v[at(P::HighPassCode, 4)] = EncodeFilterCode(FILTER_BUTTERWORTH, SLOPE_OFF, false); },
         {"ch5.high_pass", "CH5 Left_Bass high-pass", "Butter 12 dB/Oct 80.3 Hz", "OFF"}},
        {"crossover type",
         [](Values &v) { v[at(P::HighPassCode, 4)] = EncodeFilterCode(FILTER_LINKWITZ, 1, false); },
         {"ch5.high_pass", "CH5 Left_Bass high-pass", "Butter 12 dB/Oct 80.3 Hz", "Link 12 dB/Oct 80.3 Hz"}},
        {"crossover slope",
         [](Values &v) { v[at(P::HighPassCode, 4)] = EncodeFilterCode(FILTER_BUTTERWORTH, 3, false); },
         {"ch5.high_pass", "CH5 Left_Bass high-pass", "Butter 12 dB/Oct 80.3 Hz", "Butter 24 dB/Oct 80.3 Hz"}},
        {"crossover corner",
         [](Values &v) { v[at(P::HighPassCorner, 4)] = EncodeFrequency(125); },
         {"ch5.high_pass", "CH5 Left_Bass high-pass", "Butter 12 dB/Oct 80.3 Hz", "Butter 12 dB/Oct 125 Hz"}},
        {"crossover corner parked",
         [](Values &v) { v[at(P::HighPassCorner, 4)] = EncodeFrequency(19); },
         {"ch5.high_pass", "CH5 Left_Bass high-pass", "Butter 12 dB/Oct 80.3 Hz", "OFF"}},
        {"low-pass switched on",
         [](Values &v) {
             // The slope argument is a code, not decibels: 3 reads as 24 dB/Oct here and 1 as 12
             // dB/Oct above. The last argument is true for this low-pass and false in the
             // high-pass cases.
             v[at(P::LowPassCode, 5)] = EncodeFilterCode(FILTER_BESSEL, 3, true);
             v[at(P::LowPassCorner, 5)] = EncodeFrequency(8000);
         },
         {"ch6.low_pass", "CH6 Right_Bass low-pass", "OFF", "Bessel 24 dB/Oct 8000 Hz"}},
        {"corner of a filter that is off",
         [](Values &v) { v[at(P::LowPassCorner, 2)] = EncodeFrequency(5000); },
         {"ch3.low_pass", "CH3 Rear-Left low-pass", "OFF (Butter OFF 20600 Hz)", "OFF (Butter OFF 5000 Hz)"}},
        {"level",
         [](Values &v) { v[at(P::LevelPhase, 2)] = EncodeLevel(-6, false); },
         {"ch3.level_phase", "CH3 Rear-Left level and phase", "0 dB, phase 0°", "-6 dB, phase 0°"}},
        {"level off",
         [](Values &v) { v[at(P::LevelPhase, 2)] = EncodeLevel(-60, false); },
         {"ch3.level_phase", "CH3 Rear-Left level and phase", "0 dB, phase 0°", "OFF, phase 0°"}},
        {"phase",
         [](Values &v) { v[at(P::LevelPhase, 2)] = EncodeLevel(0, true); },
         {"ch3.level_phase", "CH3 Rear-Left level and phase", "0 dB, phase 0°", "0 dB, phase 180°"}},
        {"mute",
         [](Values &v) { v[at(P::Mute, 3)] = EncodeMute(true); },
         {"ch4.mute", "CH4 Rear-Right mute", "off", "on"}},
        {"delay",
         [](Values &v) { v[at(P::Delay, 5)] = DelayMicroseconds(48); },
         {"ch6.delay", "CH6 Right_Bass delay", "0.000 ms (0 samples)", "1.000 ms (48 samples)"}},
        {"delay of one sample",
         [](Values &v) { v[at(P::Delay, 5)] = DelayMicroseconds(1); },
         {"ch6.delay", "CH6 Right_Bass delay", "0.000 ms (0 samples)", "0.021 ms (1 sample)"}},
        {"limiter threshold",
         [](Values &v) { v[at(P::LimiterThreshold, 0)] = EncodeThreshold(-10); },
         {"ch1.limiter", "CH1 Front-Left limiter", limiter, "threshold -10.0 dBu, attack 10 ms, release Atk*4"}},
        {"limiter attack",
         [](Values &v) { v[at(P::LimiterAttack, 0)] = EncodeAttack(0.5); },
         {"ch1.limiter", "CH1 Front-Left limiter", limiter, "threshold 6.0 dBu, attack 0.5 ms, release Atk*4"}},
        {"limiter release",
         [](Values &v) { v[at(P::LimiterRelease, 0)] = EncodeRelease(5); },
         {"ch1.limiter", "CH1 Front-Left limiter", limiter, "threshold 6.0 dBu, attack 10 ms, release Atk*32"}},
        {"main volume",
         [](Values &v) {
             // All copies have to move together for the line to read "0 dB" to "-10 dB". With only
             // one changed, the volume still reads 0 dB on both sides and the stored numbers are
             // shown instead, as in the next case.
             for (int reg : MAIN_VOLUME_REGISTERS)
                 v[size_t(reg)] = EncodeMainVolume(-10);
         },
         {"main_volume", "main volume", "0 dB", "-10 dB"}},
        {"a copy of the main volume that disagrees",
         [](Values &v) { v[size_t(MAIN_VOLUME_REGISTERS[4])] = EncodeMainVolume(-10); },
         {"main_volume", "main volume", "0 dB (register " + mainVolumeCopy + " = 600)",
          "0 dB (register " + mainVolumeCopy + " = 590)"}},
        {"noise gate",
         [](Values &v) { v[size_t(REG_NOISE_GATE)] = EncodeNoiseGate(3); },
         {"noise_gate", "noise gate", "0", "3"}},
        {"input source",
         [](Values &v) { v[size_t(REG_INPUT_SOURCE)] = 2; },
         {"input_source", "input source", "none", "Low Level"}},
        {"a spare of the device",
         [](Values &v) { v[size_t(DeviceRegister(P::GlobalSpare))] = 7; },
         {"register.83", "register 83 (global spare)", "0", "7"}},
        {"an unused band group",
         [](Values &v) { v[at(P::BandFrequency, 0, BAND_COUNT + 2)] = 1000; },
         {"register." + unusedBand, "register " + unusedBand + " (CH1 Front-Left band frequency)", "0", "1000"}},
        {"a register no parameter holds", [](Values &v) { v[1] = 5; }, {"register.1", "register 1", "0", "5"}},
    };
    const Values before = tunedValues();
    for (const Case &c : cases) {
        // A fresh copy for each case; otherwise earlier edits would pile up and the second case
        // would already give more than one line.
        Values after = before;
        c.change(after);
        const std::vector<PresetDifference> lines = DiffRegisterValues(before, after);
        // Stops the test here when the count is wrong, since the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], c.line) << c.what << ": " << lines[0].label << ": " << lines[0].before << " → "
                                    << lines[0].after;
        // Back again: the texts swap.
        const std::vector<PresetDifference> back = DiffRegisterValues(after, before);
        ASSERT_EQ(back.size(), 1u) << c.what;
        // With the sets exchanged, the old "after" text must come out as "before". This catches a
        // text that depends on which side its set is on.
        EXPECT_EQ(back[0].before, c.line.after) << c.what;
    }
}

// The console lists the differences in the user's language: labels and values come from the
// text table, numbers and units stay as the pages show them, and the keys do not change.
TEST(PresetDiff, LinesAreInTheLanguageAskedFor)
{
    using P = Parameter;
    // There is no description field here; failures are identified by the key or the label of the
    // line.
    struct Case {
        int language;
        std::function<void(Values &)> change;
        // Only the label and the two value texts are translated. The key is written as in the
        // English table, which the loop checks against a call without a language.
        PresetDifference line;
    } cases[] = {
        {LANG_SIMPLIFIED,
         [](Values &v) { v[at(P::BandGain, 1, 4)] = EncodeGain(3); },
         {"ch2.band5", "CH2 前右 第5段", "721 Hz +7.2 dB Q 1.19", "721 Hz +3.0 dB Q 1.19"}},
        {LANG_SIMPLIFIED,
         [](Values &v) { v[at(P::HighPassCode, 4)] = EncodeFilterCode(FILTER_BUTTERWORTH, SLOPE_OFF, false); },
         {"ch5.high_pass", "CH5 左低 高通", "巴特沃斯 12 dB/Oct 80.3 Hz", "关闭"}},
        {LANG_TRADITIONAL,
         [](Values &v) { v[at(P::LowPassCorner, 2)] = EncodeFrequency(5000); },
         {"ch3.low_pass", "CH3 後左 低通", "關閉 (巴特沃斯 OFF 20600 Hz)", "關閉 (巴特沃斯 OFF 5000 Hz)"}},
        {LANG_SIMPLIFIED,
         [](Values &v) { v[at(P::LevelPhase, 2)] = EncodeLevel(-60, true); },
         {"ch3.level_phase", "CH3 后左 电平和相位", "0 dB，相位 0°", "关闭，相位 180°"}},
        {LANG_TRADITIONAL,
         [](Values &v) { v[at(P::Mute, 3)] = EncodeMute(true); },
         {"ch4.mute", "CH4 後右 靜音", "關", "開"}},
        {LANG_SIMPLIFIED,
         [](Values &v) { v[at(P::Delay, 5)] = DelayMicroseconds(48); },
         {"ch6.delay", "CH6 右低 延时", "0.000 毫秒 (0 个采样)", "1.000 毫秒 (48 个采样)"}},
        {LANG_SIMPLIFIED,
         [](Values &v) { v[at(P::LimiterThreshold, 0)] = EncodeThreshold(-10); },
         {"ch1.limiter", "CH1 前左 限幅器", "限幅电平 6.0 dBu，响应时间 10 毫秒，释放时间 Atk*4",
          "限幅电平 -10.0 dBu，响应时间 10 毫秒，释放时间 Atk*4"}},
        {LANG_TRADITIONAL,
         [](Values &v) { v[size_t(REG_INPUT_SOURCE)] = 1; },
         {"input_source", "輸入源", "無", "高電平"}},
        {LANG_SIMPLIFIED,
         [](Values &v) { v[size_t(MAIN_VOLUME_REGISTERS[4])] = EncodeMainVolume(-10); },
         {"main_volume", "主音量", "0 dB (寄存器 " + std::to_string(MAIN_VOLUME_REGISTERS[4]) + " = 600)",
          "0 dB (寄存器 " + std::to_string(MAIN_VOLUME_REGISTERS[4]) + " = 590)"}},
        {LANG_TRADITIONAL, [](Values &v) { v[1] = 5; }, {"register.1", "暫存器 1", "0", "5"}},
    };
    const Values before = tunedValues();
    for (const Case &c : cases) {
        Values after = before;
        c.change(after);
        const std::vector<PresetDifference> lines = DiffRegisterValues(before, after, c.language);
        ASSERT_EQ(lines.size(), 1u) << c.line.key;
        EXPECT_EQ(lines[0], c.line) << lines[0].label << ": " << lines[0].before << " → " << lines[0].after;
        // Using at(0) makes an empty result throw, which fails the test, instead of reading past
        // the end.
        EXPECT_EQ(DiffRegisterValues(before, after).at(0).key, c.line.key) << "the same key in English";
    }
    // Leaving out the language must mean English. Whole lists are compared, so the order of the
    // lines counts as well as their texts.
    EXPECT_EQ(DiffRegisterValues(before, factoryValues(), LANG_ENGLISH), DiffRegisterValues(before, factoryValues()));
}

// Nothing that differs is silent: any single register changed gives one line whose texts
// differ; every register of the scene that a page shows is part of a named line.
TEST(PresetDiff, EveryRegisterChangedAloneGivesOneLine)
{
    const Values before = tunedValues();
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        // Flipping a bit gives a different value whatever the register held: 600 becomes 601 with
        // the lowest bit and 33368 with bit 15. The first is the smallest change, which rounding
        // in a text could hide; the second is a large jump.
        for (int32_t value : {before[size_t(reg)] ^ 1, before[size_t(reg)] ^ 0x8000}) {
            Values after = before;
            after[size_t(reg)] = value;
            const std::vector<PresetDifference> lines = DiffRegisterValues(before, after);
            // Exactly one line also means that no register is reported twice, for example once by
            // its setting and once by its number.
            ASSERT_EQ(lines.size(), 1u) << "register " << reg << " = " << value;
            // A line whose two texts look alike would tell the user nothing, so the texts must
            // differ even where the displayed setting does not.
            EXPECT_NE(lines[0].before, lines[0].after) << "register " << reg << " = " << value;
        }
    }
    for (int reg : SceneRegisters()) {
        // The dereference relies on each scene register having a place in the layout.
        const RegisterPlace place = *PlaceOfRegister(reg);
        const bool spare = place.parameter == Parameter::LimiterSpare || place.parameter == Parameter::GlobalSpare;
        // Spares, and indexes beyond those in use, such as the unused band group in the first
        // table, appear on no page.
        const bool shown = !spare && place.index < LayoutOf(place.parameter).IndexesInUse();
        Values after = before;
        after[size_t(reg)] ^= 1;
        const std::string key = DiffRegisterValues(before, after).at(0).key;
        // Comparing the two conditions checks both directions: a shown register must not fall back
        // to the key "register.N", and one that is not shown must use exactly that key.
        EXPECT_EQ(key == "register." + std::to_string(reg), !shown) << "register " << reg << ": " << key;
    }
}

// A set that ends early (a file holding fewer registers) or holds more than the device has.
TEST(PresetDiff, RegistersASetDoesNotHoldReadAbsent)
{
    const Values full = tunedValues();
    // Drops only the last register, so a single line is expected.
    const std::vector<int32_t> shorter(full.begin(), full.end() - 1);
    std::vector<int32_t> longer(full.begin(), full.end());
    // The extra value lands at index REGISTER_COUNT, one past the device's last register.
    longer.push_back(5);

    const int last = REGISTER_COUNT - 1;
    // A missing register reads "absent" rather than 0, so it cannot be confused with a stored
    // zero.
    EXPECT_EQ(DiffRegisterValues(full, shorter),
              (std::vector<PresetDifference>{{"register." + std::to_string(last), "register " + std::to_string(last),
                                              std::to_string(full.back()), "absent"}}));
    // The same in the other direction: a register beyond the device is still reported, with
    // "absent" on the side that lacks it.
    EXPECT_EQ(DiffRegisterValues(full, longer),
              (std::vector<PresetDifference>{{"register." + std::to_string(REGISTER_COUNT),
                                              "register " + std::to_string(REGISTER_COUNT), "absent", "5"}}));
    // A named setting of which a set holds nothing.
    const std::vector<PresetDifference> lines = DiffRegisterValues(full, std::span(full).first(FILTER_BLOCK_FIRST));
    // The second set ends just before register FILTER_BLOCK_FIRST, so many settings may be
    // missing. Only the first line is checked, which also fixes that the first channel's high-pass
    // leads the list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].key, "ch1.high_pass");
    EXPECT_EQ(lines[0].after, "absent");
}

} // namespace
