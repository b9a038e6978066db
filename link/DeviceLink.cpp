// The link thread's connection loop, full read and idle loop, and the requests that reach it
// from the windows. The operations it runs on request are in LinkOperations.cpp.
#include "link/LinkCore.h"

#include <algorithm>

DeviceLink::Core::Core(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend, LinkHost &host,
                       std::shared_ptr<LinkHost> ownedHost, std::shared_ptr<PresetStore> presets, LinkTiming timing)
    : image_(image), state_(state), ownedHost_(std::move(ownedHost)), host_(host), presets_(std::move(presets)),
      timing_(timing), clock_(state), transport_(std::move(backend), image, state, host, timing_, clock_)
{
}

DeviceLink::DeviceLink(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend, LinkHost &host,
                       std::shared_ptr<PresetStore> presets, LinkTiming timing)
    : core_(std::make_shared<Core>(image, state, std::move(backend), host, nullptr, std::move(presets), timing))
{
}

DeviceLink::DeviceLink(RegisterImage &image, LinkState &state, std::unique_ptr<HidBackend> backend,
                       std::shared_ptr<LinkHost> host, std::shared_ptr<PresetStore> presets, LinkTiming timing)
    : core_(std::make_shared<Core>(image, state, std::move(backend), *host, host, std::move(presets), timing))
{
}

DeviceLink::~DeviceLink()
{
    if (thread_.joinable())
        StopLink();
}

