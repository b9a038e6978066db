// The link thread end to end against the simulated processor: connecting, identifying, the
// full read, the write pass, pausing, unplugging, and the four operations with their failures.
#include "HangGuard.h"
#include "link/DeviceLink.h"
#include "presets/CZB_FileData.h"
#include "presets/PresetFileStore.h"
#include "sim/SimulatedHidBackend.h"

#include "PresetFileBytes.h"
#include "QuickLinkTiming.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Records what the link thread tells the windows.
class RecordingHost : public LinkHost, public ProgressSink {
public:
    void RegisterArrived(int reg) override
    {
        std::lock_guard lock(mutex_);
        arrived_.insert(reg);
        changed_.notify_all();
    }
    void ConnectionState(LinkConnection state) override
    {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        changed_.notify_all();
    }
    void SetWindowTitle(const std::string &title) override
    {
        std::lock_guard lock(mutex_);
        title_ = title;
    }
    void Notice(LinkNotice notice, const std::string &detail) override
    {
        std::lock_guard lock(mutex_);
        notices_.push_back({notice, detail});
        hidesAtNotice_[notice] = hides_;
        changed_.notify_all();
    }
    UnsentEdits AskUnsentEdits() override
    {
        std::lock_guard lock(mutex_);
        ++questions_;
        return unsentAnswer;
    }
    int Questions()
    {
        std::lock_guard lock(mutex_);
        return questions_;
    }
    ProgressSink &Progress() override { return *this; }
    void Show(ProgressActivity activity, int) override
    {
        if (onProgressShow)
            onProgressShow(activity);
        std::lock_guard lock(mutex_);
        activity_ = activity;
    }
    void SetPosition(int position) override
    {
        std::lock_guard lock(mutex_);
        positions_.push_back({activity_, position});
    }
    void Hide() override
    {
        std::lock_guard lock(mutex_);
        ++hides_;
        changed_.notify_all();
    }
    bool TryLockChannel(const std::string &name) override
    {
        std::lock_guard lock(mutex_);
        channel_ = name;
        return !channelBlocked_;
    }
    void UnlockChannel() override {}

    // Waits (bounded) until the condition over the recorded state holds.
    bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds bound = kHangGuard)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, condition);
    }
    bool WaitForState(LinkConnection state, size_t after = 0, std::chrono::milliseconds bound = kHangGuard)
    {
        return WaitFor(
            [&] {
                for (size_t i = after; i < states_.size(); ++i)
                    if (states_[i] == state)
                        return true;
                return false;
            },
            bound);
    }
    bool WaitForNotice(LinkNotice notice)
    {
        return WaitFor([&] { return hasNotice(notice); });
    }
    bool hasNotice(LinkNotice notice) const
    {
        for (const auto &[n, d] : notices_)
            if (n == notice)
                return true;
        return false;
    }
    size_t StateCount()
    {
        std::lock_guard lock(mutex_);
        return states_.size();
    }
    size_t ArrivedCount()
    {
        std::lock_guard lock(mutex_);
        return arrived_.size();
    }
    std::vector<std::pair<LinkNotice, std::string>> Notices()
    {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    std::string Title()
    {
        std::lock_guard lock(mutex_);
        return title_;
    }
    std::string Channel()
    {
        std::lock_guard lock(mutex_);
        return channel_;
    }
    void Forget()
    {
        std::lock_guard lock(mutex_);
        states_.clear();
        arrived_.clear();
        notices_.clear();
        questions_ = 0;
    }
    void ClearArrived()
    {
        std::lock_guard lock(mutex_);
        arrived_.clear();
    }
    // Positions the progress window was moved to while it showed an activity.
    int Hides()
    {
        std::lock_guard lock(mutex_);
        return hides_;
    }
    int HidesAtNotice(LinkNotice notice)
    {
        std::lock_guard lock(mutex_);
        return hidesAtNotice_[notice];
    }
    size_t PositionsUnder(ProgressActivity activity)
    {
        std::lock_guard lock(mutex_);
        size_t count = 0;
        for (const auto &[shown, position] : positions_)
            count += shown == activity ? 1 : 0;
        return count;
    }

    std::vector<LinkConnection> states_;
    std::set<int> arrived_;
    int hides_ = 0;                           // of the progress window
    std::map<LinkNotice, int> hidesAtNotice_; // hides_ when the notice (its last one) came
    bool channelBlocked_ = false;
    UnsentEdits unsentAnswer = UnsentEdits::TakeProcessor;
    // Runs on the link thread when it shows the progress window.
    std::function<void(ProgressActivity)> onProgressShow;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<LinkNotice, std::string>> notices_;
    std::string title_, channel_;
    int questions_ = 0;
    std::optional<ProgressActivity> activity_;
    std::vector<std::pair<std::optional<ProgressActivity>, int>> positions_;
};

// One frame on the wire as the console's side of the transport saw it, in the order of the
// traffic: written to the device, or read from it.
struct WireFrame {
    bool sent = false;
    uint8_t command = 0;
    std::vector<uint8_t> data;
    bool operator==(const WireFrame &) const = default;
};

void PrintTo(const WireFrame &frame, std::ostream *out)
{
    *out << (frame.sent ? "sent " : "read ") << std::hex << int(frame.command) << ":";
    for (uint8_t byte : frame.data)
        *out << " " << int(byte);
    *out << std::dec;
}

// Reports pass through to the simulated processor, but writes can be held the way a driver
// holds a write to a stalled endpoint until the kernel's USB timeout. Frames going either way
// are logged in order, and a test may act on a frame just before the device gets it.
class GateBackend final : public HidBackend {
public:
    explicit GateBackend(std::unique_ptr<HidBackend> inner) : inner_(std::move(inner)) {}
    ~GateBackend() override { destroyed->store(true); }

