// Link timings against the simulated processor paced at one report per millisecond, with the
// program's own waits (LinkTiming defaults):
//   (a) start of the link thread → end of the first full read and refresh;
//   (b) operation 11 uploading a 632-register scene, from the request to its end;
//   (c) SetRegister → the write frame reaching the device;
//   (d) a burst of 300 edits at once (an undo of a long drag, an A/B switch of a whole tuning):
//       the first write frame at the device, every register acknowledged, and the smallest gap
//       between two consecutive write frames at the device;
//   (e) single edits spread evenly in time over the idle loop: SetRegister → the write frame at
//       the device, its median and 99th percentile.
// (a) to (d) are run several times; the median is printed with the wire floor it compares with.
//
//   bench_link [runs of (a) to (d), 5] [edits of (e), 80]
#include "device/RegisterLayout.h"
#include "link/DeviceLink.h"
#include "presets/CZB_FileData.h"
#include "presets/PresetFileStore.h"
#include "sim/SimulatedHidBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Notes when the refresh after a full read ends (the progress window is hidden after showing
// the refresh).
class TimingHost : public LinkHost, public ProgressSink {
public:
    void RegisterArrived(int) override {}
    void ConnectionState(LinkConnection state) override
    {
        if (state == LinkConnection::Connected)
            connected = Clock::now();
    }
    void SetWindowTitle(const std::string &) override {}
    void Notice(LinkNotice notice, const std::string &) override
    {
        std::fprintf(stderr, "unexpected notice: %d\n", int(notice));
    }
    ProgressSink &Progress() override { return *this; }
    void Show(ProgressActivity activity, int) override
    {
        std::lock_guard lock(mutex_);
        refreshing_ = activity == ProgressActivity::UpdateDisplayData;
    }
    void SetPosition(int) override {}
    void Hide() override
    {
        std::lock_guard lock(mutex_);
        if (refreshing_) {
            refreshing_ = false;
            ++refreshes_;
            lastRefreshEnd_ = Clock::now();
            wake_.notify_all();
        }
    }
    bool TryLockChannel(const std::string &) override { return true; }
    void UnlockChannel() override {}

    // Waits until `count` refreshes have ended; returns the time the last one ended.
    Clock::time_point WaitForRefresh(int count)
    {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, 30s, [&] { return refreshes_ >= count; });
        return lastRefreshEnd_;
    }
    int Refreshes()
    {
        std::lock_guard lock(mutex_);
        return refreshes_;
    }
    Clock::time_point connected;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool refreshing_ = false;
    int refreshes_ = 0;
    Clock::time_point lastRefreshEnd_;
};

struct Session {
    RegisterImage image;
    LinkState state;
    TimingHost host;
    SimulatedHidBackend *device;
    std::unique_ptr<DeviceLink> link;
    explicit Session(const std::filesystem::path &files)
    {
        auto backend = std::make_unique<SimulatedHidBackend>();
        device = backend.get();
        link = std::make_unique<DeviceLink>(image, state, std::move(backend), host,
                                            std::make_shared<PresetFileStore>(files, files / "store"));
    }
};

void waitUntil(const std::function<bool()> &condition)
{
    const auto end = Clock::now() + 30s;
    while (!condition() && Clock::now() < end)
        std::this_thread::sleep_for(200us);
}