DeviceLink::StartResult DeviceLink::Start(std::chrono::milliseconds previousBound)
{
    if (thread_.joinable() || letGo_)
        return StartResult::PreviousRunning;
    // One link thread per state: the claim is given back by the thread as the last thing it does.
    LinkState &state = core_->state_;
    const auto end = std::chrono::steady_clock::now() + previousBound;
    for (int free = 0; !state.linkThreadAlive.compare_exchange_strong(free, 1); free = 0) {
        if (std::chrono::steady_clock::now() >= end)
            return StartResult::PreviousRunning;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.linkRunning = 1;
    core_->finished_ = false;
    try {
        // The thread holds the core too: it stays alive while the thread runs, however long.
        thread_ = std::thread([core = core_] {
            core->threadMain();
            core->state_.linkThreadAlive = 0;
        });
    } catch (const std::system_error &) {
        state.linkThreadAlive = 0;
        return StartResult::NoThread;
    }
    return StartResult::Started;
}

void DeviceLink::Core::wake()
{
    // The reply wait, the idle pauses and every sleep look at linkRunning; these wake them to
    // look now.
    state_.replySemaphore.Release();
    image_.writeWake.Release();
    clock_.WakeAll();
}

bool DeviceLink::Core::waitFinished(std::chrono::milliseconds bound)
{
    std::unique_lock lock(finishedMutex_);
    return finishedWake_.wait_for(lock, bound, [this] { return finished_; });
}

bool DeviceLink::StopLink(std::chrono::milliseconds bound)
{
    core_->state_.linkUp = 0;
    core_->state_.linkRunning = 0;
    core_->wake();
    if (!thread_.joinable())
        return true;
    const bool ended = core_->waitFinished(bound);
    if (ended)
        thread_.join();
    else {
        thread_.detach(); // held in a device call; it ends on its own and frees the core then
        letGo_ = true;
    }
    return ended;
}

void DeviceLink::RequestSaveToFile(const std::filesystem::path &path)
{
    {
        std::lock_guard lock(core_->requestMutex_);
        core_->saveRequest_ = {path, {}};
    }
    core_->state_.linkRequest[REQ_SAVE_TO_FILE] = 1;
}

void DeviceLink::RequestLoadScene(const std::filesystem::path &path, std::vector<int> sceneList)
{
    {
        std::lock_guard lock(core_->requestMutex_);
        core_->sceneRequest_ = {path, std::move(sceneList)};
    }
    core_->state_.linkRequest[REQ_LOAD_SCENE] = 1;
}

void DeviceLink::RequestRecallMode(int mode)
{
    {
        std::lock_guard lock(core_->requestMutex_);
        core_->recallRequest_ = mode & 0xFF;
    }
    core_->state_.linkRequest[REQ_RECALL_MODE] = 1;
}

void DeviceLink::RequestStoreMode(int mode, const std::u16string &name)
{
    {
        std::lock_guard lock(core_->requestMutex_);
        core_->storeRequest_.mode = mode & 0xFF;
        core_->storeRequest_.name = name.substr(0, MODE_NAME_UNITS);
    }
    core_->state_.linkRequest[REQ_STORE_MODE] = 1;
}

void DeviceLink::Pause()
{
    core_->state_.linkPaused = 1;
}

void DeviceLink::Resume()
{
    // linkUp first: an idle loop that wakes from the pause then ends at once, without traffic.
    core_->state_.linkUp = 0;
    core_->state_.linkPaused = 0;
}

bool DeviceLink::IsTransportOpen() const
{
    return core_->transport_.IsOpen();
}

bool DeviceLink::ReadAll()
{
    return core_->ReadAll();
}

void DeviceLink::ReadAllAndRefresh()
{
    core_->ReadAllAndRefresh();
}

void DeviceLink::ModeNamePass(int currentMode)
{
    core_->ModeNamePass(currentMode);
}

void DeviceLink::Core::progressShow(ProgressActivity activity, int total)
{
    host_.Progress().Show(activity, total);
    progressVisible_ = true;
}

void DeviceLink::Core::progressHide()
{
    host_.Progress().Hide();
    progressVisible_ = false;
}

void DeviceLink::Core::threadMain()
{
    host_.ConnectionState(LinkConnection::Starting);
    state_.linkRunning = 1;
    clock_.Sleep(timing_.threadStart);
    image_.ClearImage();
    deviceRead_ = false;
    state_.wifiConfirmations = 0;
    host_.SetWindowTitle("DSP-Z3-USB");
    host_.ConnectionState(LinkConnection::Starting);

    while (state_.linkRunning.load()) {
        if (!transport_.Connect())
            break;
        state_.linkUp = 1;
        if (!probe())
            continue;
        if (!state_.linkRunning.load())
            break;
        clock_.Sleep(timing_.afterProbe);
        writeScan_ = 0;
        readOnConnect();
        if (paused())
            continue; // the resume reconnects and reads again
        ModeNamePass(image_.GetRegister(REG_CURRENT_MODE) & 0xFF);
        clock_.Sleep(timing_.beforeIdle);
        idleCounter_ = 0;
        while (state_.linkUp.load() && state_.linkRunning.load())
            idleLoop();
        state_.linkUp = 0;
        if (state_.linkRunning.load())
            host_.ConnectionState(LinkConnection::Searching);
    }
    transport_.Close();
    if (progressVisible_)
        progressHide();
    std::lock_guard lock(finishedMutex_);
    finished_ = true;
    finishedWake_.notify_all();
}

// Identifies the device: accepted when register 0 reads 0x0FFF or the handshake reports model
// 146. Returns false when the connection must start again, also when the link is paused.
bool DeviceLink::Core::probe()
{
    for (int handshakes = 0;;) {
        if (paused())
            return false;
        if (image_.GetRegister(REG_PROBE) == 0x0FFF)
            return true;
        transport_.RequestAndWait(CMD_IDENTIFY, {0}, timing_.handshakeReply);
        transport_.SendFrame(CMD_READ, ReadRegisterData(REG_PROBE));
        clock_.Sleep(timing_.probeStep);
        if (++handshakes == timing_.probeHandshakes) {
            notice(LinkNotice::ModelWrong);
            clock_.Sleep(timing_.modelWrongPause);
            return false;
        }
        if (image_.status.deviceId.load() == PROCESSOR_MODEL)
            return true;
        if (!transport_.IsOpen())
            return false;
        if (!state_.linkUp.load() || !state_.linkRunning.load())
            return true; // the full read fails and drops the link
    }
}

bool DeviceLink::Core::ReadAll()
{
    image_.ClearReceived();
    transport_.RequestAndWait(CMD_IDENTIFY, {0}, timing_.handshakeReply);
    if (image_.status.currentModeLocked.load() == 1) {
        notice(LinkNotice::EncryptedMode);
        return true;
    }
    if (state_.linkRunning.load())
        progressShow(ProgressActivity::ReadDeviceData, REGISTER_COUNT);

    // Bulk phase: the device sends everything; the wait ends early once it has all arrived.
    bool bulk = false;
    for (int attempt = 0; attempt < timing_.bulkAttempts && !bulk; ++attempt) {
        transport_.SendFrame(CMD_SEND_ALL, {0});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing_.bulkWait);
        while (std::chrono::steady_clock::now() < deadline && countReceived() < REGISTER_COUNT &&
               state_.linkRunning.load() && !paused())
            clock_.Sleep(timing_.bulkPoll);
        if (countReceived() > 10)
            bulk = true;
        else if (!transport_.IsOpen())
            break;
    }
    if (!bulk || paused()) {
        progressHide();
        return false;
    }

    // Settle phase.
    int highest = 0;
    for (int step = 0; step < timing_.settleSteps; ++step) {
        const int count = countReceived();
        if (count > highest) {
            highest = count;
            host_.Progress().SetPosition(highest);
        }
        if (count >= timing_.settleTarget)
            break;
        clock_.Sleep(timing_.settleStep);
    }

    // Gap phase: ask for what is still missing, 25 registers at a time.
    readCursor_ = 0;
    for (int round = 0; round < timing_.gapRounds; ++round) {
        for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
            if (paused()) {
                progressHide();
                return false;
            }
            if (!state_.linkUp.load()) {
                progressHide();
                notice(LinkNotice::ReadFailed);
                return false;
            }
            if (image_.Slot(reg).received.load())
                continue;
            const std::vector<uint8_t> request = BuildReadRequest(image_, readCursor_);
            if (request.empty())
                break;
            transport_.RequestAndWait(CMD_READ, request, timing_.readReply);
            const int count = countReceived();
            if (count > highest) {
                highest = count;
                host_.Progress().SetPosition(highest);
            }
        }
        if (countReceived() == REGISTER_COUNT)
            break;
        clock_.Sleep(timing_.gapRoundPause);
    }
    clock_.Sleep(timing_.readEnd);
    progressHide();
    deviceRead_ = true;
    return true;
}