    std::vector<std::string> Enumerate(uint16_t vendorId, uint16_t productId) override
    {
        return inner_->Enumerate(vendorId, productId);
    }
    // A refused open stands for a hidraw node the user has no access to.
    bool Open(const std::string &path) override
    {
        ++openAttempts;
        return !refuseOpen.load() && inner_->Open(path);
    }
    bool IsOpen() const override { return inner_->IsOpen(); }
    int Read(uint8_t *report, size_t size, int timeoutMs) override
    {
        const int n = inner_->Read(report, size, timeoutMs);
        if (n > 0)
            logReport(false, readAssembler_, report, size_t(n));
        return n;
    }
    int Write(const uint8_t *report, size_t size) override
    {
        {
            std::unique_lock lock(mutex_);
            if (holding_)
                heldWrites.fetch_add(1);
            opened_.wait(lock, [this] { return !holding_; });
        }
        if (const std::optional<WireFrame> frame = logReport(true, writeAssembler_, report, size);
            frame && onFrameSent)
            onFrameSent(*frame);
        return inner_->Write(report, size);
    }
    void Close() override { inner_->Close(); }

    void Hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void LetGo()
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        opened_.notify_all();
    }

    std::vector<WireFrame> Traffic()
    {
        std::lock_guard lock(mutex_);
        return traffic_;
    }
    void ClearTraffic()
    {
        std::lock_guard lock(mutex_);
        traffic_.clear();
    }

    // Runs on the writer thread with each frame the console sends, before the device gets it.
    // Set it while the link is stopped.
    std::function<void(const WireFrame &)> onFrameSent;
    std::atomic<int> heldWrites{0}; // writes that found the gate closed
    std::atomic<bool> refuseOpen{false};
    std::atomic<int> openAttempts{0};
    // Set when the backend is destroyed; shared so a test can look after that.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>>(false);

private:
    std::optional<WireFrame> logReport(bool sent, ReportAssembler &assembler, const uint8_t *report, size_t size)
    {
        const std::vector<uint8_t> bytes = assembler.AddReport(report, size);
        FrameView view;
        if (bytes.empty() || CheckFrame(bytes.data(), bytes.size(), view) != FrameCheck::Valid)
            return std::nullopt;
        WireFrame frame{sent, view.command, std::vector<uint8_t>(view.data, view.data + view.length)};
        std::lock_guard lock(mutex_);
        traffic_.push_back(frame);
        return frame;
    }

    std::unique_ptr<HidBackend> inner_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool holding_ = false;
    ReportAssembler writeAssembler_; // writer thread only
    ReportAssembler readAssembler_;  // reader thread only
    std::vector<WireFrame> traffic_;
};

class LinkThreadTest : public ::testing::Test {
protected:
    void SetUp() override { makeLink(); }
    void TearDown() override
    {
        if (gate)
            gate->LetGo();
        if (link)
            link->StopLink();
    }
    // A new link with a fresh simulated processor behind a gate; call before Start.
    void makeLink()
    {
        link.reset();
        auto owned = std::make_unique<SimulatedHidBackend>();
        device = owned.get();
        auto gated = std::make_unique<GateBackend>(std::move(owned));
        gate = gated.get();
        link = std::make_unique<DeviceLink>(image, state, std::move(gated), host,
                                            std::make_shared<PresetFileStore>(files, files / "store"), timing);
    }
    void connect()
    {
        ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
        ASSERT_TRUE(host.WaitForState(LinkConnection::Connected)) << "never connected";
        // Connected, read and refreshed: every register reached the windows.
        ASSERT_TRUE(host.WaitFor([&] { return host.arrived_.size() >= REGISTER_COUNT; }));
        // The mode-name pass has ended with the read of the current mode, and its last reply
        // (the current mode's name) is in: from here on the thread is in its idle loop.
        ASSERT_TRUE(waitUntil([&] {
            const auto frames = device->ReceivedFrames();
            return !frames.empty() && frames.back().command == CMD_READ &&
                   frames.back().data == ReadRegisterData(REG_CURRENT_MODE) &&
                   image.GetRegister(REG_MODE_COMMAND) == device->Processor().CurrentMode();
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.beforeIdle + 30));
    }
    // Frames of one command the device received from now on.
    size_t framesOf(uint8_t command) const { return device->FramesReceived(command); }
    bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound = kHangGuard)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    RegisterImage image;
    LinkState state;
    RecordingHost host;
    LinkTiming timing = QuickLinkTiming();
    SimulatedHidBackend *device = nullptr;
    GateBackend *gate = nullptr;
    std::unique_ptr<DeviceLink> link;
    TempDir directory{"mvt330-link"};
    const std::filesystem::path &files = directory.path();
};

} // namespace

TEST_F(LinkThreadTest, ConnectsIdentifiesAndReadsEverything)
{
    connect();
    EXPECT_EQ(host.Title(), "DSP-Z3-USB");
    EXPECT_EQ(host.Channel(), "HID_VID_4084_PID_4357");
    EXPECT_EQ(host.states_.front(), LinkConnection::Starting);
    EXPECT_EQ(image.status.deviceId.load(), 146);
    // Register 1505 is the PC's mode command register: the mode-name pass leaves the current
    // mode in it.
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        if (reg == REG_MODE_COMMAND)
            continue;
        ASSERT_EQ(image.GetRegister(reg), device->Processor().Register(reg)) << reg;
    }
    EXPECT_EQ(image.GetRegister(REG_MODE_COMMAND), 1);
    for (int mode = 1; mode <= MODE_COUNT; ++mode) {
        std::u16string expected = u"Mode";
        for (char digit : std::to_string(mode))
            expected += char16_t(digit);
        EXPECT_EQ(image.ModeNameOf(mode), expected);
    }
    EXPECT_TRUE(host.Notices().empty());
}

