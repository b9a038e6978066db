// The USB transport: finds the processor, claims its channel, carries frames in enveloped
// 64-byte reports and reassembles the device's reports into frames for the parser (the envelope
// and the reassembly are link/FrameCodec.h).
#pragma once

#include "link/HidBackend.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "link/LinkTiming.h"
#include "link/Protocol.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The sleeps of the link: they end early when the link is stopped.
class LinkClock {
public:
    explicit LinkClock(LinkState &state) : state_(state) {}
    void Sleep(int ms);
    // Wakes every sleeper (StopLink).
    void WakeAll();

private:
    LinkState &state_;
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Writes output reports on a thread of its own, so that a write the driver holds (a stalled
// endpoint is given up only at the kernel's USB timeout) costs the link thread at most the write
// bound. At most one write is outstanding: while one is, the next write fails at once.
class ReportWriter {
public:
    explicit ReportWriter(HidBackend &backend);
    // Lets an outstanding write finish, then ends the thread.
    ~ReportWriter();
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    // True when the backend took the whole report within the timeout; a write that is still
    // outstanding then (or was already) counts as failed.
    bool Write(const uint8_t *report, size_t size, std::chrono::milliseconds timeout);
    // Waits until no write is outstanding, so the device may be opened or closed.
    void WaitIdle();

private:
    void run();

    HidBackend &backend_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::array<uint8_t, HID_REPORT_SIZE> report_{};
    size_t size_ = 0;
    bool queued_ = false; // a report waits for the thread
    bool stop_ = false;
    uint64_t issued_ = 0, completed_ = 0; // a write is queued or being written while they differ
    int result_ = -1;
    std::thread thread_;
};

class CHidCmd {
public:
    CHidCmd(std::unique_ptr<HidBackend> backend, RegisterImage &image, LinkState &state, LinkHost &host,
            const LinkTiming &timing, LinkClock &clock);
    ~CHidCmd();
    CHidCmd(const CHidCmd &) = delete;
    CHidCmd &operator=(const CHidCmd &) = delete;

    // Looks for the processor and opens it; true when found and opened.
    bool OpenDevice();
    // Wraps the frame and writes it as consecutive reports, each within the write bound; a
    // failed write ends the frame (the missing reply is what the sender notices). False when a
    // report failed, and at once while the link is paused: then nothing is sent.
    bool WriteFrame(const std::vector<uint8_t> &frame);
    bool SendFrame(uint8_t command, const std::vector<uint8_t> &data) { return WriteFrame(BuildFrame(command, data)); }
    // The request-and-wait pattern: raise the waiting flag, send, pause `pauseMs` (a reply may
    // already come in), wait up to `timeoutMs` for any reply while the transport is open, lower
    // the flag. True when a reply (or StopLink) ended the wait; false at once while the link is
    // paused.
    bool RequestAndWait(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs, int pauseMs = 0);
    // The same for a request whose own reply is recognised by `answered`: other replies that come
    // in meanwhile do not end the wait. True when `answered` held (or StopLink ended the wait)
    // within the timeout.
    bool RequestAndWaitFor(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs,
                           const std::function<bool()> &answered);
    // Connects: searching state, channel lock, find the device, start the reader and read
    // register 0 until it answers (which cannot happen while the link is paused). Returns true
    // when the link is up, false when stopped.
    bool Connect();
    // Stops the reader thread, lets an outstanding write finish and then closes the device: a
    // handle is never closed while another thread reads or writes it. Link thread only.
    void Close();
    // The reader thread runs; what "the transport is open" means for the link.
    bool IsOpen() const { return hidOpen_.load() == 1; }

    // Frames the parser saw, for tests and the link's own bookkeeping.
    FrameReceiver &Receiver() { return receiver_; }

private:
    // What one search found: nothing, or a processor that could not be opened (refusedPath_
    // then names it), or an opened one.
    enum class Search { Absent, Refused, Opened };
    Search searchDevice();
    // Both request-and-wait forms; `answered` null: any reply ends the wait.
    bool requestAndWait(uint8_t command, const std::vector<uint8_t> &data, int timeoutMs, int pauseMs,
                        const std::function<bool()> *answered);
    void startReader();
    void readerLoop();

    std::unique_ptr<HidBackend> backend_;
    ReportWriter writer_{*backend_};
    RegisterImage &image_;
    LinkState &state_;
    LinkHost &host_;
    const LinkTiming &timing_;
    LinkClock &clock_;
    FrameReceiver receiver_;
    std::thread reader_;
    std::atomic<int> hidOpen_{0};
    std::atomic<bool> stopReader_{false};
    bool channelLocked_ = false;
    std::string refusedPath_; // link thread only
};

// "HID_VID_4084_PID_4357"
std::string ChannelName();
