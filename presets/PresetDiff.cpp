// Register sets compared in the user's terms; the values are written as the pages show them,
// locale-free, in the language asked for.
#include "presets/PresetDiff.h"

#include "device/RegisterLayout.h"
#include "device/ValueTables.h"
#include "presets/Language.h"
#include "presets/TextTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Text table rows the crossover and input lists use.
constexpr int TXT_FIRST_FILTER_TYPE = 119; // "Butter", "Bessel", "Link", by filter type
constexpr int TXT_HIGH_LEVEL = 125;        // input source 1
constexpr int TXT_LOW_LEVEL = 126;         // input source 2

// The registers of one line, in the order its text reads them.
using GroupValues = std::vector<int>;
// The text of a line's values; detailed asks for everything the registers hold, for two sets
// whose plain texts agree.
using GroupText = std::function<std::string(const GroupValues &, bool detailed)>;

// One line of the comparison: registers that are read and worded together. The text function picks
// values by position, so the order of registers must match what it expects. The key is the same in
// every language, the label is not.
struct Group {
    std::string key;
    std::string label;
    std::vector<int> registers;
    GroupText text;
};

std::string fixed(double value, int decimals)
{
    // to_chars pays no heed to the locale, so the decimal mark is always a point.
    char text[64];
    // Adding 0.0 turns -0.0 into 0.0.
    const auto result = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

// Frequencies as the value boxes show them: tenths below 100 Hz, whole hertz from there.
std::string hertz(double hz)
{
    // The number of decimals is chosen before rounding, so 99.96 reads "100.0 Hz" while 100 reads
    // "100 Hz".
    return fixed(hz, hz < 100 ? 1 : 0) + " Hz";
}

// Expects frequency, gain and Q in that order. Registers that decode to 1000 Hz, 3 dB and 1.5 read
// "1000 Hz +3.0 dB Q 1.50"; a negative gain brings its own sign.
std::string bandText(const GroupValues &v)
{
    const double gain = DecodeGain(v[1]);
    const double q = DecodeQ(v[2]);
    return hertz(DecodeFrequency(v[0])) + " " + (gain > 0 ? "+" : "") + fixed(gain, 1) + " dB Q " +
           fixed(q, q < 10    ? 2
                    : q < 100 ? 1
                              : 0);
}

// Type, slope and corner; a filter whose slope is "OFF" or whose corner is parked at the end of
// the frequency table is off.
std::string crossoverText(const GroupValues &v, bool lowPass, bool detailed, int language)
{
    const double hz = DecodeFrequency(v[1]);
    const std::optional<FilterSetting> setting = DecodeFilterCode(v[0], lowPass);
    // A code that decodes to no filter is shown as its raw number beside the corner, so the change
    // can still be seen.
    if (!setting)
        return FormatRow(TXT_DIFF_CODE, language, v[0], hertz(hz).c_str());
    // Which end counts as parked depends on the side: the last table entry or above for a low
    // pass, the first or below for a high pass.
    const bool parked = lowPass ? hz >= FREQUENCY_STEPS[FREQUENCY_STEP_LAST] : hz <= FREQUENCY_STEPS[0];
    const bool off = setting->slope == SLOPE_OFF || parked;
    // "OFF" is settled before the table lookup, so the slope table is not indexed with SLOPE_OFF.
    const std::string slope =
        setting->slope == SLOPE_OFF ? "OFF" : std::to_string(SLOPE_DB_PER_OCTAVE[size_t(setting->slope)]) + " dB/Oct";
    const std::string full = Text(TXT_FIRST_FILTER_TYPE + setting->type, language) + (" " + slope + " ") + hertz(hz);
    if (!off)
        return full;
    // Two filters that are both off read the same in the plain form even if type, slope or corner
    // differ. The detailed form wraps the full text, so groupDifference can show what changed.
    return detailed ? FormatRow(TXT_DIFF_FILTER_OFF, language, full.c_str()) : Text(TXT_DIFF_OFF, language);
}

std::string decibels(double db, int language)
{
    // The bottom of the range reads as off: -60 gives the off text, -59 gives "-59 dB".
    return db <= -60 ? Text(TXT_DIFF_OFF, language) : fixed(db, 0) + " dB";
}

std::string levelText(const GroupValues &v, int language)
{
    // One register carries both level and polarity, so a change of either gives the same line.
    const LevelPhase decoded = DecodeLevel(v[0]);
    return FormatRow(TXT_DIFF_LEVEL_VALUE, language, decibels(decoded.level, language).c_str(),
                     decoded.inverted ? "180°" : "0°");
}

std::string delayText(const GroupValues &v, int language)
{
    const int samples = DecodeDelaySamples(v[0]);
    const std::string ms = fixed(DelayMicroseconds(samples) / 1000.0, 3);
    // A single sample has its own row, which is given only the milliseconds; the other row also
    // takes the count. The arguments must stay matched to the rows.
    return samples == 1 ? FormatRow(TXT_DIFF_DELAY_SAMPLE, language, ms.c_str())
                        : FormatRow(TXT_DIFF_DELAY_SAMPLES, language, ms.c_str(), samples);
}

std::string limiterText(const GroupValues &v, int language)
{
    const double attack = DecodeAttack(v[1]);
    // Whole attack times from 1 up drop the decimal: 20 reads "20", while 2.5 and 0.5 keep their
    // tenths.
    const bool tenths = attack < 1 || attack != std::floor(attack);
    // The temporary strings behind the c_str pointers live until the whole return expression is
    // done, so they outlast the FormatRow call.
    return FormatRow(TXT_DIFF_LIMITER_VALUE, language, fixed(DecodeThreshold(v[0]), 1).c_str(),
                     fixed(attack, tenths ? 1 : 0).c_str(),
                     std::string(RELEASE_TEXTS[size_t(DecodeRelease(v[2]))]).c_str());
}

std::string inputText(const GroupValues &v, int language)
{
    switch (v[0]) {
    case 0:
        return Text(TXT_DIFF_NO_INPUT, language);
    case 1:
        return Text(TXT_HIGH_LEVEL, language);
    case 2:
        return Text(TXT_LOW_LEVEL, language);
    default:
        // Any other source shows as its number, so two unlisted values still read differently.
        return std::to_string(v[0]);
    }
}

// "CH2 Front-Right": the number and name the channel strips show.
std::string channelName(int channel, int language)
{
    return "CH" + std::to_string(channel + 1) + " " + Text(TXT_FIRST_CHANNEL_NAME + channel, language);
}

// Every line with a name, in the order of the list, labelled and worded in one language.
std::vector<Group> groupsIn(int language)
{
    using P = Parameter;
    // Adapts a text function without a detailed form to GroupText. The function pointer and the
    // language are captured by value because the groups outlive this call; a reference to language
    // would dangle.
    const auto plain = [language](std::string (*text)(const GroupValues &, int)) {
        return [text, language](const GroupValues &v, bool) { return text(v, language); };
    };
    std::vector<Group> all;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        // Lines follow channel order, but registers are addressed by slot, so the channel is
        // translated here. registerLabel goes the other way.
        const int slot = SlotOfChannel(c);
        const std::string key = "ch" + std::to_string(c + 1) + ".";
        const std::string name = channelName(c, language) + " ";
        // Captures by reference, which holds only because it is used within this pass of the loop.
        // The text functions it stores are kept longer and must own what they capture.
        auto add = [&](std::string suffix, std::string label, std::vector<Parameter> parameters, int index,
                       GroupText text) {
            std::vector<int> registers;
            // Registers go in as the parameters are listed, and that order becomes v[0], v[1] and
            // so on in the text function.
            for (Parameter p : parameters)
                registers.push_back(ParameterRegister(p, slot, index));
            all.push_back({key + suffix, name + label, std::move(registers), std::move(text)});
        };
        add("high_pass", Text(TXT_DIFF_HIGH_PASS, language), {P::HighPassCode, P::HighPassCorner}, 0,
            [language](const GroupValues &v, bool detailed) { return crossoverText(v, false, detailed, language); });
        add("low_pass", Text(TXT_DIFF_LOW_PASS, language), {P::LowPassCode, P::LowPassCorner}, 0,
            [language](const GroupValues &v, bool detailed) { return crossoverText(v, true, detailed, language); });
        // The band index counts from 0 for the registers and from 1 in the key and label.
        for (int b = 0; b < BAND_COUNT; ++b)
            add("band" + std::to_string(b + 1), FormatRow(TXT_DIFF_BAND, language, b + 1),
                {P::BandFrequency, P::BandGain, P::BandQ}, b, [](const GroupValues &v, bool) { return bandText(v); });
        add("level_phase", Text(TXT_DIFF_LEVEL_PHASE, language), {P::LevelPhase}, 0, plain(levelText));
        add("mute", Text(TXT_DIFF_MUTE, language), {P::Mute}, 0, [language](const GroupValues &v, bool) {
            return std::string(Text(DecodeMute(v[0]) ? TXT_DIFF_ON : TXT_DIFF_NOT_ON, language));
        });
        add("delay", Text(TXT_DIFF_DELAY, language), {P::Delay}, 0, plain(delayText));
        add("limiter", Text(TXT_DIFF_LIMITER, language), {P::LimiterThreshold, P::LimiterAttack, P::LimiterRelease}, 0,
            plain(limiterText));
    }
    // The volume spans several registers but the text reads only the first. If only another one
    // differs, both sides read alike and groupDifference falls back to listing registers.
    all.push_back({"main_volume", Text(TXT_DIFF_MAIN_VOLUME, language),
                   std::vector<int>(MAIN_VOLUME_REGISTERS.begin(), MAIN_VOLUME_REGISTERS.end()),
                   [language](const GroupValues &v, bool) { return decibels(DecodeMainVolume(v[0]), language); }});
    all.push_back({"noise_gate", Text(TXT_DIFF_NOISE_GATE, language), {REG_NOISE_GATE}, [](const GroupValues &v, bool) {
                       return std::to_string(DecodeNoiseGate(v[0]));
                   }});
    all.push_back({"input_source", Text(TXT_DIFF_INPUT_SOURCE, language), {REG_INPUT_SOURCE}, plain(inputText)});
    return all;
}