TEST_F(LinkThreadTest, PendingRegistersGoIn24And6ThenSettle)
{
    timing.writeGather = 500; // the edit below is marked long before its registers go
    makeLink();
    connect();
    device->Processor().ClearReceivedFrames();
    for (int reg = 300; reg < 330; ++reg)
        image.SetRegister(reg, 4000 + reg, true);
    // The device holds the values before its echo reaches the PC: wait for both.
    ASSERT_TRUE(waitUntil(
        [&] { return device->Processor().Register(329) == 4329 && image.Slot(329).writePending.load() == 0; }));
    std::vector<size_t> sizes;
    for (const ReceivedFrame &frame : device->ReceivedFrames())
        if (frame.command == CMD_WRITE)
            sizes.push_back(frame.data.size() / 4);
    EXPECT_EQ(sizes, (std::vector<size_t>{24, 6}));
    for (int reg = 300; reg < 330; ++reg) {
        EXPECT_EQ(image.Slot(reg).writePending.load(), 0) << reg;
        EXPECT_EQ(device->Processor().Register(reg), 4000 + reg);
    }
}

// An edit wakes the write pass. Every pause of the idle loop lasts ten minutes here, yet each
// edit reaches the processor long before the pause the thread sleeps in would have ended: the
// first, one made after it (the thread asleep again), and one below the register the previous
// packet started at. The stop still ends such a pause at once.
TEST_F(LinkThreadTest, EditWakesTheWritePassInsteadOfWaitingForTheIdlePause)
{
    timing.idleStep = timing.pacingShort = timing.pacingLong = timing.keepAlivePause = 600'000;
    makeLink();
    connect();
    for (const auto &[reg, value] : {std::pair{700, 1234}, std::pair{701, 4321}, std::pair{50, 555}}) {
        SCOPED_TRACE(reg);
        image.SetRegister(reg, value, true);
        ASSERT_TRUE(waitUntil([&] {
            return device->Processor().Register(reg) == value && image.Slot(reg).writePending.load() == 0;
        })) << "the edit waited for the idle pause";
    }
    EXPECT_TRUE(link->StopLink(1000ms)) << "the stop did not end the idle pause";
}

// The registers one edit marks one after the other go in one packet, also when the marking takes
// a while, rather than the first alone as soon as it wakes the write pass.
TEST_F(LinkThreadTest, RegistersOfOneEditGoTogether)
{
    timing.writeGather = 500;
    makeLink();
    connect();
    device->Processor().ClearReceivedFrames();
    image.SetRegister(300, 1300, true);
    std::this_thread::sleep_for(20ms);
    image.SetRegister(301, 1301, true);
    ASSERT_TRUE(waitUntil(
        [&] { return image.Slot(300).writePending.load() == 0 && image.Slot(301).writePending.load() == 0; }));
    std::vector<std::vector<uint8_t>> writes;
    for (const ReceivedFrame &frame : device->ReceivedFrames())
        if (frame.command == CMD_WRITE)
            writes.push_back(frame.data);
    std::vector<uint8_t> both;
    for (int word : {300, 1300, 301, 1301})
        PutWord(both, word);
    EXPECT_EQ(writes, std::vector<std::vector<uint8_t>>{both});
}

// Edits in quick succession do not flood the device: consecutive write frames come in at least
// the write gap apart, within a burst larger than one packet and for an edit made just after a
// frame went out; every value arrives.
TEST_F(LinkThreadTest, WriteFramesKeepTheWriteGap)
{
    timing.writeGap = 150;
    makeLink();
    connect();
    device->Processor().ClearReceivedFrames();
    for (int reg = 300; reg < 330; ++reg)
        image.SetRegister(reg, 4000 + reg, true);
    ASSERT_TRUE(waitUntil([&] { return framesOf(CMD_WRITE) >= 1; }));
    image.SetRegister(700, 1234, true);
    ASSERT_TRUE(waitUntil([&] {
        for (int reg = 300; reg < 330; ++reg)
            if (device->Processor().Register(reg) != 4000 + reg || image.Slot(reg).writePending.load())
                return false;
        return device->Processor().Register(700) == 1234 && image.Slot(700).writePending.load() == 0;
    }));
    std::vector<std::chrono::steady_clock::time_point> writes;
    for (const ReceivedFrame &frame : device->ReceivedFrames())
        if (frame.command == CMD_WRITE)
            writes.push_back(frame.at);
    ASSERT_GE(writes.size(), 2u);
    for (size_t k = 1; k < writes.size(); ++k)
        EXPECT_GE(writes[k] - writes[k - 1], std::chrono::milliseconds(timing.writeGap)) << "frame " << k;
}

// The keep-alive is a read whose reply must come in before the next request goes out: a write
// sent meanwhile would take that reply for its own echo. An edit made just as the keep-alive
// leaves goes out next: as soon as the reply is in (slow here, so that a write sent before it
// shows), rather than when the reply window ends (ten minutes in the first cases), also when a
// line of the WiFi module comes in first, and after the window when the reply is lost.
namespace {

struct KeepAliveCase {
    const char *name;
    bool replyLost;
    bool wifiLineFirst;
    int replyDelay;  // ms, of the keep-alive's reply only
    int replyWindow; // ms
};

void PrintTo(const KeepAliveCase &c, std::ostream *out)
{
    *out << c.name;
}

class KeepAliveEditTest : public LinkThreadTest, public ::testing::WithParamInterface<KeepAliveCase> {};

} // namespace

