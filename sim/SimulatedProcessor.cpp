// The simulated processor: factory values, modes, and the device's answers to every command.
#include "sim/SimulatedProcessor.h"

#include "device/RegisterLayout.h"
#include "link/Protocol.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the PC's output reports into frames, frames into commands, and commands into reply frames
// cut into input reports. ReceiveReport collects reports until a frame is complete, HandleFrame
// checks, counts and logs it, and handleLocked carries it out. Commands work on one live register
// set: recall replaces it with a stored set, store copies it into one. The mutex is not recursive,
// so a function named ...Locked expects it held, and code that holds it must not call a public
// member that takes it.
bool inImage(int reg)
{
    return reg >= 0 && reg < REGISTER_COUNT;
}

} // namespace

SimulatedProcessor::SimulatedProcessor()
{
    log_.reserve(64);
    // No lock is needed here: no other thread can know the object before its constructor ends.
    resetLocked();
}

std::array<uint16_t, REGISTER_COUNT> SimulatedProcessor::FactoryRegisters()
{
    Registers regs{};
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        regs[reg] = uint16_t(FactoryRegisterValue(reg));
    return regs;
}

void SimulatedProcessor::FactoryReset()
{
    std::lock_guard lock(mutex_);
    resetLocked();
}

// Also drops a half-received frame, but leaves the frame counters and the log alone.
void SimulatedProcessor::resetLocked()
{
    working_ = FactoryRegisters();
    for (int mode = 1; mode <= MODE_COUNT; ++mode) {
        stored_[mode - 1] = working_;
        // Each stored set carries its own mode number, so mode 5's set is the factory set with 5
        // in this register.
        stored_[mode - 1][REG_CURRENT_MODE] = uint16_t(mode);
        Name &name = names_[mode - 1];
        // The spaces go in first because the copy below covers only the text: "Mode1" is followed
        // by 15 spaces and no NUL.
        name.fill(' ');
        const std::string text = "Mode" + std::to_string(mode);
        std::memcpy(name.data(), text.data(), text.size());
    }
    modelId_ = MODEL_ID;
    lockedModes_ = 0;
    assembler_.Reset();
}