// The value below which the share p of the values lie (nearest rank).
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(p * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// When the device received the last frame of a command.
Clock::time_point lastFrameAt(const SimulatedHidBackend &device, uint8_t command)
{
    const std::vector<ReceivedFrame> frames = device.ReceivedFrames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        if (frame->command == command)
            return frame->at;
    return Clock::now();
}

// (e): what an edit waits for depends only on where in the idle loop it lands, and the loop
// repeats from one keep-alive to the next (every register read of the idle loop is one). So
// edits made at offsets spread evenly over that period, each measured from a keep-alive at the
// device, stand for edits spread evenly in time. An edit starts the loop's pacing again; the next
// keep-alive then comes about a second later.
std::vector<double> spreadEditLatencies(const std::filesystem::path &files, int edits)
{
    Session s(files);
    s.link->Start();
    s.host.WaitForRefresh(1);
    waitUntil([&] { return s.image.GetRegister(REG_MODE_COMMAND) == 1; });
    std::this_thread::sleep_for(1100ms);

    const auto nextKeepAlive = [&] {
        const uint64_t reads = s.device->FramesReceived(CMD_READ);
        waitUntil([&] { return s.device->FramesReceived(CMD_READ) > reads; });
        return lastFrameAt(*s.device, CMD_READ);
    };
    const Clock::time_point first = nextKeepAlive();
    const Clock::duration period = nextKeepAlive() - first;

    std::vector<double> latencies;
    for (int edit = 0; edit < edits; ++edit) {
        const Clock::time_point keptAlive = nextKeepAlive();
        std::this_thread::sleep_until(keptAlive + period * edit / edits);
        const uint64_t writes = s.device->FramesReceived(CMD_WRITE);
        const auto edited = Clock::now();
        s.image.SetRegister(60, 700 + edit % 100, true);
        waitUntil([&] { return s.device->FramesReceived(CMD_WRITE) > writes; });
        latencies.push_back(ms(lastFrameAt(*s.device, CMD_WRITE) - edited));
    }
    s.link->StopLink();
    return latencies;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int spreadEdits = argc > 2 ? std::max(1, std::atoi(argv[2])) : 80;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mvt330-bench-link";
    std::filesystem::create_directories(dir);
    std::vector<double> startup, upload, writeLatency, burstFirst, burstDone, burstGap;

    for (int run = 0; run < runs; ++run) {
        Session s(dir);
        const auto start = Clock::now();
        s.link->Start();
        startup.push_back(ms(s.host.WaitForRefresh(1) - start));

        // Wait for the idle loop, then time single writes at varied moments of its cycle.
        waitUntil([&] { return s.image.GetRegister(REG_MODE_COMMAND) == 1; });
        std::this_thread::sleep_for(1100ms);
        for (int sample = 0; sample < 8; ++sample) {
            std::this_thread::sleep_for(std::chrono::milliseconds(37 * sample % 150));
            const uint64_t writes = s.device->FramesReceived(CMD_WRITE);
            const auto edited = Clock::now();
            s.image.SetRegister(60, 600 + sample + run * 10, true);
            waitUntil([&] { return s.device->FramesReceived(CMD_WRITE) > writes; });
            writeLatency.push_back(ms(Clock::now() - edited));
        }

        // A burst of 300 tuning registers changed at once, after the link has been idle a while.
        std::this_thread::sleep_for(500ms);
        const std::vector<int> burst(SceneRegisters().begin(), SceneRegisters().begin() + 300);
        s.device->Processor().ClearReceivedFrames();
        const uint64_t writes = s.device->FramesReceived(CMD_WRITE);
        const auto edited = Clock::now();
        for (int reg : burst)
            s.image.SetRegister(reg, (s.image.GetRegister(reg) + 1 + run) & 0xFFFF, true);
        waitUntil([&] { return s.device->FramesReceived(CMD_WRITE) > writes; });
        burstFirst.push_back(ms(Clock::now() - edited));
        waitUntil([&] {
            return std::all_of(burst.begin(), burst.end(), [&](int reg) {
                return s.image.Slot(reg).writePending.load() == 0 &&
                       s.device->Processor().Register(reg) == s.image.GetRegister(reg);
            });
        });
        burstDone.push_back(ms(Clock::now() - edited));
        std::optional<Clock::time_point> previous;
        double smallest = 1e9;
        for (const ReceivedFrame &frame : s.device->ReceivedFrames()) {
            if (frame.command != CMD_WRITE)
                continue;
            if (previous)
                smallest = std::min(smallest, ms(frame.at - *previous));
            previous = frame.at;
        }
        burstGap.push_back(smallest);

        // Upload the 632-register scene with every value changed.
        std::vector<int32_t> values(REGISTER_COUNT);
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            values[reg] = s.device->Processor().Register(reg);
        const std::vector<int> &scene = SceneRegisters();
        for (int reg : scene)
            values[reg] = (values[reg] + 1 + run) & 0xFFFF;
        CZB_FileData file(dir, dir / "store");
        file.SetModelCode(146);
        const std::string name = "scene" + std::to_string(run) + ".vxb";
        file.SaveModeFile(name, std::span<const int32_t, 1513>(values.data(), 1513));
        const int refreshes = s.host.Refreshes();
        const auto requested = Clock::now();
        s.link->RequestLoadScene(dir / name, scene);
        upload.push_back(ms(s.host.WaitForRefresh(refreshes + 1) - requested));
        s.link->StopLink();
    }
    const std::vector<double> spread = spreadEditLatencies(dir, spreadEdits);
    std::filesystem::remove_all(dir);

    // Floors: reports at one per millisecond plus the fixed pauses of the protocol.
    //  (a) pauses 500 (thread start) + 100 (close settle) + 10 (after probe) + 10 (read end)
    //      + 1 + 100 (refresh) = 721 ms; reports: probe read 1+1, identify 1+2, send-everything
    //      1 + 127 = 133 ms.
    //  (b) pauses 100 (dispatch) + 10 (file) + 1 (scan end) + 100 (before the read) + 10 + 1
    //      + 100 = 322 ms; reports: 27 write packets of 2 out + 2 in = 108, the read-back 1+2+128
    //      = 131 ms.
    //  (c) one 9-byte write frame in one report = 1 ms: an edit wakes the write pass, which lets
    //      the rest of the edit come in for 2 ms and sends, unless the previous write frame is
    //      less than the write gap (10 ms) ago. (The simulated device takes a frame as its report
    //      is written, early in that 1 ms slot.)
    //  (d) 300 registers in 13 write packets of 2 reports out and 2 in, at least 10 ms apart:
    //      12 gaps of 10 ms + 4 ms = 124 ms.
    const double floorA = 721 + 133, floorB = 322 + 108 + 131, floorC = 1 + 2, floorD = 12 * 10 + 4;
    std::printf("runs: %d\n", runs);
    std::printf("(a) start -> first full read and refresh: median %.1f ms, floor %.0f ms, ratio %.2f\n",
                median(startup), floorA, median(startup) / floorA);
    std::printf("(b) upload of a 632-register scene:       median %.1f ms, floor %.0f ms, ratio %.2f\n", median(upload),
                floorB, median(upload) / floorB);
    std::printf("(c) SetRegister -> write frame at device: median %.1f ms, floor %.0f ms, ratio %.2f\n",
                median(writeLatency), floorC, median(writeLatency) / floorC);
    std::printf("(d) burst of 300 edits: first write frame median %.1f ms; all acknowledged median %.1f ms, floor %.0f "
                "ms, ratio %.2f;\n    smallest gap between write frames at the device: lowest %.1f ms, median %.1f "
                "ms\n",
                median(burstFirst), median(burstDone), floorD, median(burstDone) / floorD,
                *std::min_element(burstGap.begin(), burstGap.end()), median(burstGap));
    std::printf("(e) %zu edits spread evenly over the idle loop, SetRegister -> write frame at device: p50 %.1f ms, "
                "p99 %.1f ms, largest %.1f ms\n",
                spread.size(), percentile(spread, 0.5), percentile(spread, 0.99),
                *std::max_element(spread.begin(), spread.end()));
    return 0;
}