TEST_P(KeepAliveEditTest, AnEditMadeAsTheKeepAliveLeavesGoesOutNext)
{
    timing.keepAliveAfter = GetParam().replyWindow;
    makeLink();
    const WireFrame keepAlive{true, CMD_READ, ReadRegisterData(REG_KEEPALIVE)};
    std::vector<uint8_t> edit;
    PutWord(edit, 700);
    PutWord(edit, 1234);
    std::atomic<bool> armed{false};
    gate->onFrameSent = [&, param = GetParam()](const WireFrame &frame) {
        if (frame == keepAlive && armed.exchange(false)) {
            if (param.replyLost)
                device->DropRepliesTo(CMD_READ, 1);
            if (param.wifiLineFirst)
                device->QueueWifiText("Get_IP:192.168.4.1");
            device->SetReplyDelay(param.replyDelay);
            image.SetRegister(700, 1234, true);
        } else if (frame.command == CMD_WRITE) {
            device->SetReplyDelay(0);
        }
    };
    connect();
    gate->ClearTraffic();
    armed = true;
    ASSERT_TRUE(waitUntil(
        [&] { return device->Processor().Register(700) == 1234 && image.Slot(700).writePending.load() == 0; }))
        << "the edit waited for the keep-alive's reply window";

    const std::vector<WireFrame> traffic = gate->Traffic();
    const auto sent = std::find(traffic.begin(), traffic.end(), keepAlive);
    ASSERT_NE(sent, traffic.end());
    std::vector<WireFrame> expected{keepAlive};
    const std::string line = "Get_IP:192.168.4.1\r\n";
    if (GetParam().wifiLineFirst)
        expected.push_back({false, CMD_WIFI_TEXT, std::vector<uint8_t>(line.begin(), line.end())});
    if (!GetParam().replyLost) {
        std::vector<uint8_t> reply = ReadRegisterData(REG_KEEPALIVE);
        PutWord(reply, device->Processor().Register(REG_KEEPALIVE));
        expected.push_back({false, CMD_READ, reply});
    }
    expected.push_back({true, CMD_WRITE, edit});
    const auto end = sent + std::min<ptrdiff_t>(traffic.end() - sent, ptrdiff_t(expected.size()));
    EXPECT_EQ(std::vector<WireFrame>(sent, end), expected);
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), WireFrame{true, CMD_WRITE, edit}), 1)
        << "the write took another reply for its echo and went again";
}

INSTANTIATE_TEST_SUITE_P(Replies, KeepAliveEditTest,
                         ::testing::Values(KeepAliveCase{"ReplyComes", false, false, 150, 600'000},
                                           KeepAliveCase{"WifiLineFirst", false, true, 150, 600'000},
                                           KeepAliveCase{"ReplyLost", true, false, 0, 300}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkThreadTest, UnansweredWriteIsGivenUpAfterEleventhTransmission)
{
    connect();
    device->SetRepliesEnabled(false);
    device->Processor().ClearReceivedFrames();
    image.SetRegister(700, 1234, true);
    const auto writes = [&] {
        int count = 0;
        for (const ReceivedFrame &frame : device->ReceivedFrames())
            count += frame.command == CMD_WRITE ? 1 : 0;
        return count;
    };
    // The give-up clears the pending flag as the last transmission is taken, just before it is
    // sent: the wait is for both.
    ASSERT_TRUE(waitUntil(
        [&] { return image.Slot(700).writePending.load() == 0 && writes() >= WRITE_TRANSMISSIONS_MAX; }, 20s));
    EXPECT_EQ(writes(), WRITE_TRANSMISSIONS_MAX);
}

// A pause holds wherever the link is when it comes: in the idle loop, while it searches (and a
// processor then appears), or as the full read begins. From then on the device receives nothing,
// not a probe, a read, a write or a keep-alive, the link is not up and does not report itself
// connected, and no message is shown. Resuming connects and reads everything.
TEST_F(LinkThreadTest, PausedLinkSendsNothingAndResumeReadsEverything)
{
    enum class When { Idle, Searching, Reading };
    const std::pair<When, const char *> rows[] = {
        {When::Idle, "in the idle loop"}, {When::Searching, "while searching"}, {When::Reading, "as the read begins"}};
    for (const auto &[when, what] : rows) {
        SCOPED_TRACE(what);
        host.Forget();
        makeLink();
        std::atomic<bool> paused{false};
        host.onProgressShow = [&, when = when](ProgressActivity activity) {
            if (when == When::Reading && activity == ProgressActivity::ReadDeviceData && !paused.exchange(true))
                link->Pause(); // on the link thread, right before the read's first request
        };
        if (when == When::Idle) {
            connect();
            link->Pause();
            std::this_thread::sleep_for(300ms); // a frame already on its way may finish
            paused = true;
        } else if (when == When::Searching) {
            device->Unplug();
            ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
            ASSERT_TRUE(host.WaitForState(LinkConnection::Searching));
            link->Pause();
            paused = true;
            device->Replug();
        } else {
            ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
        }
        ASSERT_TRUE(waitUntil([&] { return paused.load(); }));
        const uint64_t reports = device->ReportsWritten();
        const size_t states = host.StateCount();
        image.SetRegister(50, 555, true);    // the write pass holds it too
        std::this_thread::sleep_for(1200ms); // longer than a search step, a keep-alive period, a read
        EXPECT_EQ(device->ReportsWritten(), reports) << "nothing at all is sent while paused";
        EXPECT_EQ(state.linkUp.load(), when == When::Idle ? 1 : 0);
        EXPECT_FALSE(host.WaitForState(LinkConnection::Connected, states, 0ms)) << "reported connected while paused";
        EXPECT_TRUE(host.Notices().empty());

        const size_t bulkReads = framesOf(CMD_SEND_ALL);
        host.ClearArrived();
        link->Resume();
        if (when == When::Idle) {
            ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states)) << "the connection is made afresh";
        }
        ASSERT_TRUE(host.WaitForState(LinkConnection::Connected, states));
        EXPECT_TRUE(waitUntil([&] { return framesOf(CMD_SEND_ALL) > bulkReads; }));
        EXPECT_TRUE(host.WaitFor([&] { return host.arrived_.size() >= REGISTER_COUNT - 1; }));
        link->StopLink();
        host.onProgressShow = nullptr;
    }
}

TEST_F(LinkThreadTest, UnplugDropsToSearchingAndReplugReconnects)
{
    connect();
    const size_t states = host.StateCount();
    device->Unplug();
    ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states));
    EXPECT_EQ(state.linkUp.load(), 0);
    const size_t searching = host.StateCount();
    host.ClearArrived();
    device->Replug();
    ASSERT_TRUE(host.WaitForState(LinkConnection::Connected, searching));
    EXPECT_TRUE(host.WaitFor([&] { return host.arrived_.size() >= REGISTER_COUNT - 1; }));
}

