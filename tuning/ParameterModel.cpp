// Channel order, register numbers, parameter rows, the window and parameter numbering and the
// link copy.
#include "tuning/ParameterModel.h"

#include "link/RegisterImage.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Channels and registers

ChannelRegisters RegistersOfChannel(int channel)
{
    ChannelRegisters r;
    const int s = SlotOfChannel(channel);
    if (s < 0)
        return r;
    r.slot = s;
    r.block = FILTER_BLOCK_FIRST + FILTER_BLOCK_SIZE * s;
    r.mute = 14 + s;
    r.level = 48 + s;
    r.delay = 124 + s;
    r.limiterAttack = 169 + 7 * s;
    r.limiterRelease = 170 + 7 * s;
    r.limiterThreshold = 171 + 7 * s;
    r.highPassCode = r.block;
    r.highPassCorner = r.block + 1;
    r.lowPassCode = r.block + 16;
    r.lowPassCorner = r.block + 17;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Parameter rows

int RowRegister(int row, int channel)
{
    const ChannelRegisters r = RegistersOfChannel(channel);
    if (r.slot < 0 || row < 0 || row >= ROW_COUNT)
        return -1;
    if (row < ROW_LEVEL)
        return r.block + 32 + row;
    switch (row) {
    case ROW_LEVEL:
        return r.level;
    case ROW_MUTE:
        return r.mute;
    case ROW_LOW_PASS_CORNER:
        return r.lowPassCorner;
    case ROW_LOW_PASS_CODE:
        return r.lowPassCode;
    case ROW_LOW_PASS_SPARE:
        return r.block + 18;
    case ROW_HIGH_PASS_CORNER:
        return r.highPassCorner;
    case ROW_HIGH_PASS_CODE:
        return r.highPassCode;
    case ROW_HIGH_PASS_SPARE:
        return r.block + 2;
    case ROW_DELAY:
        return r.delay;
    case ROW_LIMITER_THRESHOLD:
        return r.limiterThreshold;
    case ROW_LIMITER_ATTACK:
        return r.limiterAttack;
    case ROW_LIMITER_RELEASE:
        return r.limiterRelease;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Window and parameter numbers

namespace {

ParameterRegisters single(ParameterKind kind, int channel, int reg, int linkRow, int band = -1)
{
    ParameterRegisters target;
    target.kind = kind;
    target.channel = channel;
    target.band = band;
    target.linkRow = linkRow;
    target.count = 1;
    target.registers[0] = reg;
    return target;
}

std::optional<ParameterRegisters> stripTarget(int channel, int parameter)
{
    const ChannelRegisters r = RegistersOfChannel(channel);
    switch (parameter) {
    case STRIP_LEVEL:
    case STRIP_PHASE:
        return single(ParameterKind::LevelPhase, channel, r.level, ROW_LEVEL);
    case STRIP_MUTE:
        return single(ParameterKind::Mute, channel, r.mute, ROW_MUTE);
    }
    return std::nullopt;
}

std::optional<ParameterRegisters> equaliserTarget(int channel, int parameter)
{
    const ChannelRegisters r = RegistersOfChannel(channel);
    auto inBand = [parameter](int first) { return parameter >= first && parameter < first + BAND_COUNT; };
    if (inBand(EQ_BAND_FREQUENCY)) {
        const int b = parameter - EQ_BAND_FREQUENCY;
        return single(ParameterKind::BandFrequency, channel, r.BandFrequency(b), BandFrequencyRow(b), b);
    }
    if (inBand(EQ_BAND_Q)) {
        const int b = parameter - EQ_BAND_Q;
        return single(ParameterKind::BandQ, channel, r.BandQ(b), BandQRow(b), b);
    }
    if (inBand(EQ_BAND_GAIN)) {
        const int b = parameter - EQ_BAND_GAIN;
        return single(ParameterKind::BandGain, channel, r.BandGain(b), BandGainRow(b), b);
    }
    switch (parameter) {
    case EQ_HIGH_PASS_CORNER:
        return single(ParameterKind::HighPassCorner, channel, r.highPassCorner, ROW_HIGH_PASS_CORNER);
    case EQ_HIGH_PASS_CODE:
        return single(ParameterKind::HighPassCode, channel, r.highPassCode, ROW_HIGH_PASS_CODE);
    case EQ_LOW_PASS_CORNER:
        return single(ParameterKind::LowPassCorner, channel, r.lowPassCorner, ROW_LOW_PASS_CORNER);
    case EQ_LOW_PASS_CODE:
        return single(ParameterKind::LowPassCode, channel, r.lowPassCode, ROW_LOW_PASS_CODE);
    case EQ_LIMITER_THRESHOLD:
        return single(ParameterKind::LimiterThreshold, channel, r.limiterThreshold, ROW_LIMITER_THRESHOLD);
    case EQ_LIMITER_ATTACK:
        return single(ParameterKind::LimiterAttack, channel, r.limiterAttack, ROW_LIMITER_ATTACK);
    case EQ_LIMITER_RELEASE:
        return single(ParameterKind::LimiterRelease, channel, r.limiterRelease, ROW_LIMITER_RELEASE);
    }
    return std::nullopt;
}

std::optional<ParameterRegisters> delayTarget(int parameter)
{
    if (parameter >= DELAY_CHANNEL_FIRST && parameter < DELAY_CHANNEL_FIRST + CHANNEL_COUNT) {
        const int channel = parameter - DELAY_CHANNEL_FIRST;
        // Delays are never linked.
        return single(ParameterKind::Delay, channel, RegistersOfChannel(channel).delay, -1);
    }
    if (parameter == DELAY_MAIN_VOLUME) {
        ParameterRegisters target;
        target.kind = ParameterKind::MainVolume;
        target.count = static_cast<int>(MAIN_VOLUME_REGISTERS.size());
        target.registers = MAIN_VOLUME_REGISTERS;
        return target;
    }
    return std::nullopt;
}

ParameterAddress address(int window, int parameter, ParameterKind kind, int channel, int band = -1)
{
    return ParameterAddress{window, parameter, kind, channel, band};
}

} // namespace

std::optional<ParameterRegisters> ParameterTarget(int window, int parameter)
{
    if (window >= WINDOW_FIRST_STRIP && window < WINDOW_FIRST_STRIP + CHANNEL_COUNT)
        return stripTarget(window - WINDOW_FIRST_STRIP, parameter);
    if (window >= WINDOW_FIRST_EQUALISER && window < WINDOW_FIRST_EQUALISER + CHANNEL_COUNT)
        return equaliserTarget(window - WINDOW_FIRST_EQUALISER, parameter);
    if (window == WINDOW_DELAY)
        return delayTarget(parameter);
    return std::nullopt;
}

std::optional<ParameterAddress> LocateRegister(int reg)
{
    if (std::find(MAIN_VOLUME_REGISTERS.begin(), MAIN_VOLUME_REGISTERS.end(), reg) != MAIN_VOLUME_REGISTERS.end())
        return address(WINDOW_DELAY, DELAY_MAIN_VOLUME, ParameterKind::MainVolume, -1);
    if (reg >= 14 && reg < 14 + CHANNEL_COUNT) {
        const int c = ChannelOfSlot(reg - 14);
        return address(WINDOW_FIRST_STRIP + c, STRIP_MUTE, ParameterKind::Mute, c);
    }
    if (reg >= 48 && reg < 48 + CHANNEL_COUNT) {
        const int c = ChannelOfSlot(reg - 48);
        return address(WINDOW_FIRST_STRIP + c, STRIP_LEVEL, ParameterKind::LevelPhase, c);
    }
    if (reg >= 124 && reg < 124 + CHANNEL_COUNT) {
        const int c = ChannelOfSlot(reg - 124);
        return address(WINDOW_DELAY, DELAY_CHANNEL_FIRST + c, ParameterKind::Delay, c);
    }
    if (reg >= 169 && reg < 169 + 7 * CHANNEL_COUNT) {
        const int c = ChannelOfSlot((reg - 169) / 7);
        const int window = WINDOW_FIRST_EQUALISER + c;
        switch ((reg - 169) % 7) {
        case 0:
            return address(window, EQ_LIMITER_ATTACK, ParameterKind::LimiterAttack, c);
        case 1:
            return address(window, EQ_LIMITER_RELEASE, ParameterKind::LimiterRelease, c);
        case 2:
            return address(window, EQ_LIMITER_THRESHOLD, ParameterKind::LimiterThreshold, c);
        }
        return std::nullopt;
    }
    if (reg >= FILTER_BLOCK_FIRST && reg < FILTER_BLOCK_FIRST + FILTER_BLOCK_SIZE * CHANNEL_COUNT) {
        const int c = ChannelOfSlot((reg - FILTER_BLOCK_FIRST) / FILTER_BLOCK_SIZE);
        const int offset = (reg - FILTER_BLOCK_FIRST) % FILTER_BLOCK_SIZE;
        const int window = WINDOW_FIRST_EQUALISER + c;
        switch (offset) {
        case 0:
            return address(window, EQ_HIGH_PASS_CODE, ParameterKind::HighPassCode, c);
        case 1:
            return address(window, EQ_HIGH_PASS_CORNER, ParameterKind::HighPassCorner, c);
        case 16:
            return address(window, EQ_LOW_PASS_CODE, ParameterKind::LowPassCode, c);
        case 17:
            return address(window, EQ_LOW_PASS_CORNER, ParameterKind::LowPassCorner, c);
        }
        if (offset < 32 || offset >= 32 + 4 * BAND_COUNT)
            return std::nullopt;
        const int band = (offset - 32) / 4;
        switch ((offset - 32) % 4) {
        case 1:
            return address(window, EQ_BAND_FREQUENCY + band, ParameterKind::BandFrequency, c, band);
        case 2:
            return address(window, EQ_BAND_GAIN + band, ParameterKind::BandGain, c, band);
        case 3:
            return address(window, EQ_BAND_Q + band, ParameterKind::BandQ, c, band);
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Link groups

LinkPartners PartnersOf(int channel, const LinkGroups &groups)
{
    LinkPartners partners;
    auto add = [&partners](int c) { partners.channels[partners.count++] = c; };
    switch (channel) {
    case 0:
    case 1:
        if (groups.front || groups.all)
            add(1 - channel);
        if (groups.all) {
            add(2);
            add(3);
        }
        break;
    case 2:
    case 3:
        if (groups.rear || groups.all)
            add(5 - channel);
        if (groups.all) {
            add(0);
            add(1);
        }
        break;
    case 4:
    case 5:
        if (groups.bass)
            add(9 - channel);
        break;
    }
    return partners;
}

int LinkCopy(RegisterImage &image, int channel, int row, const LinkGroups &groups, bool initialised,
             const RegisterChanged &changed)
{
    if (!initialised || row == ROW_MUTE)
        return 0;
    const int source = RowRegister(row, channel);
    if (source < 0)
        return 0;
    const int32_t value = image.GetRegister(source);
    const LinkPartners partners = PartnersOf(channel, groups);
    int written = 0;
    for (int i = 0; i < partners.count; ++i) {
        const int target = RowRegister(row, partners.channels[i]);
        if (image.GetRegister(target) == value)
            continue;
        image.SetRegister(target, value, true);
        if (changed)
            changed(target);
        ++written;
    }
    return written;
}

int CopyToPartners(RegisterImage &image, int channel, const LinkGroups &groups, const RegisterChanged &changed)
{
    int written = 0;
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (row != ROW_DELAY)
            written += LinkCopy(image, channel, row, groups, true, changed);
    }
    return written;
}
