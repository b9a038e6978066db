// Register sets for the preset tests: the factory set, and one with a band and a crossover tuned.
#pragma once

#include "device/RegisterLayout.h"

#include <array>
#include <cstdint>

using RegisterValues = std::array<int32_t, REGISTER_COUNT>;

inline RegisterValues factoryValues()
{
    RegisterValues values;
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        values[size_t(reg)] = FactoryRegisterValue(reg);
    return values;
}

// CH2 band 5 at 721 Hz +7.2 dB, CH5's high-pass Butterworth 12 dB/Oct at 80.3 Hz.
inline RegisterValues tunedValues()
{
    RegisterValues values = factoryValues();
    const int front = SlotOfChannel(1), bass = SlotOfChannel(4);
    values[size_t(ParameterRegister(Parameter::BandFrequency, front, 4))] = EncodeFrequency(721);
    values[size_t(ParameterRegister(Parameter::BandGain, front, 4))] = EncodeGain(7.2);
    values[size_t(ParameterRegister(Parameter::HighPassCode, bass))] = EncodeFilterCode(FILTER_BUTTERWORTH, 1, false);
    values[size_t(ParameterRegister(Parameter::HighPassCorner, bass))] = EncodeFrequency(80.3);
    return values;
}
