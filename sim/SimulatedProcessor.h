// An MVT330 in process: 1513 registers with factory values, sixteen stored modes with names, a
// locked-mode mask, and the device's side of the protocol: every command and its reply. Frames,
// envelopes and reports are the console's own codec (link/FrameCodec.h). It does no timing (its
// frame log only notes when each frame came in);
// SimulatedHidBackend paces its reports.
//
// Threads: every public member may be called from any thread; one internal mutex guards all state.
#pragma once

#include "device/RegisterLayout.h"
#include "link/FrameCodec.h"
#include "link/RegisterImage.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A frame the device received intact (checksum correct), and when its last byte came in.
struct ReceivedFrame {
    uint8_t command = 0;
    std::vector<uint8_t> data;
    std::chrono::steady_clock::time_point at{};
};

class SimulatedProcessor {
public:
    static constexpr uint16_t MODEL_ID = PROCESSOR_MODEL;
    static constexpr int MODE_NAME_BYTES = 20;
    // Registers per 0x06 frame of the send-everything burst: 12 x 4 data bytes + 5 frame bytes +
    // 5 envelope bytes = 58, so each frame fits one report.
    static constexpr int SEND_ALL_REGISTERS_PER_FRAME = 12;
    // The received-frame log keeps the most recent frames only.
    static constexpr size_t FRAME_LOG_CAPACITY = 4096;

    SimulatedProcessor();

    // Back to factory state: registers, stored modes and names, model id and lock mask. Counters
    // and the frame log are kept.
    void FactoryReset();

    // One output report of the PC (report id in byte 0, then 64 payload bytes; shorter reports are
    // zero-padded). Returns the input reports the device answers with, in order.
    std::vector<HidReport> ReceiveReport(const uint8_t *report, size_t size);
    // Forgets a partly received frame (the cable was pulled in the middle of it).
    void DiscardPartialFrame();
    // One complete frame (start byte to checksum). Returns the reply frames, in order; none for a
    // frame with a bad checksum, an unknown command or a request the device cannot answer.
    std::vector<std::vector<uint8_t>> HandleFrame(const uint8_t *frame, size_t length);

    // A text line of the WiFi module (command 0x57): the text followed by CR LF, the two bytes the
    // PC drops from the end of every line.
    static std::vector<uint8_t> WifiTextFrame(const std::string &text);

    // The working registers; numbers outside 0..1512 read 0 and are not stored.
    uint16_t Register(int reg) const;
    void SetRegister(int reg, uint16_t value);
    int CurrentMode() const; // register 1504
    // Mode m's stored register set (1..16); 0 outside.
    uint16_t StoredRegister(int mode, int reg) const;
    // Mode m's 20 name bytes as stored (padding included); empty outside 1..16.
    std::string ModeName(int mode) const;
    // Sets mode m's name: the first 20 bytes, padded with spaces.
    void SetModeName(int mode, const std::string &name);

    // The model id of the identify reply (high byte first). The PC reads a first byte of 1 or 2 as
    // the locked-mode report, so ids 256..767 cannot be reported.
    void SetModelId(uint16_t id);
    uint16_t ModelId() const;
    // Bit m set: mode m is locked. Reported with the identify reply for 16 modes.
    void SetLockedModes(uint32_t mask);
    uint32_t LockedModes() const;

    // Frames received intact, all together or with one command.
    uint64_t FramesReceived() const;
    uint64_t FramesReceived(uint8_t command) const;
    // Command of the last frame received intact; -1 before the first.
    int LastCommand() const;
    // The most recent received frames, oldest first.
    std::vector<ReceivedFrame> ReceivedFrames() const;
    void ClearReceivedFrames();

    // The factory register set.
    static std::array<uint16_t, REGISTER_COUNT> FactoryRegisters();

    // Everything the device keeps, taken at one moment.
    struct State {
        std::array<uint16_t, REGISTER_COUNT> registers{};
        std::array<std::array<uint16_t, REGISTER_COUNT>, MODE_COUNT> stored{}; // mode m at m - 1
        std::array<std::string, MODE_COUNT> names;                             // 20 bytes each
        std::array<uint64_t, 256> framesByCommand{};                           // received intact
    };
    State Snapshot() const;

private:
    using Registers = std::array<uint16_t, REGISTER_COUNT>;
    using Name = std::array<uint8_t, MODE_NAME_BYTES>;

    void resetLocked();
    std::vector<std::vector<uint8_t>> handleLocked(uint8_t command, const uint8_t *data, size_t length);

    mutable std::mutex mutex_;
    Registers working_{};
    std::array<Registers, MODE_COUNT> stored_{};
    std::array<Name, MODE_COUNT> names_{};
    uint16_t modelId_ = MODEL_ID;
    uint32_t lockedModes_ = 0;
    ReportAssembler assembler_;
    std::array<uint64_t, 256> framesByCommand_{};
    uint64_t framesTotal_ = 0;
    int lastCommand_ = -1;
    std::vector<ReceivedFrame> log_; // ring of FRAME_LOG_CAPACITY entries once full
    size_t logNext_ = 0;
};