// A processor that is there but may not be opened is told apart from none at all, once each time
// the search comes to it (state and notice with its path), while the link keeps trying; once it
// may be opened it is searched for as any other until it answers.
TEST_F(LinkThreadTest, AProcessorThatMayNotBeOpenedIsToldApartFromNone)
{
    auto count = [&](LinkConnection state) {
        return std::count(host.states_.begin(), host.states_.end(), state);
    };
    auto refusals = [&] {
        const auto notices = host.Notices();
        return std::count_if(notices.begin(), notices.end(), [](const auto &n) {
            return n == std::pair<LinkNotice, std::string>{LinkNotice::DeviceNotOpenable, SIMULATED_DEVICE_PATH};
        });
    };
    gate->refuseOpen = true;
    ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
    ASSERT_TRUE(host.WaitForState(LinkConnection::NotOpenable));
    ASSERT_TRUE(waitUntil([&] { return gate->openAttempts.load() >= 5; })) << "the link keeps trying";
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::DeviceNotOpenable));
    EXPECT_TRUE(host.WaitFor([&] { return count(LinkConnection::NotOpenable) == 1; }));
    EXPECT_EQ(refusals(), 1);

    // Gone and back: searching, then the refusal once more.
    size_t states = host.StateCount();
    device->Unplug();
    ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states));
    states = host.StateCount();
    device->Replug();
    ASSERT_TRUE(host.WaitForState(LinkConnection::NotOpenable, states));
    EXPECT_TRUE(host.WaitFor([&] { return count(LinkConnection::NotOpenable) == 2; }));
    EXPECT_TRUE(waitUntil([&] { return refusals() == 2; }));

    // Opened at last but silent: searching again, not "may not be opened", until it answers.
    states = host.StateCount();
    device->SetRepliesEnabled(false);
    gate->refuseOpen = false;
    ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states));
    device->SetRepliesEnabled(true);
    ASSERT_TRUE(host.WaitForState(LinkConnection::Connected, states));
    EXPECT_EQ(refusals(), 2);
}

// An edit made while the device is away is still pending when it comes back: the host is asked
// once. Keeping the console's settings sends those that differ from the device's and tells the
// windows nothing about them; taking the device's replaces the edit and tells the windows.
TEST_F(LinkThreadTest, AnEditMadeWhileAwayIsAskedAboutOnReconnect)
{
    constexpr int edited = 700, changedOnDevice = 701;
    ASSERT_TRUE(HoldsSetting(edited) && HoldsSetting(changedOnDevice));
    for (const UnsentEdits answer : {UnsentEdits::SendConsole, UnsentEdits::TakeProcessor}) {
        const bool send = answer == UnsentEdits::SendConsole;
        SCOPED_TRACE(send ? "send" : "take");
        host.Forget();
        makeLink();
        host.unsentAnswer = answer;
        connect();
        const int32_t before = device->Processor().Register(edited), console = image.GetRegister(changedOnDevice);
        const size_t states = host.StateCount();
        device->Unplug();
        ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states));
        image.SetRegister(edited, before ^ 0x0101, true);
        device->Processor().SetRegister(changedOnDevice, console ^ 0x0202);
        device->Processor().ClearReceivedFrames();
        host.ClearArrived();
        device->Replug();
        ASSERT_TRUE(host.WaitFor([&] { return host.arrived_.count(REG_CURRENT_MODE) == 1; })) << "read again";
        ASSERT_TRUE(waitUntil([&] {
            return !image.Slot(edited).writePending.load() && !image.Slot(changedOnDevice).writePending.load();
        }));
        EXPECT_EQ(host.Questions(), 1);
        EXPECT_EQ(image.GetRegister(edited), send ? before ^ 0x0101 : before);
        EXPECT_EQ(device->Processor().Register(edited), send ? before ^ 0x0101 : before);
        EXPECT_EQ(image.GetRegister(changedOnDevice), send ? console : console ^ 0x0202);
        EXPECT_EQ(device->Processor().Register(changedOnDevice), send ? console : console ^ 0x0202);
        EXPECT_EQ(framesOf(CMD_WRITE) > 0, send);
        EXPECT_EQ(host.WaitFor([&] { return host.arrived_.count(edited) == 1; }, send ? 0ms : 10s), !send);
        link->StopLink();
    }
}

// The edit's write goes out while the device is already gone but the link has not noticed yet:
// nothing answers it. Taking the device's settings on the reconnect drops that write for good.
TEST_F(LinkThreadTest, TakingTheDeviceSettingsDropsAWriteSentIntoTheLoss)
{
    constexpr int edited = 700;
    connect();
    const int32_t before = device->Processor().Register(edited);
    device->SetLossProbability(SimulatedHidBackend::Direction::ToDevice, 1.0);
    device->SetLossProbability(SimulatedHidBackend::Direction::FromDevice, 1.0);
    image.SetRegister(edited, before ^ 0x0101, true);
    ASSERT_TRUE(waitUntil([&] { return image.Slot(edited).retryCount.load() >= 1; })) << "the write went out";
    const size_t states = host.StateCount();
    device->Unplug();
    ASSERT_TRUE(host.WaitForState(LinkConnection::Searching, states));
    device->SetLossProbability(SimulatedHidBackend::Direction::ToDevice, 0);
    device->SetLossProbability(SimulatedHidBackend::Direction::FromDevice, 0);
    device->Processor().ClearReceivedFrames();
    host.ClearArrived();
    device->Replug();
    ASSERT_TRUE(host.WaitFor([&] { return host.arrived_.count(edited) == 1; })) << "the device's value shown";
    EXPECT_EQ(host.Questions(), 1);
    // Two keep-alives after the reconnect: the idle loop has run its write passes.
    ASSERT_TRUE(waitUntil([&] {
        int keepAlives = 0;
        for (const ReceivedFrame &frame : device->ReceivedFrames())
            keepAlives += frame.command == CMD_READ && frame.data == ReadRegisterData(REG_KEEPALIVE) ? 1 : 0;
        return keepAlives >= 2;
    }));
    EXPECT_EQ(framesOf(CMD_WRITE), 0u);
    EXPECT_EQ(device->Processor().Register(edited), before);
    EXPECT_EQ(image.GetRegister(edited), before);
    EXPECT_EQ(image.Slot(edited).writePending.load(), 0);
}

