// Register image rules: marking, acknowledging, reading, giving up and clearing.
#include "link/RegisterImage.h"

namespace {
bool inImage(int reg)
{
    return reg >= 0 && reg < REGISTER_COUNT;
}
} // namespace

RegisterImage &Registers()
{
    static RegisterImage image;
    return image;
}

void RegisterImage::SetRegister(int reg, int32_t value, bool send)
{
    if (!inImage(reg))
        return;
    RegisterSlot &slot = slots_[reg];
    if (!send) {
        slot.value.store(value);
        return;
    }
    // Marked before the value is stored, so that a read reply handled meanwhile sees the mark or
    // finds another value than it looked at (StoreReadValue), and again after it, so that an echo
    // handled meanwhile cannot clear the mark of the new value (endWrite). Marked before the wake:
    // the link thread looks for marks after each wake.
    slot.writePending.store(1);
    slot.value.store(value);
    slot.writePending.store(1);
    writeWake.Release();
}

int32_t RegisterImage::GetRegister(int reg) const
{
    return inImage(reg) ? slots_[reg].value.load() : 0;
}

void RegisterImage::ClearImage()
{
    for (RegisterSlot &slot : slots_) {
        slot.value.store(0);
        slot.retryCount.store(0);
        slot.received.store(0);
        slot.writePending.store(0);
    }
}

void RegisterImage::ClearFlags()
{
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        slots_[reg].received.store(0);
        slots_[reg].writePending.store(0);
    }
}

void RegisterImage::ClearReceived()
{
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        slots_[reg].received.store(0);
        slots_[reg].retryCount.store(0);
    }
}

int RegisterImage::CountReceived() const
{
    int count = 0;
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        count += slots_[reg].received.load() > 0 ? 1 : 0;
    return count;
}

bool RegisterImage::HoldsUnsentEdits() const
{
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        if (slots_[reg].writePending.load() && HoldsSetting(reg))
            return true;
    return false;
}

void RegisterImage::StoreReadValue(int reg, int32_t value)
{
    if (!inImage(reg))
        return;
    RegisterSlot &slot = slots_[reg];
    if (readingAside_.load()) {
        aside_[size_t(reg)].store(value);
        slot.received.store(1);
        if (reg == REG_CURRENT_MODE)
            updateLockedMode(value);
        return;
    }
    // A value the PC changed and has not sent yet is newer than the device's: it stays and goes
    // out with the next write pass. The value is looked at before the mark: a window marks before
    // it stores, so either the mark is seen here, or a value it stores afterwards makes the
    // exchange fail and stays. (Only a window storing the very value the slot held could be
    // overwritten; the edit road never stores an unchanged value.)
    int32_t held = slot.value.load();
    if (!slot.writePending.load()) {
        if (beforeReadStored)
            beforeReadStored(reg);
        slot.value.compare_exchange_strong(held, value);
    }
    // Answered either way: a full read does not ask for it again.
    slot.received.store(1);
    if (reg == REG_CURRENT_MODE)
        updateLockedMode(value);
}

void RegisterImage::updateLockedMode(int32_t mode)
{
    // A mode above the reported count keeps the previous verdict.
    if (mode > status.modeCount.load())
        return;
    const uint32_t bit = static_cast<uint32_t>(mode) % 32u;
    status.currentModeLocked.store((status.lockedModeMask.load() >> bit) & 1u ? 1 : 0);
}

void RegisterImage::AcknowledgeWrite(int reg, int32_t echoedValue)
{
    if (!inImage(reg))
        return;
    RegisterSlot &slot = slots_[reg];
    if (echoedValue != slot.value.load())
        slot.writePending.store(1);
    else
        endWrite(reg, echoedValue);
}

uint16_t RegisterImage::TakeForWrite(int reg)
{
    RegisterSlot &slot = slots_[reg];
    const int32_t value = slot.value.load();
    if (slot.retryCount.load() >= WRITE_TRANSMISSIONS_MAX - 1)
        endWrite(reg, value); // giving up drops this value only
    else
        slot.retryCount.fetch_add(1);
    return static_cast<uint16_t>(value & 0xFFFF);
}

void RegisterImage::endWrite(int reg, int32_t value)
{
    RegisterSlot &slot = slots_[reg];
    if (beforePendingCleared)
        beforePendingCleared(reg);
    slot.writePending.store(0);
    slot.retryCount.store(0);
    // A window may have stored a new value between the comparison and the clearing: it is not
    // the value that ended, so it is pending again. (The window stores the value before it
    // raises the flag, so either it sees the flag cleared and raises it itself, or this second
    // look sees its value.)
    if (slot.value.load() != value)
        slot.writePending.store(1);
}

void RegisterImage::NoteReadRequest(int reg)
{
    RegisterSlot &slot = slots_[reg];
    if (slot.retryCount.load() >= 10)
        slot.retryCount.store(0);
    else
        slot.retryCount.fetch_add(1);
}

void TrimModeName(char16_t (&name)[MODE_NAME_UNITS])
{
    for (int i = MODE_NAME_UNITS - 1; i >= 2; --i) {
        if (name[i] >= 0x21 && name[i] <= 0x7A)
            break;
        name[i] = 0;
    }
}

bool RegisterImage::StoreModeName(int mode, const char16_t *name, int length)
{
    if (mode < 1 || mode > MODE_COUNT)
        return false;
    char16_t units[MODE_NAME_UNITS] = {};
    for (int i = 0; i < length && i < MODE_NAME_UNITS; ++i)
        units[i] = name[i];
    TrimModeName(units);
    for (int i = 0; i < MODE_NAME_UNITS; ++i) {
        modeNameBuffer_[i].store(units[i]);
        modeNames_[mode - 1][i].store(units[i]);
    }
    RegisterSlot &slot = slots_[REG_MODE_COMMAND];
    slot.value.store(mode);
    slot.received.store(1);
    // The select is answered: its transmissions no longer count towards giving up.
    slot.writePending.store(0);
    slot.retryCount.store(0);
    return true;
}

namespace {
std::u16string toText(const ModeName &units)
{
    std::u16string text;
    for (const auto &unit : units) {
        const char16_t c = unit.load();
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}
} // namespace

std::u16string RegisterImage::ModeNameOf(int mode) const
{
    if (mode < 1 || mode > MODE_COUNT)
        return {};
    return toText(modeNames_[mode - 1]);
}

std::u16string RegisterImage::ModeNameBufferText() const
{
    return toText(modeNameBuffer_);
}

char16_t RegisterImage::ModeNameBufferUnit(int index) const
{
    return (index >= 0 && index < MODE_NAME_UNITS) ? modeNameBuffer_[index].load() : 0;
}

void RegisterImage::SetModeNameBuffer(const std::u16string &name)
{
    for (int i = 0; i < MODE_NAME_UNITS; ++i)
        modeNameBuffer_[i].store(i < static_cast<int>(name.size()) ? name[i] : char16_t{0});
}
