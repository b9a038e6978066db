// The differences between two register sets (two preset files, or the console's two A/B
// slots), in the user's terms: one line per equaliser band, crossover side, level and phase,
// mute, delay and limiter of an output, and per device setting; one plain line per register
// that no page shows.
#pragma once

#include "presets/Language.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PresetDifference {
    // Stable for scripts: "ch2.band5", "ch5.high_pass", "ch1.level_phase", "main_volume",
    // "register.83".
    std::string key;
    // "CH2 Front-Right band 5", "CH5 Left_Bass high-pass", "main volume", "register 83 (global spare)";
    // in the language asked for ("CH2 前右 第5段").
    std::string label;
    // The values as the pages show them: "721 Hz +7.2 dB Q 1.19", "OFF".
    std::string before;
    std::string after;

    bool operator==(const PresetDifference &) const = default;
};

// Every difference between two register sets indexed by register number (the values of a
// preset file, 0..65535 each), in a fixed order: the outputs CH1..CH6, then the device-wide
// settings, then single registers by number. A register one set does not hold (beyond its end)
// reads "absent". Two texts of a line always differ: where the shown values agree although the
// registers do not, the line adds what differs (the settings of a filter that is off, then the
// register values). Empty when the sets hold the same values. Labels and values are in the
// given language (0..2, as the text table takes it); the keys are the same in every language.
std::vector<PresetDifference> DiffRegisterValues(std::span<const int32_t> before, std::span<const int32_t> after,
                                                 int language = LANG_ENGLISH);