TEST_F(LinkThreadTest, WrongModelIsReportedAfterTwelveHandshakes)
{
    device->SetModelId(145);
    device->Processor().SetRegister(REG_PROBE, 0x0123);
    ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::ModelWrong));
    EXPECT_EQ(framesOf(CMD_IDENTIFY), 12u);
    EXPECT_EQ(framesOf(CMD_SEND_ALL), 0u) << "a wrong device is never read";
}

TEST_F(LinkThreadTest, ModelOrProbeAloneIsEnough)
{
    struct Case {
        uint16_t model, probe;
    } cases[] = {
        {146, 0x0123}, // register 0 does not read 0x0FFF, but the model is right
        {145, 0x0FFF}, // the model is wrong, but register 0 answers as this family does
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        host.Forget();
        image.status.deviceId = 0;
        makeLink();
        device->SetModelId(c.model);
        device->Processor().SetRegister(REG_PROBE, c.probe);
        connect();
        EXPECT_TRUE(host.Notices().empty());
        EXPECT_GT(framesOf(CMD_SEND_ALL), 0u) << "accepted and read";
        link->StopLink();
    }
}

// The locked flag follows the reads of register 1504, the first of which ends the first
// connection; from then on a full read of the locked mode is refused.
TEST_F(LinkThreadTest, LockedModeIsNotReadAndNotSaved)
{
    device->SetCurrentModeLocked(true);
    connect();
    EXPECT_EQ(image.status.currentModeLocked.load(), 1);
    const size_t bulkReads = framesOf(CMD_SEND_ALL);
    link->RequestSaveToFile("locked.vxb");
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::SaveFailed));
    EXPECT_TRUE(host.hasNotice(LinkNotice::EncryptedMode));
    EXPECT_EQ(framesOf(CMD_SEND_ALL), bulkReads);
    EXPECT_FALSE(std::filesystem::exists(files / "locked.vxb"));
}

// An acknowledged recall ends the mode command (value and flag of register 1505 cleared, so it
// is never written as a register) and reads the recalled mode back.
TEST_F(LinkThreadTest, RecallLoadsTheModeAndReadsItBack)
{
    connect();
    image.SetRegister(48, 0x5A5A, false); // only a read after the recall brings mode 2's value
    image.SetRegister(REG_MODE_COMMAND, 0x0000 + 2, false);
    host.ClearArrived();
    // A mode-name reply that comes in between the window's command and its request, or before
    // the recall runs, overwrites register 1505 (the device's replies to the name pass do so);
    // the recall keeps the mode it was asked for.
    const char16_t name[] = u"Other";
    image.StoreModeName(9, name, 5);
    link->RequestRecallMode(2);
    image.StoreModeName(9, name, 5);
    ASSERT_TRUE(waitUntil([&] { return framesOf(CMD_RECALL) == 1 && device->Processor().CurrentMode() == 2; }));
    ASSERT_TRUE(host.WaitFor([&] { return host.arrived_.size() >= REGISTER_COUNT; })) << "read back";
    EXPECT_EQ(image.GetRegister(48), device->Processor().StoredRegister(2, 48));
    EXPECT_EQ(image.GetRegister(REG_CURRENT_MODE), 2);
    EXPECT_EQ(image.Slot(REG_MODE_COMMAND).writePending.load(), 0);
    EXPECT_EQ(image.GetRegister(REG_MODE_COMMAND), device->Processor().Register(REG_MODE_COMMAND));
    std::this_thread::sleep_for(300ms); // a few idle write passes
    EXPECT_EQ(framesOf(CMD_WRITE), 0u) << "the recall command is not written as a register";
    EXPECT_FALSE(host.hasNotice(LinkNotice::RecallFailed));
}

TEST_F(LinkThreadTest, UnansweredRecallIsReported)
{
    connect();
    device->SetRepliesEnabled(false);
    image.SetRegister(REG_MODE_COMMAND, 3, false);
    link->RequestRecallMode(3);
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::RecallFailed));
    EXPECT_EQ(framesOf(CMD_RECALL), 3u);
}

TEST_F(LinkThreadTest, StoreSendsTheNameAndReportsTheOutcome)
{
    connect();
    image.SetRegister(REG_MODE_COMMAND, 0x0700 + 4, false);
    image.SetModeNameBuffer(u"Stage");
    // A name reply between the window's command and its request overwrites register 1505 and
    // the name buffer: the request carries the mode and the name it was given.
    const char16_t name[] = u"Other";
    image.StoreModeName(9, name, 5);
    link->RequestStoreMode(4, u"Stage");
    image.SetModeNameBuffer(u"Changed later");
    image.StoreModeName(9, name, 5);
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::StoreSucceeded));
    EXPECT_EQ(device->Processor().ModeName(4).substr(0, 5), "Stage");
    EXPECT_NE(device->Processor().ModeName(9).substr(0, 5), "Stage");
    EXPECT_TRUE(waitUntil([&] { return image.ModeNameOf(4) == u"Stage"; }));

    device->SetRepliesEnabled(false);
    link->RequestStoreMode(4, u"Stage");
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::StoreFailed));
}

