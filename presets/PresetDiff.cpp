// Register sets compared in the user's terms; the values are written as the pages show them,
// locale-free, in English.
#include "presets/PresetDiff.h"

#include "device/RegisterLayout.h"
#include "device/ValueTables.h"
#include "presets/Language.h"
#include "presets/TextTable.h"

#include <algorithm>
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

struct Group {
    std::string key;
    std::string label;
    std::vector<int> registers;
    GroupText text;
};

std::string fixed(double value, int decimals)
{
    char text[64];
    // Adding 0.0 turns -0.0 into 0.0.
    const auto result = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string english(int row)
{
    return Text(row, LANG_ENGLISH);
}

// Frequencies as the value boxes show them: tenths below 100 Hz, whole hertz from there.
std::string hertz(double hz)
{
    return fixed(hz, hz < 100 ? 1 : 0) + " Hz";
}

std::string bandText(const GroupValues &v, bool)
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
std::string crossoverText(const GroupValues &v, bool lowPass, bool detailed)
{
    const double hz = DecodeFrequency(v[1]);
    const std::optional<FilterSetting> setting = DecodeFilterCode(v[0], lowPass);
    if (!setting)
        return "code " + std::to_string(v[0]) + " " + hertz(hz);
    const bool parked = lowPass ? hz >= FREQUENCY_STEPS[FREQUENCY_STEP_LAST] : hz <= FREQUENCY_STEPS[0];
    const bool off = setting->slope == SLOPE_OFF || parked;
    const std::string slope =
        setting->slope == SLOPE_OFF ? "OFF" : std::to_string(SLOPE_DB_PER_OCTAVE[size_t(setting->slope)]) + " dB/Oct";
    const std::string full = english(TXT_FIRST_FILTER_TYPE + setting->type) + " " + slope + " " + hertz(hz);
    if (!off)
        return full;
    return detailed ? "OFF (" + full + ")" : "OFF";
}

std::string decibels(double db)
{
    return db <= -60 ? "OFF" : fixed(db, 0) + " dB";
}

std::string levelText(const GroupValues &v, bool)
{
    const LevelPhase decoded = DecodeLevel(v[0]);
    return decibels(decoded.level) + ", phase " + (decoded.inverted ? "180°" : "0°");
}

std::string delayText(const GroupValues &v, bool)
{
    const int samples = DecodeDelaySamples(v[0]);
    return fixed(DelayMicroseconds(samples) / 1000.0, 3) + " ms (" + std::to_string(samples) +
           (samples == 1 ? " sample)" : " samples)");
}

std::string limiterText(const GroupValues &v, bool)
{
    const double attack = DecodeAttack(v[1]);
    const bool tenths = attack < 1 || attack != std::floor(attack);
    return "threshold " + fixed(DecodeThreshold(v[0]), 1) + " dBu, attack " + fixed(attack, tenths ? 1 : 0) +
           " ms, release " + std::string(RELEASE_TEXTS[size_t(DecodeRelease(v[2]))]);
}

std::string inputText(const GroupValues &v, bool)
{
    switch (v[0]) {
    case 0:
        return "none";
    case 1:
        return english(TXT_HIGH_LEVEL);
    case 2:
        return english(TXT_LOW_LEVEL);
    default:
        return std::to_string(v[0]);
    }
}

// "CH2 Front-Right": the number and name the channel strips show.
std::string channelName(int channel)
{
    return "CH" + std::to_string(channel + 1) + " " + english(TXT_FIRST_CHANNEL_NAME + channel);
}

// Every line with a name, in the order of the list.
const std::vector<Group> &groups()
{
    static const std::vector<Group> list = [] {
        using P = Parameter;
        std::vector<Group> all;
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            const int slot = SlotOfChannel(c);
            const std::string key = "ch" + std::to_string(c + 1) + ".";
            const std::string name = channelName(c) + " ";
            auto add = [&](std::string suffix, std::string label, std::vector<Parameter> parameters, int index,
                           GroupText text) {
                std::vector<int> registers;
                for (Parameter p : parameters)
                    registers.push_back(ParameterRegister(p, slot, index));
                all.push_back({key + suffix, name + label, std::move(registers), std::move(text)});
            };
            add("high_pass", "high-pass", {P::HighPassCode, P::HighPassCorner}, 0,
                [](const GroupValues &v, bool detailed) { return crossoverText(v, false, detailed); });
            add("low_pass", "low-pass", {P::LowPassCode, P::LowPassCorner}, 0,
                [](const GroupValues &v, bool detailed) { return crossoverText(v, true, detailed); });
            for (int b = 0; b < BAND_COUNT; ++b)
                add("band" + std::to_string(b + 1), "band " + std::to_string(b + 1),
                    {P::BandFrequency, P::BandGain, P::BandQ}, b, bandText);
            add("level_phase", "level and phase", {P::LevelPhase}, 0, levelText);
            add("mute", "mute", {P::Mute}, 0,
                [](const GroupValues &v, bool) { return std::string(DecodeMute(v[0]) ? "on" : "off"); });
            add("delay", "delay", {P::Delay}, 0, delayText);
            add("limiter", "limiter", {P::LimiterThreshold, P::LimiterAttack, P::LimiterRelease}, 0, limiterText);
        }
        all.push_back({"main_volume", "main volume",
                       std::vector<int>(MAIN_VOLUME_REGISTERS.begin(), MAIN_VOLUME_REGISTERS.end()),
                       [](const GroupValues &v, bool) { return decibels(DecodeMainVolume(v[0])); }});
        all.push_back({"noise_gate", "noise gate", {REG_NOISE_GATE}, [](const GroupValues &v, bool) {
                           return std::to_string(DecodeNoiseGate(v[0]));
                       }});
        all.push_back({"input_source", "input source", {REG_INPUT_SOURCE}, inputText});
        return all;
    }();
    return list;
}

