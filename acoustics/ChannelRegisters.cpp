/*
 * Converts one output's filters between raw register integers and decoded settings. Both
 * directions turn the channel into a slot, then look up a register number from parameter, slot and
 * band index. Reading decodes frequency, gain and Q before clamping them, while crossover codes
 * pass through as raw integers.
 */
#include "acoustics/ChannelRegisters.h"

#include "device/RegisterLayout.h"

#include <algorithm>

namespace {

int registerValue(std::span<const int32_t> values, Parameter parameter, int slot, int index = 0)
{
    const int reg = ParameterRegister(parameter, slot, index);
    // This raw 0 is not a final setting: frequency() and the band reads still decode and clamp it.
    if (reg < 0)
        return 0;
    // The sign check must come first, since a negative number cast to size_t would look like a
    // register beyond the end. With 10 values, register 9 is read from the set and register 10
    // from the factory values.
    return static_cast<size_t>(reg) < values.size() ? values[static_cast<size_t>(reg)] : FactoryRegisterValue(reg);
}

double held(Parameter parameter, double value)
{
    // The limits apply to decoded values, so clamping has to follow decoding.
    return std::clamp(value, LayoutOf(parameter).minimum, LayoutOf(parameter).maximum);
}

double frequency(std::span<const int32_t> values, Parameter parameter, int slot, int index = 0)
{
    return held(parameter, DecodeFrequency(registerValue(values, parameter, slot, index)));
}

void put(std::span<int32_t> values, Parameter parameter, int slot, int index, int value)
{
    const int reg = ParameterRegister(parameter, slot, index);
    if (reg >= 0 && static_cast<size_t>(reg) < values.size())
        values[static_cast<size_t>(reg)] = value;
}

} // namespace

ChannelFilters ChannelFiltersFromRegisters(std::span<const int32_t> values, int channel)
{
    ChannelFilters filters;
    const int slot = SlotOfChannel(channel);
    // A channel without a slot gets default-constructed filters, not factory values.
    if (slot < 0)
        return filters;
    filters.highPass = {registerValue(values, Parameter::HighPassCode, slot),
                        frequency(values, Parameter::HighPassCorner, slot)};
    filters.lowPass = {registerValue(values, Parameter::LowPassCode, slot),
                       frequency(values, Parameter::LowPassCorner, slot)};
    for (int b = 0; b < BAND_COUNT; ++b) {
        BandSetting &band = filters.bands[static_cast<size_t>(b)];
        band.frequency = frequency(values, Parameter::BandFrequency, slot, b);
        band.gain = held(Parameter::BandGain, DecodeGain(registerValue(values, Parameter::BandGain, slot, b)));
        band.q = held(Parameter::BandQ, DecodeQ(registerValue(values, Parameter::BandQ, slot, b)));
    }
    return filters;
}

void WriteBandRegisters(std::span<int32_t> values, int channel, const ChannelFilters &filters)
{
    const int slot = SlotOfChannel(channel);
    if (slot < 0)
        return;
    for (int b = 0; b < BAND_COUNT; ++b) {
        const BandSetting &band = filters.bands[static_cast<size_t>(b)];
        // Index b picks both the band and its registers, so the order of bands must match the
        // reader's.
        put(values, Parameter::BandFrequency, slot, b, EncodeFrequency(band.frequency));
        put(values, Parameter::BandGain, slot, b, EncodeGain(band.gain));
        put(values, Parameter::BandQ, slot, b, EncodeQ(band.q));
    }
}