void DeviceLink::Core::ReadAllAndRefresh()
{
    if (!ReadAll()) {
        state_.linkUp = 0;
        return;
    }
    refreshWindows();
}

void DeviceLink::Core::refreshWindows()
{
    progressHide();
    progressShow(ProgressActivity::UpdateDisplayData, REGISTER_COUNT);
    clock_.Sleep(timing_.refreshStart);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        if (image_.Slot(reg).received.load()) {
            host_.RegisterArrived(reg);
            image_.Slot(reg).received = 0;
        }
        if (reg % 30 == 1)
            host_.Progress().SetPosition(reg);
    }
    clock_.Sleep(timing_.refreshEnd);
    progressHide();
}

void DeviceLink::Core::readOnConnect()
{
    if (deviceRead_ && image_.HoldsUnsentEdits()) {
        keepOrTakeUnsentEdits();
        return;
    }
    image_.ClearFlags();
    ReadAllAndRefresh();
}

// The device's values are read aside and stay there until the user has answered, so that no
// reply replaces a console value meanwhile. Sending the console's settings marks the settings
// that differ from the device's for the write pass, as a switch between tunings does; the link's
// own registers and those that hold no setting take the device's values. Taking the device's
// settings stores all of its values, as a plain connection does.
void DeviceLink::Core::keepOrTakeUnsentEdits()
{
    image_.ReadAside(true);
    if (!ReadAll()) {
        image_.ReadAside(false);
        state_.linkUp = 0; // the edits stay pending for the next connection
        return;
    }
    // A locked mode is not read: there is nothing to compare, the edits themselves are sent, or
    // dropped as on a plain connection.
    const bool read = image_.status.currentModeLocked.load() == 0;
    const UnsentEdits choice = host_.AskUnsentEdits();
    if (!state_.linkRunning.load()) {
        image_.ReadAside(false);
        return;
    }
    if (choice == UnsentEdits::SendConsole) {
        for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
            RegisterSlot &slot = image_.Slot(reg);
            const int32_t device = image_.AsideValue(reg);
            if (!HoldsSetting(reg)) {
                slot.writePending = 0; // a mode command of the last connection is not repeated
                if (read)
                    slot.value = device;
            } else if (read) {
                slot.received = 0; // the console's value stays: nothing new to show
                if (slot.value.load() != device)
                    slot.writePending = 1;
            }
        }
        image_.ReadAside(false);
    } else {
        image_.ClearFlags();
        image_.ReadAside(false);
        // An edit made since the answer is newer than the device's value and stays.
        for (int reg = 0; read && reg < REGISTER_COUNT; ++reg)
            image_.StoreReadValue(reg, image_.AsideValue(reg));
    }
    refreshWindows();
}

