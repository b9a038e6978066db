// The simulated device behind the HidBackend interface: slots, queued replies and faults.
#include "sim/SimulatedHidBackend.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Replies nobody reads stop piling up here, as a device stops answering when its endpoint
// buffer stays full.
constexpr size_t INPUT_QUEUE_LIMIT = 4096;

} // namespace

// A null processor is replaced by a new one, so the methods use processor_ without a check. Time
// runs in slots of one millisecond counted from epoch_.
SimulatedHidBackend::SimulatedHidBackend(std::shared_ptr<SimulatedProcessor> processor, uint64_t seed)
    : processor_(processor ? std::move(processor) : std::make_shared<SimulatedProcessor>()), epoch_(Clock::now()),
      random_(seed)
{
}

SimulatedHidBackend::~SimulatedHidBackend()
{
    Close();
}

int64_t SimulatedHidBackend::nowSlot() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
}

SimulatedHidBackend::Clock::time_point SimulatedHidBackend::slotTime(int64_t slot) const
{
    return epoch_ + std::chrono::milliseconds(slot);
}

std::vector<std::string> SimulatedHidBackend::Enumerate(uint16_t vendorId, uint16_t productId)
{
    std::lock_guard lock(mutex_);
    if (pluggedIn_ && vendorId == MVT330_VENDOR_ID && productId == MVT330_PRODUCT_ID)
        return {SIMULATED_DEVICE_PATH};
    return {};
}

// Starts a fresh session: replies queued for the previous one and a half-received frame are thrown
// away, and gone_ is cleared, which is the way back after Unplug() and Replug().
bool SimulatedHidBackend::Open(const std::string &path)
{
    std::lock_guard lock(mutex_);
    if (!pluggedIn_ || path != SIMULATED_DEVICE_PATH)
        return false;
    open_ = true;
    gone_ = false;
    input_.clear();
    processor_->DiscardPartialFrame();
    arrived_.notify_all();
    return true;
}

bool SimulatedHidBackend::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

int SimulatedHidBackend::Read(uint8_t *report, size_t size, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const bool unlimited = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (!open_ || gone_)
            return -1;
        // Sleeps until the front report is due or the deadline passes, whichever is first: with
        // the deadline at 10 ms and a report due at 4 ms it wakes at 4. Slots in the queue only
        // grow, so the front report is the earliest.
        Clock::time_point wakeAt = deadline;
        if (!input_.empty()) {
            const Clock::time_point due = slotTime(input_.front().slot);
            if (Clock::now() >= due) {
                const Queued item = input_.front();
                input_.pop_front();
                lock.unlock();
                const size_t n = std::min(size, HID_REPORT_SIZE);
                std::memcpy(report, item.report.data(), n);
                reportsRead_.fetch_add(1);
                lastReadSlot_.store(item.slot);
                return int(n);
            }
            if (unlimited || due < wakeAt)
                wakeAt = due;
        } else if (unlimited) {
            arrived_.wait(lock);
            continue;
        }
        if (!unlimited && Clock::now() >= deadline)
            return 0;
        arrived_.wait_until(lock, wakeAt);
    }
}

int SimulatedHidBackend::Write(const uint8_t *report, size_t size)
{
    if (!report || size < 1)
        return -1;
    int64_t slot = 0;
    {
        std::lock_guard lock(mutex_);
        if (!open_ || gone_)
            return -1;
        // Each write takes a slot of its own. At slot 100 with nextWriteSlot_ at 103 it takes 103,
        // the next write gets 104 at the earliest, and with no reply delay the replies are due
        // from 104.
        slot = std::max(nowSlot(), nextWriteSlot_);
        nextWriteSlot_ = slot + 1;
        reportsWritten_.fetch_add(1);
        lastWriteSlot_.store(slot);

        HidReport out{};
        std::memcpy(out.data(), report, std::min(size, HID_REPORT_SIZE));
        // A lost report does not reach the processor, yet Write() still returns success, so the
        // caller learns of the loss only by the missing reply.
        if (damage(Direction::ToDevice, out)) {
            const uint64_t framesBefore = processor_->FramesReceived();
            const std::vector<HidReport> replies = processor_->ReceiveReport(out.data(), out.size());
            bool lost = false;
            // A frame may span several reports. Only a report that raises the frame count is
            // checked, so the earlier parts of a frame do not use up a drop. The processor has
            // already received the command; only the replies are lost.
            if (processor_->FramesReceived() != framesBefore) {
                int &drop = dropRepliesTo_[uint8_t(processor_->LastCommand())];
                if (drop > 0) {
                    --drop;
                    lost = true;
                }
            }
            if (repliesEnabled_ && !lost)
                queueReplies(replies, slot + 1 + replyDelayMs_);
        }
    }
    // Sleeps without the lock so that Read() can deliver meanwhile. This holds a writer to one
    // report per millisecond.
    std::this_thread::sleep_until(slotTime(slot + 1));
    return int(std::min(size, HID_REPORT_SIZE));
}

