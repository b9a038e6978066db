// USB transport over a HidBackend.
#include "link/CHidCmd.h"

#include <cstdio>
#include <cstring>

std::string ChannelName()
{
    char name[64];
    std::snprintf(name, sizeof name, "HID_VID_%0x_PID_%0x", MVT330_VENDOR_ID, MVT330_PRODUCT_ID);
    return name;
}

void LinkClock::Sleep(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_.linkRunning.load() == 0; });
}

void LinkClock::WakeAll()
{
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

ReportWriter::ReportWriter(HidBackend &backend) : backend_(backend)
{
    thread_ = std::thread([this] { run(); });
}

ReportWriter::~ReportWriter()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool ReportWriter::Write(const uint8_t *report, size_t size, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (issued_ != completed_)
        return false; // the previous write is still held by the driver
    size_ = std::min(size, report_.size());
    std::memcpy(report_.data(), report, size_);
    queued_ = true;
    const uint64_t ticket = ++issued_;
    wake_.notify_all();
    if (!wake_.wait_for(lock, timeout, [&] { return completed_ == ticket; }))
        return false;
    return result_ >= 0;
}

void ReportWriter::WaitIdle()
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return issued_ == completed_; });
}

void ReportWriter::run()
{
    std::array<uint8_t, HID_REPORT_SIZE> report{};
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return queued_ || stop_; });
        if (!queued_)
            return;
        report = report_;
        const size_t size = size_;
        queued_ = false;
        lock.unlock();
        const int result = backend_.Write(report.data(), size);
        lock.lock();
        result_ = result;
        completed_ = issued_;
        wake_.notify_all();
    }
}

CHidCmd::CHidCmd(std::unique_ptr<HidBackend> backend, RegisterImage &image, LinkState &state, LinkHost &host,
                 const LinkTiming &timing, LinkClock &clock)
    : backend_(std::move(backend)), image_(image), state_(state), host_(host), timing_(timing), clock_(clock),
      receiver_(image, state)
{
}

CHidCmd::~CHidCmd()
{
    Close();
    if (channelLocked_)
        host_.UnlockChannel();
}

bool CHidCmd::OpenDevice()
{
    return searchDevice() == Search::Opened;
}

CHidCmd::Search CHidCmd::searchDevice()
{
    writer_.WaitIdle();
    const std::vector<std::string> paths = backend_->Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID);
    for (const std::string &path : paths)
        if (backend_->Open(path))
            return Search::Opened;
    if (paths.empty())
        return Search::Absent;
    refusedPath_ = paths.front();
    return Search::Refused;
}

bool CHidCmd::WriteFrame(const std::vector<uint8_t> &frame)
{
    // A paused link sends nothing at all, whatever the link thread is doing when the pause comes.
    if (state_.linkPaused.load())
        return false;
    for (const auto &report : FrameReports(frame))
        if (!writer_.Write(report.data(), report.size(), std::chrono::milliseconds(timing_.reportWrite)))
            return false;
    return true;
}

bool CHidCmd::RequestAndWait(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs, int pauseMs)
{
    return requestAndWait(command, data, timeoutMs, pauseMs, nullptr);
}

bool CHidCmd::RequestAndWaitFor(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs,
                                const std::function<bool()> &answered)
{
    return requestAndWait(command, data, timeoutMs, 0, &answered);
}

bool CHidCmd::requestAndWait(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs, int pauseMs,
                             const std::function<bool()> *answered)
{
    // A release left over from an earlier, unrelated reply must not end this wait at once.
    state_.replySemaphore.Reset();
    state_.waitingForReply = 1;
    SendFrame(command, data);
    clock_.Sleep(pauseMs);
    bool replied = false;
    // Nobody answers a frame that a paused link did not send.
    const bool awaited = IsOpen() && !state_.linkPaused.load();
    if (awaited && !answered) {
        replied = state_.replySemaphore.Wait(std::chrono::milliseconds(timeoutMs), state_.linkRunning);
    } else if (awaited) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The parser raises what `answered` looks at before it releases the semaphore, so a
        // release that finds it still down came from another reply: wait on for the rest.
        while (!(replied = (*answered)())) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds::zero() || !state_.replySemaphore.Wait(left, state_.linkRunning))
                break;
            if (!state_.linkRunning.load()) {
                replied = true; // the stop ended the wait
                break;
            }
        }
    }
    state_.waitingForReply = 0;
    return replied;
}

void CHidCmd::startReader()
{
    if (reader_.joinable())
        reader_.join();
    stopReader_ = false;
    hidOpen_ = 1;
    reader_ = std::thread([this] { readerLoop(); });
}

void CHidCmd::readerLoop()
{
    ReportReceiver input(receiver_);
    uint8_t report[HID_REPORT_SIZE];
    while (state_.linkRunning.load() && !stopReader_.load()) {
        const int n = backend_->Read(report, sizeof report, timing_.readerPoll);
        if (n < 0)
            break; // the device is gone
        if (n < 2)
            continue; // a quiet device is not a failure
        input.ReceiveReport(report, size_t(n));
    }
    state_.linkUp = 0;
    hidOpen_ = 0;
}

void CHidCmd::Close()
{
    stopReader_ = true;
    if (reader_.joinable())
        reader_.join();
    stopReader_ = false;
    hidOpen_ = 0;
    writer_.WaitIdle();
    backend_->Close();
}

bool CHidCmd::Connect()
{
    const std::string channel = ChannelName();
    while (state_.linkRunning.load()) {
        host_.ConnectionState(LinkConnection::Searching);
        Close();
        clock_.Sleep(timing_.closeSettle);
        state_.linkUp = 0;

        while (state_.linkRunning.load()) {
            if (channelLocked_) {
                host_.UnlockChannel();
                channelLocked_ = false;
            }
            if (host_.TryLockChannel(channel)) {
                channelLocked_ = true;
                break;
            }
            host_.Notice(LinkNotice::ChannelBlocked, channel);
            clock_.Sleep(timing_.channelBlockedRetry);
        }

        bool searchAgain = false;
        // A processor that is there but may not be opened is told apart from none at all, once
        // each time the search comes to it: the user can do something about it.
        LinkConnection shown = LinkConnection::Searching;
        while (!state_.linkUp.load() && state_.linkRunning.load()) {
            if (!backend_->IsOpen()) {
                const bool refused = searchDevice() == Search::Refused;
                const LinkConnection found = refused ? LinkConnection::NotOpenable : LinkConnection::Searching;
                if (found != shown && state_.linkRunning.load()) {
                    shown = found;
                    host_.ConnectionState(found);
                    if (refused)
                        host_.Notice(LinkNotice::DeviceNotOpenable, refusedPath_);
                }
            }
            if (backend_->IsOpen()) {
                if (!IsOpen())
                    startReader();
                // A flag left from the previous connection must not pass for an answer.
                image_.Slot(REG_PROBE).received = 0;
                RequestAndWait(CMD_READ, ReadRegisterData(REG_PROBE), timing_.probeReply);
                if (image_.Slot(REG_PROBE).received.load()) {
                    host_.ConnectionState(LinkConnection::Connected);
                    state_.linkUp = 1;
                    break;
                }
                if (!IsOpen()) {
                    searchAgain = true; // the reader ended: the device went away
                    break;
                }
            }
            clock_.Sleep(timing_.searchRetry);
        }
        if (!searchAgain)
            break;
    }
    return state_.linkUp.load() == 1 && state_.linkRunning.load() == 1;
}