void DeviceLink::Core::ModeNamePass(int currentMode)
{
    for (int mode = 1; mode <= MODE_COUNT; ++mode) {
        state_.nameReceived[mode] = 0;
        transport_.SendFrame(CMD_MODE_NAME, {uint8_t(mode)});
        clock_.Sleep(timing_.modeNameStep);
    }
    for (int repeat = 0; repeat < 2; ++repeat)
        for (int mode = 1; mode <= MODE_COUNT; ++mode)
            if (!state_.nameReceived[mode].load()) {
                transport_.SendFrame(CMD_MODE_NAME, {uint8_t(mode)});
                clock_.Sleep(timing_.modeNameStep);
            }
    if (currentMode > 0) {
        transport_.SendFrame(CMD_MODE_NAME, {uint8_t(currentMode)});
        clock_.Sleep(timing_.modeNameStep);
    }
    transport_.SendFrame(CMD_READ, ReadRegisterData(REG_CURRENT_MODE));
}

// One idle cycle. Its pauses end as soon as a window marks a register, so an edit goes out at
// once; while registers are marked, cycles follow each other with write frames the write gap
// apart. A pause or a stop holds the loop as before.
void DeviceLink::Core::idleLoop()
{
    idlePause(timing_.idleStep);
    while (state_.linkPaused.load() && state_.linkRunning.load())
        clock_.Sleep(timing_.pauseStep);
    if (!state_.linkUp.load() || !state_.linkRunning.load())
        return;

    showWifiConfirmations();
    if (writePass())
        idleCounter_ = 0;
    notifyPass();
    dispatchOperations();
    keepAlive();
}

void DeviceLink::Core::showWifiConfirmations()
{
    struct Shown {
        uint32_t needs;
        LinkNotice notice;
    };
    static constexpr Shown SHOWN[] = {
        {WIFI_ROUTE_SSID | WIFI_ROUTE_PASSWORD, LinkNotice::WifiRouterSet},
        {WIFI_HOT_SSID | WIFI_HOT_PASSWORD, LinkNotice::WifiHotspotSet},
        {WIFI_MODE, LinkNotice::WifiModeSet},
        {WIFI_RESTORE, LinkNotice::WifiRestored},
        {WIFI_RESTART, LinkNotice::WifiRestarted},
    };
    for (const Shown &shown : SHOWN)
        if ((state_.wifiConfirmations.load() & shown.needs) == shown.needs) {
            state_.wifiConfirmations.fetch_and(~shown.needs);
            notice(shown.notice);
        }
}

