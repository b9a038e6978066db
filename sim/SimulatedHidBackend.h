// A HidBackend with a SimulatedProcessor behind it, paced like a full-speed USB interrupt
// endpoint, with faults that tests switch on and off.
//
// Pacing: time is counted in 1 ms slots from the backend's creation. Each output report takes one
// slot (the first free one at or after the current millisecond) and Write returns when that slot
// has passed. Input reports take consecutive slots too; the first report of a reply gets the slot
// after the request's last report (plus any injected delay), and Read hands a report out only
// once its slot has begun, so replies arrive in order and at most one per millisecond.
//
// Threads: HidBackend's rules (one reader, one writer; Enumerate, Open and Close alone). Fault
// setters, counters and Processor() may be used from any thread at any time.
#pragma once

#include "link/HidBackend.h"
#include "sim/SimulatedProcessor.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

inline constexpr const char *SIMULATED_DEVICE_PATH = "sim:mvt330";

class SimulatedHidBackend final : public HidBackend {
public:
    enum class Direction { ToDevice, FromDevice };

    // A fresh processor in factory state, or one shared with the caller.
    explicit SimulatedHidBackend(std::shared_ptr<SimulatedProcessor> processor = nullptr, uint64_t seed = 1);
    ~SimulatedHidBackend() override;

    // One path, SIMULATED_DEVICE_PATH, for 0x4084 / 0x4357 while plugged in.
    std::vector<std::string> Enumerate(uint16_t vendorId, uint16_t productId) override;
    // Opens the plugged-in device; a reopen starts with no reports queued.
    bool Open(const std::string &path) override;
    // True from a successful Open until Close, also after an unplug (Read and Write then fail).
    bool IsOpen() const override;
    // 65 bytes when a report was due, 0 when none became due within timeoutMs (a negative timeout
    // waits without limit), -1 when not open or unplugged since Open; that stays so until the
    // device is plugged in again and reopened.
    int Read(uint8_t *report, size_t size, int timeoutMs) override;
    // Takes the next output slot and returns the bytes taken (at most 65) once it has passed; -1
    // when not open or unplugged since Open.
    int Write(const uint8_t *report, size_t size) override;
    void Close() override;

    SimulatedProcessor &Processor() { return *processor_; }

    // Faults. Loss and corruption are decided per report; "next" counts are used up before the
    // probability is consulted. A corrupted report has one of its used bytes changed.
    void SetLossProbability(Direction direction, double probability);
    void DropNext(Direction direction, int reports);
    void SetCorruptionProbability(Direction direction, double probability);
    void CorruptNext(Direction direction, int reports);
    // Extra milliseconds before the first report of every reply.
    void SetReplyDelay(int ms);
    // When off, the device still receives and handles every frame but sends nothing.
    void SetRepliesEnabled(bool enabled);
    // The device handles the next `frames` frames with this command but their replies are lost.
    void DropRepliesTo(uint8_t command, int frames);
    // Reported model id (146 on a supported processor).
    void SetModelId(uint16_t id);
    // Locks or unlocks the mode the device is running (its bit in the locked-mode mask).
    void SetCurrentModeLocked(bool locked);
    // Pulling the cable: reads pending and later fail with -1, Enumerate finds nothing, the queued
    // replies and any half-received frame are lost. The processor keeps its settings.
    void Unplug();
    void Replug();
    bool IsPluggedIn() const;
    // Reseeds the fault generator; equal seeds and equal traffic give equal faults.
    void Seed(uint64_t seed);

    // A WiFi module text line (command 0x57), queued like a reply, e.g. "Set_WiFiMode:OK".
    void QueueWifiText(const std::string &text);

    // Counters: reports the PC wrote and reports Read delivered.
    uint64_t ReportsWritten() const { return reportsWritten_.load(); }
    uint64_t ReportsRead() const { return reportsRead_.load(); }
    // Frames the device received intact (see SimulatedProcessor).
    uint64_t FramesReceived() const { return processor_->FramesReceived(); }
    uint64_t FramesReceived(uint8_t command) const { return processor_->FramesReceived(command); }
    std::vector<ReceivedFrame> ReceivedFrames() const { return processor_->ReceivedFrames(); }

    // Slot of the last report written and of the last report read, in ms since creation.
    int64_t LastWriteSlot() const { return lastWriteSlot_.load(); }
    int64_t LastReadSlot() const { return lastReadSlot_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    struct Queued {
        HidReport report;
        int64_t slot;
    };
    struct Faults {
        double lossProbability = 0;
        int dropNext = 0;
        double corruptionProbability = 0;
        int corruptNext = 0;
    };

    int64_t nowSlot() const;
    Clock::time_point slotTime(int64_t slot) const;
    Faults &faults(Direction direction) { return direction == Direction::ToDevice ? toDevice_ : fromDevice_; }
    // Applies loss and corruption; false when the report is lost. Called with mutex_ held.
    bool damage(Direction direction, HidReport &report);
    void queueReplies(const std::vector<HidReport> &reports, int64_t earliestSlot);

    const std::shared_ptr<SimulatedProcessor> processor_;
    const Clock::time_point epoch_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    bool pluggedIn_ = true;
    bool open_ = false;
    bool gone_ = false; // unplugged since Open
    std::deque<Queued> input_;
    int64_t nextWriteSlot_ = 0;
    int64_t lastInputSlot_ = -1;
    Faults toDevice_, fromDevice_;
    int replyDelayMs_ = 0;
    bool repliesEnabled_ = true;
    std::array<int, 256> dropRepliesTo_{};
    std::mt19937_64 random_;

    std::atomic<uint64_t> reportsWritten_{0};
    std::atomic<uint64_t> reportsRead_{0};
    std::atomic<int64_t> lastWriteSlot_{-1};
    std::atomic<int64_t> lastReadSlot_{-1};
};
