// What the register table gives: the place of every register, factory values, the scene list.
#include "device/RegisterLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls visit(reg, slot, index) for every register of a parameter.
template <typename Visit>
void forEachRegister(const RegisterParameter &parameter, Visit visit)
{
    // Indexes() covers the whole room of the device, not only the indexes in use: band gain gives
    // 6 slots times 31 groups, 186 calls, although only the pages' bands are in use.
    for (int slot = 0; slot < parameter.Slots(); ++slot)
        for (int index = 0; index < parameter.Indexes(); ++index)
            visit(parameter.Register(slot, index), slot, index);
}

// The place of every register of the image, built once from the table.
const std::array<std::optional<RegisterPlace>, REGISTER_COUNT> &places()
{
    // Filled on the first call and kept for the life of the program. Registers that no row of the
    // table claims stay empty.
    static const auto table = [] {
        std::array<std::optional<RegisterPlace>, REGISTER_COUNT> out{};
        for (const RegisterParameter &parameter : REGISTER_LAYOUT) {
            forEachRegister(parameter, [&](int reg, int slot, int index) {
                if (reg >= 0 && reg < REGISTER_COUNT)
                    out[static_cast<size_t>(reg)] = RegisterPlace{parameter.parameter, slot, index};
            });
        }
        return out;
    }();
    return table;
}

} // namespace

std::optional<RegisterPlace> PlaceOfRegister(int reg)
{
    if (reg < 0 || reg >= REGISTER_COUNT)
        return std::nullopt;
    // Register 470 is 274 + 192 + 4, so it comes back as BandFrequency, slot 1, index 1.
    return places()[static_cast<size_t>(reg)];
}

int EncodeValue(Encoding encoding, double value)
{
    switch (encoding) {
    case Encoding::Raw:
    case Encoding::Release:
    case Encoding::FilterCode:
        // These values already are the register's number. Release takes the multiplier itself
        // here, not the list index that EncodeRelease expects.
        return static_cast<int>(std::trunc(value));
    case Encoding::Mute:
        return EncodeMute(value != 0);
    case Encoding::LevelPhase:
        return EncodeLevel(value, false);
    case Encoding::MainVolume:
        return EncodeMainVolume(value);
    case Encoding::Delay:
        return DelayMicroseconds(static_cast<int>(value));
    case Encoding::Frequency:
        return EncodeFrequency(value);
    case Encoding::Gain:
        return EncodeGain(value);
    case Encoding::Q:
        return EncodeQ(value);
    case Encoding::Threshold:
        return EncodeThreshold(value);
    case Encoding::Attack:
        return EncodeAttack(value);
    case Encoding::NoiseGate:
        return EncodeNoiseGate(static_cast<int>(value));
    }
    return 0;
}

int FactoryValue(const RegisterParameter &parameter, int index)
{
    // Unused indexes give a plain register 0, not an encoded zero: a band gain of 0 dB would be
    // 500.
    if (index < 0 || index >= parameter.IndexesInUse())
        return 0;
    const std::span<const double> values = parameter.factoryPerIndex;
    const double value = values.empty() ? parameter.factory : values[static_cast<size_t>(index)];
    return EncodeValue(parameter.encoding, value);
}

int FactoryRegisterValue(int reg)
{
    const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
    if (!place)
        return 0;
    // The slot plays no part, so all outputs share one set of factory values.
    return FactoryValue(LayoutOf(place->parameter), place->index);
}

bool HoldsSetting(int reg)
{
    const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
    if (!place)
        return false;
    // Only the excluded parameters are named, so one added to the table counts as a setting unless
    // it is listed here.
    switch (place->parameter) {
    case Parameter::Probe:
    case Parameter::CurrentMode:
    case Parameter::ModeCommand:
    case Parameter::Keepalive:
        return false;
    default:
        return true;
    }
}

const std::vector<int> &SceneRegisters()
{
    static const std::vector<int> list = [] {
        std::vector<int> regs;
        for (const RegisterParameter &parameter : REGISTER_LAYOUT) {
            // Unused band groups are included: frequency, gain and Q alone bring 3 · 186 = 558
            // registers.
            if (parameter.uploaded)
                forEachRegister(parameter, [&](int reg, int, int) { regs.push_back(reg); });
        }
        // The table runs parameter by parameter and the main volume's copies are not in numeric
        // order, so ascending order has to be made here.
        std::sort(regs.begin(), regs.end());
        return regs;
    }();
    return list;
}
