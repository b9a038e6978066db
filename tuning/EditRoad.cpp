// The edit road: user edits into the register image and the link copy; device values out.
#include "tuning/EditRoad.h"

#include "link/RegisterImage.h"

#include <algorithm>

EditRoad::EditRoad(RegisterImage &image) : image_(image) {}

void EditRoad::enter()
{
    if (depth_++ != 0)
        return;
    action_ = EditAction::Edit;
    actionChannel_ = -1;
    if (actionBegins)
        actionBegins();
}

void EditRoad::BeginAction(EditAction action, int channel)
{
    const bool outermost = depth_ == 0;
    enter();
    if (outermost)
        bracketed_ = true;
    if (action_ == EditAction::Edit && action != EditAction::Edit) {
        action_ = action;
        actionChannel_ = channel;
    }
}

void EditRoad::EndAction()
{
    if (depth_ == 0)
        return;
    if (--depth_ == 0)
        finishIfOutside();
}

void EditRoad::finishIfOutside()
{
    if (depth_ != 0)
        return;
    std::vector<RegisterChange> done;
    done.swap(changes_);
    noticeEdits();
    const bool gesture = bracketed_;
    bracketed_ = false;
    // A register the action moved and brought back is no change.
    std::erase_if(done, [](const RegisterChange &c) { return c.before == c.after; });
    if (!done.empty() && actionDone)
        actionDone(done, gesture);
}

void EditRoad::noticeEdits()
{
    if (!storedSinceNotice_)
        return;
    storedSinceNotice_ = false;
    if (edited)
        edited();
}

bool EditRoad::store(int reg, int32_t value, bool announce)
{
    if (reg < 0 || reg >= REGISTER_COUNT)
        return false;
    const int32_t before = image_.GetRegister(reg);
    if (before == value)
        return false;
    image_.SetRegister(reg, value, sending_);
    if (announce && show)
        show(reg);
    storedSinceNotice_ = true;
    // Values stored without sending (start-up, the pages' values before a pairing) and values
    // put back are no new change.
    if (!sending_ || restoring_)
        return true;
    const auto known =
        std::find_if(changes_.begin(), changes_.end(), [reg](const RegisterChange &c) { return c.reg == reg; });
    if (known != changes_.end())
        known->after = value;
    else
        changes_.push_back({reg, before, value});
    return true;
}

bool EditRoad::SetParameter(const ParameterEdit &edit)
{
    const std::optional<ParameterRegisters> target = ParameterTarget(edit.window, edit.parameter);
    if (!target || edit.value < 0)
        return false;
    enter();
    for (int k = 0; k < target->count; ++k)
        store(target->registers[size_t(k)], edit.value, false);
    if (target->linkRow >= 0 && target->channel >= 0)
        CopyRow(target->channel, target->linkRow);
    --depth_;
    finishIfOutside();
    return true;
}

bool EditRoad::SetDeviceSetting(Parameter parameter, int32_t value)
{
    if (parameter != Parameter::NoiseGate && parameter != Parameter::InputSource)
        return false;
    enter();
    store(DeviceRegister(parameter), value, false);
    --depth_;
    finishIfOutside();
    return true;
}

// The mode commands are orders, not settings: each is stored whatever the register held, and
// none is part of an action.
void EditRoad::AskModeName(int mode)
{
    image_.SetRegister(REG_MODE_COMMAND, (MODE_ACTION_SELECT << 8) + mode, true);
}

void EditRoad::SelectMode(int mode)
{
    AskModeName(mode);
    // Shown as current at once; the device reports it itself once it has switched.
    image_.SetRegister(REG_CURRENT_MODE, mode, false);
}

void EditRoad::RecallMode(int mode)
{
    image_.SetRegister(REG_MODE_COMMAND, (MODE_ACTION_RECALL << 8) + mode, true);
}

void EditRoad::StoreMode(int mode)
{
    image_.SetRegister(REG_MODE_COMMAND, (MODE_ACTION_STORE << 8) + mode, false);
}

int EditRoad::CopyRow(int channel, int row)
{
    if (!sending_ || row == ROW_MUTE)
        return 0;
    const int source = RowRegister(row, channel);
    if (source < 0)
        return 0;
    const int32_t value = image_.GetRegister(source);
    const LinkPartners partners = PartnersOf(channel, groups ? groups() : LinkGroups{});
    enter();
    int written = 0;
    for (int i = 0; i < partners.count; ++i)
        written += store(RowRegister(row, partners.channels[size_t(i)]), value, true) ? 1 : 0;
    --depth_;
    finishIfOutside();
    return written;
}

int EditRoad::CopyToPartners(int channel)
{
    BeginAction(EditAction::PairingCopy, channel);
    int written = 0;
    for (int row = 0; row < ROW_COUNT; ++row)
        if (row != ROW_DELAY)
            written += CopyRow(channel, row);
    EndAction();
    return written;
}

int EditRoad::Restore(const std::vector<std::pair<int, int32_t>> &values)
{
    restoring_ = true;
    int written = 0;
    for (const auto &[reg, value] : values)
        written += store(reg, value, true) ? 1 : 0;
    restoring_ = false;
    noticeEdits();
    return written;
}

void EditRoad::Arrived(int reg)
{
    if (reg < 0 || reg >= REGISTER_COUNT)
        return;
    deviceValues_ = true;
    if (show)
        show(reg);
    // Replies about modes and the link's own registers are no settings.
    if (deviceChanged && HoldsSetting(reg))
        deviceChanged();
}