bool DeviceLink::Core::writePass()
{
    int reg = writeScan_;
    while (reg < REGISTER_COUNT && !image_.Slot(reg).writePending.load())
        ++reg;
    if (reg >= REGISTER_COUNT) {
        writeScan_ = 0;
        return false;
    }
    // One edit marks its registers one after the other (a band's frequency, gain and Q, its linked
    // partners, a whole tuning): they go together, and with edits made during the gap.
    gatherWrites();
    if (!state_.linkRunning.load() || paused())
        return false;
    writeScan_ = reg;
    writeCursor_ = reg;
    const WritePacket packet = BuildWritePacket(image_, writeCursor_);
    if (packet.empty())
        return false;
    const bool replied = transport_.RequestAndWait(packet.command, packet.data, timing_.writeReply);
    lastWrite_ = std::chrono::steady_clock::now();
    if (!replied && !transport_.IsOpen()) {
        progressHide();
        state_.linkUp = 0;
    }
    return true;
}

void DeviceLink::Core::notifyPass()
{
    for (int reg = 1; reg < REGISTER_COUNT; ++reg)
        if (image_.Slot(reg).received.load()) {
            host_.RegisterArrived(reg);
            image_.Slot(reg).received = 0;
        }
}

void DeviceLink::Core::dispatchOperations()
{
    for (int operation = 1; operation < LINK_REQUEST_COUNT; ++operation) {
        if (state_.linkRequest[operation].load() <= 0)
            continue;
        clock_.Sleep(timing_.operationDelay);
        state_.linkRequest[operation] = 0;
        FileRequest file;
        StoreRequest store;
        int recall = 0;
        {
            std::lock_guard lock(requestMutex_);
            file = operation == REQ_SAVE_TO_FILE ? saveRequest_ : sceneRequest_;
            store = storeRequest_;
            recall = recallRequest_;
        }
        switch (operation) {
        case REQ_SAVE_TO_FILE:
            saveToFile(file);
            break;
        case REQ_RECALL_MODE:
            recallMode(recall);
            break;
        case REQ_LOAD_SCENE:
            loadScene(file);
            break;
        case REQ_STORE_MODE:
            storeMode(store);
            break;
        default:
            break;
        }
        if (state_.linkRunning.load())
            progressHide();
        idleCounter_ = 0;
    }
}

void DeviceLink::Core::keepAlive()
{
    if (idleCounter_ < 15) {
        ++idleCounter_;
        idlePause(idleCounter_ < 10 ? timing_.pacingShort : timing_.pacingLong);
        return;
    }
    idleCounter_ = 10;
    // The keep-alive's reply comes in undisturbed: a write sent before it would take it for its
    // own. The wait ends as soon as that reply is in, so an edit made meanwhile goes out at once;
    // only a lost reply holds it for the whole window. The flag is down after the notify pass; a
    // reply of an earlier keep-alive that came since is not taken for this one's.
    RegisterSlot &keepAlive = image_.Slot(REG_KEEPALIVE);
    keepAlive.received = 0;
    transport_.RequestAndWaitFor(CMD_READ, ReadRegisterData(REG_KEEPALIVE), timing_.keepAliveAfter,
                                 [&keepAlive] { return keepAlive.received.load() != 0; });
    idlePause(timing_.keepAlivePause);
}

void DeviceLink::Core::idlePause(int ms)
{
    // SetRegister marks before it releases the wake, so a mark made after the look below leaves
    // the wake released and the wait ends at once. A release whose register has already gone out
    // (or a stale one) only costs another look.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (state_.linkRunning.load() && !writeWanted()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        image_.writeWake.Wait(std::chrono::ceil<std::chrono::milliseconds>(left), state_.linkRunning);
    }
}

bool DeviceLink::Core::writeWanted() const
{
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        if (image_.Slot(reg).writePending.load())
            return true;
    return false;
}

void DeviceLink::Core::gatherWrites()
{
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing_.writeGather);
    if (lastWrite_)
        due = std::max(due, *lastWrite_ + std::chrono::milliseconds(timing_.writeGap));
    for (auto now = std::chrono::steady_clock::now(); now < due && state_.linkRunning.load();
         now = std::chrono::steady_clock::now())
        clock_.Sleep(int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
}
