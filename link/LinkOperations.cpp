// The operations the link thread runs when a window asks: save the device to a preset file,
// recall and store a mode, upload a preset file.
#include "link/LinkCore.h"

void DeviceLink::Core::saveToFile(const FileRequest &request)
{
    clock_.Sleep(timing_.fileDelay);
    if (request.path.empty()) {
        notice(LinkNotice::FileNameMissing);
        return;
    }
    if (!ReadAll() || image_.status.currentModeLocked.load() == 1) {
        notice(LinkNotice::SaveFailed);
        return;
    }
    std::vector<int32_t> values(REGISTER_COUNT);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        values[reg] = image_.GetRegister(reg);
        image_.Slot(reg).received = 0;
    }
    const std::optional<std::filesystem::path> written =
        presets_->SaveModeFile(request.path, image_.status.deviceId.load(), values);
    if (!written) {
        notice(LinkNotice::SaveFailed);
        return;
    }
    notice(LinkNotice::SavedToFile, written->string());
    clock_.Sleep(timing_.savedMessage);
}

void DeviceLink::Core::recallMode(int mode)
{
    RegisterSlot &command = image_.Slot(REG_MODE_COMMAND);
    command.value = (MODE_ACTION_RECALL << 8) | mode;
    command.writePending = 1;
    state_.recallAck = 0;
    for (int attempt = 0; attempt < 3 && !state_.recallAck.load() && state_.linkRunning.load(); ++attempt)
        transport_.RequestAndWait(CMD_RECALL, {uint8_t(mode)}, timing_.modeReply, timing_.recallRetryDelay);
    if (!state_.linkRunning.load())
        return;
    if (!state_.recallAck.load()) {
        // Register 1505 stays pending: the next write pass sends the recall as a register.
        notice(LinkNotice::RecallFailed);
        return;
    }
    command.value = 0;
    command.writePending = 0;
    progressShow(ProgressActivity::RecallMode, 100);
    clock_.Sleep(timing_.recallSettle);
    ReadAllAndRefresh();
}

void DeviceLink::Core::storeMode(const StoreRequest &request)
{
    std::vector<uint8_t> data{uint8_t(request.mode)};
    for (int i = 0; i < 20; ++i)
        data.push_back(uint8_t(i < int(request.name.size()) ? request.name[i] & 0xFF : 0));
    state_.storeAck = 0;
    for (int attempt = 0; attempt < 3 && !state_.storeAck.load() && state_.linkRunning.load(); ++attempt)
        transport_.RequestAndWait(CMD_STORE, data, timing_.modeReply);
    if (state_.storeAck.load()) {
        ModeNamePass(0);
        notice(LinkNotice::StoreSucceeded);
    } else if (state_.linkRunning.load()) {
        notice(LinkNotice::StoreFailed);
    }
    image_.Slot(REG_MODE_COMMAND).writePending = 0;
}

// Registers among 0..1511 that no longer wait to be written: what the upload's progress shows.
int DeviceLink::Core::settledCount() const
{
    int done = 0;
    for (int reg = 0; reg < REGISTER_COUNT - 1; ++reg)
        done += image_.Slot(reg).writePending.load() ? 0 : 1;
    return done;
}

// One exit: whatever happened, the progress window is hidden once and then the outcome told.
void DeviceLink::Core::loadScene(const FileRequest &request)
{
    clock_.Sleep(timing_.fileDelay);
    const std::optional<LinkNotice> refused = uploadScene(request);
    progressHide();
    if (refused)
        notice(*refused);
    // A locked file ends the operation at once; a link stopped for the program's end is not a
    // failed write.
    if (refused != LinkNotice::FileLocked && !state_.linkUp.load() && state_.linkRunning.load())
        notice(LinkNotice::WriteFailed);
}

std::optional<LinkNotice> DeviceLink::Core::uploadScene(const FileRequest &request)
{
    if (request.path.empty())
        return LinkNotice::FileNameMissing;
    const PresetFileLoad load = presets_->LoadModeFile(request.path);
    if (load.status == PresetFileLoad::Status::OtherVersion)
        return LinkNotice::FileOfAnotherVersion;
    if (load.status != PresetFileLoad::Status::Read)
        return LinkNotice::FileNotRead;
    const PresetFileContent *file = &load.content;
    if (file->locked)
        return LinkNotice::FileLocked;
    if (file->model != image_.status.deviceId.load())
        return LinkNotice::FileOfAnotherModel;

    const std::vector<int32_t> &values = file->values;
    for (int reg : request.sceneList) {
        if (reg < 0 || reg >= REGISTER_COUNT || reg >= int(values.size()))
            continue;
        RegisterSlot &slot = image_.Slot(reg);
        slot.value = values[reg];
        slot.writePending = 1;
        slot.received = 1;
    }
    progressShow(ProgressActivity::UploadScene, REGISTER_COUNT);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        image_.Slot(reg).retryCount = 0;

    while (state_.linkUp.load() && state_.linkRunning.load()) {
        for (int reg = 0; reg < REGISTER_COUNT && state_.linkUp.load(); ++reg) {
            RegisterSlot &slot = image_.Slot(reg);
            if (slot.received.load()) {
                host_.RegisterArrived(reg);
                slot.received = 0;
            }
            // Packets follow the write cursor, not the register scanned: after a lost echo the
            // next packet carries the registers after the last one sent, not the same ones again.
            if (slot.writePending.load()) {
                const WritePacket packet = BuildWritePacket(image_, writeCursor_);
                if (!packet.empty())
                    transport_.RequestAndWait(packet.command, packet.data, timing_.readReply);
            }
            host_.Progress().SetPosition(settledCount());
        }
        if (settledCount() == REGISTER_COUNT - 1)
            break;
        clock_.Sleep(timing_.sceneScanEnd);
    }
    clock_.Sleep(timing_.sceneSettle);
    if (state_.linkUp.load())
        ReadAllAndRefresh();
    return std::nullopt;
}