std::optional<int> valueAt(std::span<const int32_t> values, int reg)
{
    if (reg < 0 || size_t(reg) >= values.size())
        return std::nullopt;
    return values[size_t(reg)];
}

std::string valueText(std::optional<int> value)
{
    return value ? std::to_string(*value) : "absent";
}

// "register 243 (CH1 Front-Left high-pass spare)": the number and what holds it.
std::string registerLabel(int reg)
{
    std::string label = "register " + std::to_string(reg);
    const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
    if (!place)
        return label;
    const RegisterParameter &parameter = LayoutOf(place->parameter);
    const std::string owner = parameter.PerOutput() ? channelName(ChannelOfSlot(place->slot)) + " " : "";
    return label + " (" + owner + std::string(parameter.name) + ")";
}

// The line of a group, if its registers differ.
std::optional<PresetDifference> groupDifference(const Group &group, std::span<const int32_t> before,
                                                std::span<const int32_t> after)
{
    std::vector<std::optional<int>> x, y;
    GroupValues a, b;
    bool differ = false, absentBefore = false, absentAfter = false;
    for (int reg : group.registers) {
        x.push_back(valueAt(before, reg));
        y.push_back(valueAt(after, reg));
        differ = differ || x.back() != y.back();
        absentBefore = absentBefore || !x.back();
        absentAfter = absentAfter || !y.back();
        a.push_back(x.back().value_or(0));
        b.push_back(y.back().value_or(0));
    }
    if (!differ)
        return std::nullopt;
    PresetDifference line{group.key, group.label, "absent", "absent"};
    auto texts = [&](bool detailed) {
        if (!absentBefore)
            line.before = group.text(a, detailed);
        if (!absentAfter)
            line.after = group.text(b, detailed);
    };
    texts(false);
    if (line.before == line.after)
        texts(true);
    if (line.before == line.after) {
        // Values the pages show alike (a register outside its range, copies of the main volume
        // that disagree): the registers that differ.
        std::string registersBefore, registersAfter;
        for (size_t i = 0; i < group.registers.size(); ++i) {
            if (x[i] == y[i])
                continue;
            const std::string separator = registersBefore.empty() ? " (" : ", ";
            const std::string reg = "register " + std::to_string(group.registers[i]) + " = ";
            registersBefore += separator + reg + valueText(x[i]);
            registersAfter += separator + reg + valueText(y[i]);
        }
        line.before += registersBefore + ")";
        line.after += registersAfter + ")";
    }
    return line;
}

} // namespace

std::vector<PresetDifference> DiffRegisterValues(std::span<const int32_t> before, std::span<const int32_t> after)
{
    std::vector<PresetDifference> lines;
    const size_t end = std::max({before.size(), after.size(), size_t(REGISTER_COUNT)});
    std::vector<bool> named(end, false);
    for (const Group &group : groups()) {
        for (int reg : group.registers)
            named[size_t(reg)] = true;
        if (std::optional<PresetDifference> line = groupDifference(group, before, after))
            lines.push_back(std::move(*line));
    }
    for (int reg = 0; size_t(reg) < end; ++reg) {
        const std::optional<int> x = valueAt(before, reg), y = valueAt(after, reg);
        if (named[size_t(reg)] || x == y)
            continue;
        lines.push_back({"register." + std::to_string(reg), registerLabel(reg), valueText(x), valueText(y)});
    }
    return lines;
}