TEST_F(LinkThreadTest, SaveToFileWritesWhatTheDeviceHolds)
{
    connect();
    device->Processor().SetRegister(60, 777);
    link->RequestSaveToFile("device.vxb");
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::SavedToFile));
    CZB_FileData file(files, files / "store");
    ASSERT_EQ(file.ReadModeFile("device.vxb"), 0);
    EXPECT_EQ(file.ModelCode(), 146);
    EXPECT_EQ(file.Values()[60], 777);
    EXPECT_EQ(host.Notices().back().second, (files / "device.vxb").string());

    link->RequestSaveToFile("");
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::FileNameMissing));
}

// An edit made while a full read runs (here the read of a save to a file, whose replies bring
// the device's old value after the edit) is newer than the device's value: the image keeps it,
// and it is what the write pass sends afterwards.
TEST_F(LinkThreadTest, AnEditCrossingAReadIsKeptAndSent)
{
    connect();
    constexpr int reg = 700;
    const int32_t before = device->Processor().Register(reg);
    const int32_t edited = before ^ 0x0101;
    std::atomic<bool> editedOnce{false};
    host.onProgressShow = [&](ProgressActivity activity) {
        // On the link thread, right before the read's bulk request: the write pass cannot run
        // until the operation has ended.
        if (activity == ProgressActivity::ReadDeviceData && !editedOnce.exchange(true))
            image.SetRegister(reg, edited, true);
    };
    link->RequestSaveToFile("crossed.vxb");
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::SavedToFile));
    ASSERT_TRUE(editedOnce.load());
    EXPECT_TRUE(waitUntil([&] { return image.Slot(reg).writePending.load() == 0; })) << "sent and echoed";
    EXPECT_EQ(image.GetRegister(reg), edited) << "the read overwrote the edit";
    EXPECT_EQ(device->Processor().Register(reg), edited) << "the device's old value was sent back";
    host.onProgressShow = nullptr;
}

TEST_F(LinkThreadTest, UploadWritesTheSceneAndRefusesOtherFiles)
{
    connect();
    std::vector<int32_t> values(REGISTER_COUNT);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        values[reg] = device->Processor().Register(reg);
    std::vector<int> scene;
    for (int reg = 241; reg < 241 + 632; ++reg) {
        scene.push_back(reg);
        values[reg] = (values[reg] + 1) & 0xFFFF;
    }
    auto write = [&](const char *name, int model, uint8_t locked) {
        CZB_FileData file(files, files / "store");
        file.SetModelCode(model);
        file.SetLockFlag(locked);
        ASSERT_EQ(file.WriteModeFile(name, std::span<const int32_t, 1513>(values.data(), 1513)), 0);
    };
    write("other.vxb", 147, 0);
    write("locked.vxb", 146, 1);
    write("scene.vxb", 146, 0);
    // A file of another version (or damaged) holding 2000 registers, well sealed.
    std::vector<int32_t> more = values;
    more.resize(2000, 1);
    WritePresetFileBytes(files / "more.vxb", more, 146);

    struct Refusal {
        const char *file;
        LinkNotice notice;
    } refusals[] = {{"other.vxb", LinkNotice::FileOfAnotherModel},
                    {"locked.vxb", LinkNotice::FileLocked},
                    {"missing.vxb", LinkNotice::FileNotRead},
                    {"more.vxb", LinkNotice::FileOfAnotherVersion}};
    for (const Refusal &r : refusals) {
        device->Processor().ClearReceivedFrames();
        const int hides = host.Hides();
        link->RequestLoadScene(files / r.file, scene);
        ASSERT_TRUE(host.WaitForNotice(r.notice)) << r.file;
        EXPECT_EQ(host.HidesAtNotice(r.notice), hides + 1) << r.file << ": the progress window is hidden once";
        // And once more when the operation has ended, as after every operation.
        ASSERT_TRUE(host.WaitFor([&] { return host.hides_ == host.hidesAtNotice_[r.notice] + 1; })) << r.file;
        EXPECT_EQ(framesOf(CMD_WRITE), 0u) << r.file;
        EXPECT_NE(image.GetRegister(241), values[241]) << "a refused upload changes no register";
    }

    link->RequestLoadScene(files / "scene.vxb", scene);
    ASSERT_TRUE(waitUntil([&] { return device->Processor().Register(872) == values[872]; }, 20s));
    for (int reg : scene)
        ASSERT_EQ(device->Processor().Register(reg), values[reg]) << reg;
    ASSERT_TRUE(waitUntil([&] { return image.GetRegister(872) == values[872] && !image.Slot(872).writePending; }));
    EXPECT_FALSE(host.hasNotice(LinkNotice::WriteFailed));
}

TEST_F(LinkThreadTest, StopWhileWaitingForAModeReplyReturnsPromptly)
{
    connect();
    device->SetRepliesEnabled(false);
    image.SetRegister(REG_MODE_COMMAND, 2, false);
    link->RequestRecallMode(2);
    ASSERT_TRUE(waitUntil([&] { return framesOf(CMD_RECALL) >= 1; }));
    std::this_thread::sleep_for(150ms); // inside the 2000 ms wait now
    EXPECT_TRUE(link->StopLink(500ms)) << "the thread ended well before its reply wait would";
}

