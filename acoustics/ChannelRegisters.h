// One output's filters in a register set (a preset file's values, indexed by register) and
// back, for tools that work on preset files without the pages. C++ only.
#pragma once

#include "device/ChannelResponse.h"

#include <cstdint>
#include <span>

// The crossovers and bands of an output 0..5 ("CH1".."CH6") as the pages show them: values
// beyond a register's range are held to it. A register the set does not hold (beyond its end)
// reads its factory value.
ChannelFilters ChannelFiltersFromRegisters(std::span<const int32_t> values, int channel);
// Writes the frequency, gain and Q registers of the output's ten bands; nothing else. Registers
// beyond the set's end are left out.
void WriteBandRegisters(std::span<int32_t> values, int channel, const ChannelFilters &filters);
