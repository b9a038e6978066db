// Commands of the processor's protocol, as plain functions over bytes: parsing whatever pieces the
// transport delivers into the register image, and the packet builders of the link. The frame
// itself is link/FrameCodec.h.
#pragma once

#include "link/FrameCodec.h"
#include "link/LinkState.h"
#include "link/RegisterImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Commands (both directions unless noted).
enum : uint8_t {
    CMD_IDENTIFY = 0x00,  // PC: 0. Reply: T, ... (model id, or the locked-mode report)
    CMD_RECALL = 0x01,    // PC: mode m. Reply: acknowledgement
    CMD_WRITE = 0x03,     // PC: at most 24 x (register, value). Reply: the values now held
    CMD_MODE_NAME = 0x04, // PC: mode m. Reply: m, name bytes
    CMD_READ = 0x06,      // PC: at most 25 registers. Reply: (register, value) pairs
    CMD_STORE = 0x10,     // PC: m, 20 name bytes. Reply: acknowledgement
    CMD_WIFI_TEXT = 0x57, // device only: a text line of the WiFi module
    CMD_SEND_ALL = 0xF0,  // PC: 0. Reply: read replies covering the registers
};

inline constexpr int MAX_WRITE_REGISTERS = 24;
inline constexpr int MAX_READ_REGISTERS = 25;
inline constexpr size_t RECEIVE_BUFFER_SIZE = 8192;

// The receive side: an 8192-byte buffer that reassembles frames from chunks and applies each
// valid frame to the register image and the link state. Runs on the reader thread only.
class FrameReceiver {
public:
    FrameReceiver(RegisterImage &image, LinkState &state);

    // Appends a chunk (wrapping at 8192), handles every complete frame with a valid checksum,
    // and drops the bytes up to the end of the last handled frame.
    void ReceiveBytes(const uint8_t *bytes, size_t count);

    // What the WiFi module last reported for a "Get_" keyword (kept, not shown).
    std::string WifiSetting(const std::string &keyword) const;

    size_t Buffered() const { return fill_; }

private:
    void handleFrame(uint8_t command, const uint8_t *data, size_t length);
    void handleWifiText(const uint8_t *data, size_t length);

    RegisterImage &image_;
    LinkState &state_;
    uint8_t buffer_[RECEIVE_BUFFER_SIZE] = {};
    size_t fill_ = 0;
    std::vector<std::pair<std::string, std::string>> wifiSettings_;
};

// The console's receive path for input reports: reassembly into frames, then the parser.
class ReportReceiver {
public:
    explicit ReportReceiver(FrameReceiver &receiver) : receiver_(receiver) {}
    // One input report, report id in byte 0.
    void ReceiveReport(const uint8_t *report, size_t size);

private:
    FrameReceiver &receiver_;
    ReportAssembler assembler_;
};

// One packet of the write pass.
struct WritePacket {
    uint8_t command = CMD_WRITE; // CMD_WRITE, or CMD_MODE_NAME for a pending mode select
    std::vector<uint8_t> data;
    std::vector<int> registers; // the registers it carries
    bool empty() const { return data.empty(); }
};

// Builds the write packet that starts at the write cursor: up to 24 pending registers in
// ascending order, wrapping past 1512 to 0, each counted by the give-up rule; the cursor then
// moves past the last register taken. A pending register 1505 whose action is 0x05 (select a
// mode) turns the packet into a mode-name request for that mode instead; registers gathered
// before it wait for a later pass and are not counted. The mode-name request itself follows
// the same give-up rule, so a device that never answers it cannot block every later write.
WritePacket BuildWritePacket(RegisterImage &image, int &cursor);

// One read request of the gap phase: up to 25 registers whose received flag is clear, from
// `cursor` on; the cursor moves past them. Each register but the last of the request is counted
// by the read-request rule. Empty when every register has arrived.
std::vector<uint8_t> BuildReadRequest(RegisterImage &image, int &cursor);

// Data of a read of one register.
std::vector<uint8_t> ReadRegisterData(int reg);