// A stop that comes just before a reply wait resets the semaphore (here: while the recall
// shows its progress, right before the read-back's handshake) still ends that wait at once.
TEST_F(LinkThreadTest, StopJustBeforeAReplyWaitIsNotLost)
{
    timing.handshakeReply = 3000;
    timing.readerPoll = 200; // the reader notices the stop late, so the transport looks open
    makeLink();
    connect();
    std::atomic<bool> stopped{false}, hooked{false}, launched{false};
    std::thread stopper;
    host.onProgressShow = [&](ProgressActivity activity) {
        if (activity != ProgressActivity::RecallMode || hooked.exchange(true))
            return;
        device->SetRepliesEnabled(false);
        stopper = std::thread([&] { stopped = link->StopLink(1000ms); });
        launched = true;
        while (state.linkRunning.load())
            std::this_thread::yield();
    };
    image.SetRegister(REG_MODE_COMMAND, 2, false);
    link->RequestRecallMode(2);
    ASSERT_TRUE(waitUntil([&] { return launched.load(); }));
    stopper.join();
    EXPECT_TRUE(stopped.load()) << "the handshake wait after the stop ran its full course";
}

// A write the driver holds costs the link thread the write bound, not the driver's timeout: the
// link goes on, later writes fail at once while one is outstanding, and the register is given
// up after its eleventh transmission like any unanswered write.
TEST_F(LinkThreadTest, HeldWriteCostsTheLinkOnlyTheWriteBound)
{
    connect();
    gate->Hold();
    image.SetRegister(700, 1234, true);
    ASSERT_TRUE(waitUntil([&] { return image.Slot(700).writePending.load() == 0; }, 20s));
    EXPECT_EQ(gate->heldWrites.load(), 1) << "at most one write is outstanding";
    gate->LetGo();
    image.SetRegister(701, 4321, true);
    EXPECT_TRUE(waitUntil([&] { return device->Processor().Register(701) == 4321; })) << "writes again";
}

// The owner destroys its link after a stop that missed its bound, as the main window does at
// exit. The thread still runs: nothing it uses may be freed until it has ended.
TEST_F(LinkThreadTest, StopThatMissesItsBoundFreesNothingUnderTheThread)
{
    connect();
    gate->Hold();
    image.SetRegister(700, 1234, true);
    ASSERT_TRUE(waitUntil([&] { return gate->heldWrites.load() == 1; }));
    EXPECT_FALSE(link->StopLink(300ms)) << "the thread waits for the held write before closing the device";
    const std::shared_ptr<std::atomic<bool>> destroyed = gate->destroyed;
    link.reset();
    EXPECT_FALSE(destroyed->load()) << "the backend went away under the thread";
    gate->LetGo();
    gate = nullptr; // freed with the rest once the thread ends
    EXPECT_TRUE(waitUntil([&] { return destroyed->load(); })) << "freed once the thread has ended";
}

// A thread let go after it missed its stop bound still runs on the link state. The next link on
// that state does not start beside it (its start would set linkRunning again, and the old
// thread would run on as a second link): the start waits for it and, while it still runs,
// refuses. Once it has ended, the next link starts and connects.
TEST_F(LinkThreadTest, NoLinkStartsWhileAThreadLetGoStillRuns)
{
    connect();
    gate->Hold();
    image.SetRegister(700, 1234, true);
    ASSERT_TRUE(waitUntil([&] { return gate->heldWrites.load() == 1; }));
    ASSERT_FALSE(link->StopLink(300ms));
    GateBackend *heldGate = gate; // alive until the let-go thread ends
    const std::shared_ptr<std::atomic<bool>> ended = heldGate->destroyed;

    makeLink();
    EXPECT_EQ(link->Start(200ms), DeviceLink::StartResult::PreviousRunning);
    EXPECT_EQ(state.linkRunning.load(), 0) << "the stopped thread was told to run again";
    heldGate->LetGo();
    ASSERT_TRUE(waitUntil([&] { return ended->load(); })) << "the let-go thread ran on";

    host.Forget();
    connect();
    EXPECT_EQ(image.GetRegister(REG_PROBE), 0x0FFF);
}

// An upload's packets follow the write cursor: when the echo of the first packet is lost, the
// next packet carries the 24 registers after it, not 23 of the same again; the lost ones go
// once more when the cursor comes round. The progress moves after every register.
TEST_F(LinkThreadTest, UploadFollowsTheWriteCursorAfterALostEcho)
{
    connect();
    std::vector<int32_t> values(REGISTER_COUNT);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        values[reg] = (device->Processor().Register(reg) + 1) & 0xFFFF;
    std::vector<int> scene;
    for (int reg = 241; reg < 241 + 96; ++reg)
        scene.push_back(reg);
    CZB_FileData file(files, files / "store");
    file.SetModelCode(146);
    ASSERT_EQ(file.WriteModeFile("scene.vxb", std::span<const int32_t, 1513>(values.data(), 1513)), 0);

    const size_t bulkReads = framesOf(CMD_SEND_ALL);
    device->Processor().ClearReceivedFrames();
    device->DropRepliesTo(CMD_WRITE, 1);
    link->RequestLoadScene(files / "scene.vxb", scene);
    ASSERT_TRUE(waitUntil([&] { return framesOf(CMD_SEND_ALL) > bulkReads; })) << "read back after the upload";
    std::vector<int> starts;
    for (const ReceivedFrame &frame : device->ReceivedFrames())
        if (frame.command == CMD_WRITE)
            starts.push_back(GetWord(frame.data.data()));
    EXPECT_EQ(starts, (std::vector<int>{241, 265, 289, 313, 241}));
    for (int reg : scene)
        ASSERT_EQ(device->Processor().Register(reg), values[reg]) << reg;
    EXPECT_GE(host.PositionsUnder(ProgressActivity::UploadScene), size_t(REGISTER_COUNT));
}

TEST_F(LinkThreadTest, BlockedChannelIsReportedUntilFreed)
{
    host.channelBlocked_ = true;
    ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
    ASSERT_TRUE(host.WaitForNotice(LinkNotice::ChannelBlocked));
    EXPECT_EQ(host.Notices().front().second, "HID_VID_4084_PID_4357");
    EXPECT_EQ(device->FramesReceived(), 0u);
}