const std::vector<Group> &groups(int language)
{
    // All three lists are built on the first call and then only read; the language guarantees that
    // this initialisation runs once even with several threads. Their order must follow the
    // language indexes 0, 1 and 2, and NormaliseLanguage keeps the index within the array.
    static const std::array<std::vector<Group>, 3> lists{groupsIn(LANG_SIMPLIFIED), groupsIn(LANG_TRADITIONAL),
                                                         groupsIn(LANG_ENGLISH)};
    return lists[size_t(NormaliseLanguage(language))];
}

std::optional<int> valueAt(std::span<const int32_t> values, int reg)
{
    // The two sets may differ in length; a register past the end of one is absent from it, which
    // is not the same as holding 0.
    if (reg < 0 || size_t(reg) >= values.size())
        return std::nullopt;
    return values[size_t(reg)];
}

std::string valueText(std::optional<int> value, int language)
{
    return value ? std::to_string(*value) : Text(TXT_DIFF_ABSENT, language);
}

// "register 243 (CH1 Front-Left high-pass spare)": the number and what holds it, by the
// register table's name.
std::string registerLabel(int reg, int language)
{
    std::string label = FormatRow(TXT_DIFF_REGISTER, language, reg);
    const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
    // A register the layout does not place keeps the bare number as its label.
    if (!place)
        return label;
    const RegisterParameter &parameter = LayoutOf(place->parameter);
    // Only a parameter that exists per output has a channel to name; for the others the slot is
    // not used.
    const std::string owner = parameter.PerOutput() ? channelName(ChannelOfSlot(place->slot), language) + " " : "";
    return label + " (" + owner + std::string(parameter.name) + ")";
}