std::vector<HidReport> SimulatedProcessor::ReceiveReport(const uint8_t *report, size_t size)
{
    std::vector<HidReport> out;
    // A single byte would be the report id with no payload behind it.
    if (size < 2)
        return out;
    // A short report is completed with zeros and a longer one is cut to the size of a HidReport.
    HidReport padded{};
    std::memcpy(padded.data(), report, std::min(size, padded.size()));

    std::vector<uint8_t> frame;
    {
        // The lock covers the assembler only and is released before HandleFrame, which takes the
        // same mutex; holding it across that call would deadlock.
        std::lock_guard lock(mutex_);
        frame = assembler_.AddReport(padded.data(), padded.size());
    }
    if (frame.empty())
        return out;
    // Each reply is cut up on its own, so two replies never share a report, and their order is
    // kept.
    for (const std::vector<uint8_t> &reply : HandleFrame(frame.data(), frame.size())) {
        const std::vector<HidReport> pieces = FrameReports(reply);
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

void SimulatedProcessor::DiscardPartialFrame()
{
    std::lock_guard lock(mutex_);
    assembler_.Reset();
}

std::vector<std::vector<uint8_t>> SimulatedProcessor::HandleFrame(const uint8_t *frame, size_t length)
{
    FrameView view;
    // The buffer must hold exactly one frame. A refused frame is neither counted nor logged and
    // gets no answer.
    if (CheckFrame(frame, length, view) != FrameCheck::Valid || view.size != length)
        return {};

    std::lock_guard lock(mutex_);
    const uint8_t command = view.command;
    ++framesTotal_;
    ++framesByCommand_[command];
    lastCommand_ = command;
    // The data is copied because the view points into the caller's buffer. The time is taken under
    // the lock, so times in the log never run backwards.
    ReceivedFrame entry{command, std::vector<uint8_t>(view.data, view.data + view.length),
                        std::chrono::steady_clock::now()};
    if (log_.size() < FRAME_LOG_CAPACITY) {
        log_.push_back(std::move(entry));
    } else {
        // Once the log is full, logNext_ is the oldest entry: frame 4097 overwrites index 0 and
        // moves logNext_ to 1.
        log_[logNext_] = std::move(entry);
        logNext_ = (logNext_ + 1) % FRAME_LOG_CAPACITY;
    }
    return handleLocked(command, view.data, view.length);
}

std::vector<std::vector<uint8_t>> SimulatedProcessor::handleLocked(uint8_t command, const uint8_t *data, size_t length)
{
    std::vector<std::vector<uint8_t>> replies;
    switch (command) {
    case CMD_IDENTIFY: {
        // The model id, then the locked-mode report: type 1, mode count, mask low byte first.
        replies.push_back(BuildFrame(CMD_IDENTIFY, {uint8_t(modelId_ >> 8), uint8_t(modelId_)}));
        // Mode m is bit m, so sixteen modes need bits 1 to 16 and spill into the third mask byte:
        // mode 16 alone gives 00 00 01 00.
        replies.push_back(
            BuildFrame(CMD_IDENTIFY, {0x01, uint8_t(MODE_COUNT), uint8_t(lockedModes_), uint8_t(lockedModes_ >> 8),
                                      uint8_t(lockedModes_ >> 16), uint8_t(lockedModes_ >> 24)}));
        break;
    }
    case CMD_RECALL: {
        // A request without data counts as mode 0, which the range check turns away without a
        // reply.
        const int mode = length >= 1 ? data[0] : 0;
        if (mode < 1 || mode > MODE_COUNT)
            break;
        working_ = stored_[mode - 1];
        // The stored set may hold another mode's number, because store copies the live set as it
        // is. Storing to mode 5 while mode 2 runs leaves 2 there, and recalling mode 5 must report
        // 5.
        working_[REG_CURRENT_MODE] = uint16_t(mode);
        replies.push_back(BuildFrame(CMD_RECALL, {uint8_t(mode)}));
        break;
    }
    case CMD_WRITE: {
        // Every register is echoed with the value it now holds; numbers outside the image are
        // dropped from the echo.
        std::vector<uint8_t> echo;
        // Four bytes make one register and value pair; an incomplete pair at the end is ignored,
        // so 10 bytes give two writes.
        for (size_t k = 0; k + 4 <= length; k += 4) {
            const int reg = GetWord(data + k);
            if (!inImage(reg))
                continue;
            // Writing the current-mode register this way changes the number only; no stored set is
            // loaded.
            working_[reg] = GetWord(data + k + 2);
            PutWord(echo, unsigned(reg));
            PutWord(echo, working_[reg]);
        }
        if (!echo.empty())
            replies.push_back(BuildFrame(CMD_WRITE, echo));
        break;
    }
    case CMD_MODE_NAME: {
        const int mode = length >= 1 ? data[0] : 0;
        if (mode < 1 || mode > MODE_COUNT)
            break;
        std::vector<uint8_t> reply{uint8_t(mode)};
        reply.insert(reply.end(), names_[mode - 1].begin(), names_[mode - 1].end());
        replies.push_back(BuildFrame(CMD_MODE_NAME, reply));
        break;
    }
    case CMD_READ: {
        std::vector<uint8_t> values;
        // Two bytes name one register, and a leftover odd byte is ignored. The answer has the same
        // register and value pairs as a write echo.
        for (size_t k = 0; k + 2 <= length; k += 2) {
            const int reg = GetWord(data + k);
            if (!inImage(reg))
                continue;
            PutWord(values, unsigned(reg));
            PutWord(values, working_[reg]);
        }
        if (!values.empty())
            replies.push_back(BuildFrame(CMD_READ, values));
        break;
    }
    case CMD_STORE: {
        const int mode = length >= 1 ? data[0] : 0;
        if (mode < 1 || mode > MODE_COUNT)
            break;
        // The live set stays as it is, so storing to another mode does not switch to it.
        stored_[mode - 1] = working_;
        Name &name = names_[mode - 1];
        // Names from the PC are padded with NULs, not spaces: data 3, 'A', 'B' makes mode 3's name
        // "AB" and 18 NULs. A request with the mode byte alone clears the name.
        name.fill(0);
        for (size_t k = 1; k < length && k <= name.size(); ++k)
            name[k - 1] = data[k];
        replies.push_back(BuildFrame(CMD_STORE, {uint8_t(mode)}));
        break;
    }
    case CMD_SEND_ALL: {
        // 1513 registers at 12 a frame make 127 frames, the last with register 1512 alone. They go
        // out as read replies, all built under one lock, so the burst shows a single moment.
        for (int first = 0; first < REGISTER_COUNT; first += SEND_ALL_REGISTERS_PER_FRAME) {
            std::vector<uint8_t> values;
            const int end = std::min(REGISTER_COUNT, first + SEND_ALL_REGISTERS_PER_FRAME);
            for (int reg = first; reg < end; ++reg) {
                PutWord(values, unsigned(reg));
                PutWord(values, working_[reg]);
            }
            replies.push_back(BuildFrame(CMD_READ, values));
        }
        break;
    }
    default:
        break; // the device stays silent on commands it does not know
    }
    return replies;
}

std::vector<uint8_t> SimulatedProcessor::WifiTextFrame(const std::string &text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back('\r');
    data.push_back('\n');
    return BuildFrame(CMD_WIFI_TEXT, data);
}

uint16_t SimulatedProcessor::Register(int reg) const
{
    std::lock_guard lock(mutex_);
    return inImage(reg) ? working_[reg] : 0;
}

// Acts on the live set directly, so no frame is counted or logged.
void SimulatedProcessor::SetRegister(int reg, uint16_t value)
{
    std::lock_guard lock(mutex_);
    if (inImage(reg))
        working_[reg] = value;
}

int SimulatedProcessor::CurrentMode() const
{
    // Register takes the lock; taking it here as well would deadlock.
    return Register(REG_CURRENT_MODE);
}

uint16_t SimulatedProcessor::StoredRegister(int mode, int reg) const
{
    std::lock_guard lock(mutex_);
    if (mode < 1 || mode > MODE_COUNT || !inImage(reg))
        return 0;
    return stored_[mode - 1][reg];
}

std::string SimulatedProcessor::ModeName(int mode) const
{
    std::lock_guard lock(mutex_);
    if (mode < 1 || mode > MODE_COUNT)
        return {};
    const Name &name = names_[mode - 1];
    // Built from a range, so NULs inside the name are kept and the result has all 20 bytes.
    return std::string(name.begin(), name.end());
}

void SimulatedProcessor::SetModeName(int mode, const std::string &text)
{
    std::lock_guard lock(mutex_);
    if (mode < 1 || mode > MODE_COUNT)
        return;
    Name &name = names_[mode - 1];
    name.fill(' ');
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
}

SimulatedProcessor::State SimulatedProcessor::Snapshot() const
{
    // One lock spans all the copies, so the counters match the registers; separate getter calls
    // could have a frame handled between them.
    std::lock_guard lock(mutex_);
    State state;
    state.registers = working_;
    state.stored = stored_;
    for (size_t m = 0; m < names_.size(); ++m)
        state.names[m].assign(names_[m].begin(), names_[m].end());
    state.framesByCommand = framesByCommand_;
    return state;
}

void SimulatedProcessor::SetModelId(uint16_t id)
{
    std::lock_guard lock(mutex_);
    modelId_ = id;
}

uint16_t SimulatedProcessor::ModelId() const
{
    std::lock_guard lock(mutex_);
    return modelId_;
}

void SimulatedProcessor::SetLockedModes(uint32_t mask)
{
    std::lock_guard lock(mutex_);
    lockedModes_ = mask;
}

uint32_t SimulatedProcessor::LockedModes() const
{
    std::lock_guard lock(mutex_);
    return lockedModes_;
}

uint64_t SimulatedProcessor::FramesReceived() const
{
    std::lock_guard lock(mutex_);
    return framesTotal_;
}

uint64_t SimulatedProcessor::FramesReceived(uint8_t command) const
{
    std::lock_guard lock(mutex_);
    // A uint8_t cannot exceed 255, so it is always a valid index into the 256 counters.
    return framesByCommand_[command];
}

int SimulatedProcessor::LastCommand() const
{
    std::lock_guard lock(mutex_);
    return lastCommand_;
}

std::vector<ReceivedFrame> SimulatedProcessor::ReceivedFrames() const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedFrame> frames;
    frames.reserve(log_.size());
    // Starts at the oldest entry and wraps: in a full log with logNext_ 3, k = 4093 reads index 0.
    // Until the log fills, logNext_ is 0 and the order is plain.
    for (size_t k = 0; k < log_.size(); ++k)
        frames.push_back(log_[(logNext_ + k) % log_.size()]);
    return frames;
}

void SimulatedProcessor::ClearReceivedFrames()
{
    std::lock_guard lock(mutex_);
    log_.clear();
    // The emptied log grows from index 0 again; an old start position would make ReceivedFrames
    // return the entries out of order.
    logNext_ = 0;
}