void SimulatedHidBackend::Close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
    gone_ = false;
    input_.clear();
    arrived_.notify_all();
}

// Returns false when the report is lost and true when it is to be delivered, possibly changed.
// Counted faults come before random ones, and a probability of 0 draws no random number, so unused
// faults do not shift the sequence of a given seed. The caller holds mutex_.
bool SimulatedHidBackend::damage(Direction direction, HidReport &report)
{
    Faults &f = faults(direction);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (f.dropNext > 0) {
        --f.dropNext;
        return false;
    }
    if (f.lossProbability > 0 && chance(random_) < f.lossProbability)
        return false;

    bool corrupt = false;
    if (f.corruptNext > 0) {
        --f.corruptNext;
        corrupt = true;
    } else if (f.corruptionProbability > 0 && chance(random_) < f.corruptionProbability) {
        corrupt = true;
    }
    if (corrupt) {
        // Change a byte that carries something: payload bytes up to the last non-zero one.
        size_t used = report.size();
        // With the last non-zero byte at index 9, used is 10 and the index is drawn from 1 to 9.
        // An all-zero report stops at 2, which leaves index 1. Byte 0 is never changed.
        while (used > 2 && report[used - 1] == 0)
            --used;
        const size_t at = std::uniform_int_distribution<size_t>(1, used - 1)(random_);
        report[at] ^= uint8_t(std::uniform_int_distribution<int>(1, 255)(random_));
    }
    return true;
}

void SimulatedHidBackend::queueReplies(const std::vector<HidReport> &reports, int64_t earliestSlot)
{
    // Keeps the reports in order with one per slot: for earliestSlot 104 and lastInputSlot_ 106,
    // two reports get 107 and 108. A lost report takes no slot.
    int64_t slot = std::max(earliestSlot, lastInputSlot_ + 1);
    for (HidReport report : reports) {
        if (input_.size() >= INPUT_QUEUE_LIMIT)
            break;
        if (!damage(Direction::FromDevice, report))
            continue;
        input_.push_back({report, slot});
        lastInputSlot_ = slot++;
    }
    arrived_.notify_all();
}

void SimulatedHidBackend::SetLossProbability(Direction direction, double probability)
{
    std::lock_guard lock(mutex_);
    faults(direction).lossProbability = probability;
}

void SimulatedHidBackend::DropNext(Direction direction, int reports)
{
    std::lock_guard lock(mutex_);
    faults(direction).dropNext = std::max(reports, 0);
}

void SimulatedHidBackend::SetCorruptionProbability(Direction direction, double probability)
{
    std::lock_guard lock(mutex_);
    faults(direction).corruptionProbability = probability;
}

void SimulatedHidBackend::CorruptNext(Direction direction, int reports)
{
    std::lock_guard lock(mutex_);
    faults(direction).corruptNext = std::max(reports, 0);
}

void SimulatedHidBackend::SetReplyDelay(int ms)
{
    std::lock_guard lock(mutex_);
    replyDelayMs_ = std::max(ms, 0);
}

void SimulatedHidBackend::DropRepliesTo(uint8_t command, int frames)
{
    std::lock_guard lock(mutex_);
    dropRepliesTo_[command] = frames;
}

void SimulatedHidBackend::SetRepliesEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    repliesEnabled_ = enabled;
}

void SimulatedHidBackend::SetModelId(uint16_t id)
{
    processor_->SetModelId(id);
}

void SimulatedHidBackend::SetCurrentModeLocked(bool locked)
{
    const uint32_t bit = 1u << (processor_->CurrentMode() % 32);
    const uint32_t mask = processor_->LockedModes();
    processor_->SetLockedModes(locked ? mask | bit : mask & ~bit);
}

// An open handle stays open but dead: IsOpen() remains true while Read() and Write() return -1.
// The notification wakes a waiting Read() so that it sees gone_.
void SimulatedHidBackend::Unplug()
{
    std::lock_guard lock(mutex_);
    pluggedIn_ = false;
    if (open_)
        gone_ = true;
    input_.clear();
    processor_->DiscardPartialFrame();
    arrived_.notify_all();
}

// Makes the device appear in Enumerate() again. gone_ is left as it is, so a handle from before
// the unplugging keeps failing until Open() is called.
void SimulatedHidBackend::Replug()
{
    std::lock_guard lock(mutex_);
    pluggedIn_ = true;
}

bool SimulatedHidBackend::IsPluggedIn() const
{
    std::lock_guard lock(mutex_);
    return pluggedIn_;
}

void SimulatedHidBackend::Seed(uint64_t seed)
{
    std::lock_guard lock(mutex_);
    random_.seed(seed);
}

void SimulatedHidBackend::QueueWifiText(const std::string &text)
{
    std::lock_guard lock(mutex_);
    // This text answers no write, so neither replyDelayMs_ nor a drop count applies to it, but the
    // FromDevice faults in queueReplies() do.
    if (open_ && !gone_ && repliesEnabled_)
        queueReplies(FrameReports(SimulatedProcessor::WifiTextFrame(text)), nowSlot());
}