// The line of a group, if its registers differ.
std::optional<PresetDifference> groupDifference(const Group &group, std::span<const int32_t> before,
                                                std::span<const int32_t> after, int language)
{
    // x and y remember which registers are absent. a and b put 0 in their place so that the text
    // functions can index every position; a side with a gap is never worded from them.
    std::vector<std::optional<int>> x, y;
    GroupValues a, b;
    bool differ = false, absentBefore = false, absentAfter = false;
    for (int reg : group.registers) {
        x.push_back(valueAt(before, reg));
        y.push_back(valueAt(after, reg));
        // Comparing optionals makes absent differ from 0, and absent equal to absent.
        differ = differ || x.back() != y.back();
        absentBefore = absentBefore || !x.back();
        absentAfter = absentAfter || !y.back();
        a.push_back(x.back().value_or(0));
        b.push_back(y.back().value_or(0));
    }
    if (!differ)
        return std::nullopt;
    const std::string absent = Text(TXT_DIFF_ABSENT, language);
    // Both sides start as absent and are overwritten only when that side holds every register of
    // the group.
    PresetDifference line{group.key, group.label, absent, absent};
    auto texts = [&](bool detailed) {
        if (!absentBefore)
            line.before = group.text(a, detailed);
        if (!absentAfter)
            line.after = group.text(b, detailed);
    };
    texts(false);
    // The second wording is tried only when the plain one hides the change, for example two
    // switched-off filters with different corners.
    if (line.before == line.after)
        texts(true);
    // Also reached when both sets lack part of the group, since both sides then still read as
    // absent.
    if (line.before == line.after) {
        // Values the pages show alike (a register outside its range, copies of the main volume
        // that disagree): the registers that differ.
        std::string registersBefore, registersAfter;
        // At least one register differs at this point, so the opening bracket is always written
        // and the closing one after the loop has its partner. Registers 10 and 11 going from 1 and
        // 2 to 3 and 4 add both pairs to each side.
        for (size_t i = 0; i < group.registers.size(); ++i) {
            if (x[i] == y[i])
                continue;
            // Taken before either string grows; both grow together, so one test serves the two.
            const std::string separator = registersBefore.empty() ? " (" : ", ";
            const std::string reg = FormatRow(TXT_DIFF_REGISTER, language, group.registers[i]) + " = ";
            registersBefore += separator + reg + valueText(x[i], language);
            registersAfter += separator + reg + valueText(y[i], language);
        }
        line.before += registersBefore + ")";
        line.after += registersAfter + ")";
    }
    return line;
}

} // namespace

// Lists the named groups first, in their fixed order, then every remaining register that differs,
// by number. Equal sets give an empty list.
std::vector<PresetDifference> DiffRegisterValues(std::span<const int32_t> before, std::span<const int32_t> after,
                                                 int language)
{
    std::vector<PresetDifference> lines;
    // REGISTER_COUNT is included so that the marks have room for the groups' registers even when
    // both sets are short or empty.
    const size_t end = std::max({before.size(), after.size(), size_t(REGISTER_COUNT)});
    std::vector<bool> named(end, false);
    for (const Group &group : groups(language)) {
        // Marked whether or not the group differs: groupDifference already answers for all its
        // registers, and none of them may appear again below.
        for (int reg : group.registers)
            named[size_t(reg)] = true;
        if (std::optional<PresetDifference> line = groupDifference(group, before, after, language))
            lines.push_back(std::move(*line));
    }
    for (int reg = 0; size_t(reg) < end; ++reg) {
        // A number past the end of both sets is absent twice, compares equal and is skipped. One
        // held by a single set is listed with the absent text on the other side.
        const std::optional<int> x = valueAt(before, reg), y = valueAt(after, reg);
        if (named[size_t(reg)] || x == y)
            continue;
        lines.push_back({"register." + std::to_string(reg), registerLabel(reg, language), valueText(x, language),
                         valueText(y, language)});
    }
    return lines;
}
