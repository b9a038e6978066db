// The frame codec of the processor's protocol, shared by the console, the simulated processor and
// the tests: building and checking frames, the envelope that carries a frame in 64-byte reports,
// reassembling frames from reports, and the big-endian words inside frames. Plain functions over
// bytes; no I/O.
//
// Frame: 0x80, N, command, data (N - 3 bytes), CRC-16/MODBUS over bytes 0..N-1 stored high byte
// first. N counts start, length, command and data bytes. Numbers in data are 16-bit, high byte
// first.
//
// Envelope, both directions: AE 1E len-hi len-lo C8, then the frame. Reports are 65 bytes, report
// id 0 in byte 0 and 64 payload bytes.
#pragma once

#include "link/HidBackend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint8_t FRAME_START = 0x80;
// Start, length and command bytes before the data; the checksum after it.
inline constexpr size_t FRAME_HEADER = 3;
inline constexpr size_t FRAME_CHECKSUM = 2;

inline constexpr std::array<uint8_t, 5> ENVELOPE = {0xAE, 0x1E, 0x00, 0x00, 0xC8}; // bytes 2..3: length
inline constexpr size_t REPORT_PAYLOAD = HID_REPORT_SIZE - 1;

// One 65-byte report: report id 0 in byte 0, 64 payload bytes.
using HidReport = std::array<uint8_t, HID_REPORT_SIZE>;

// A 16-bit number in frame data, high byte first.
inline uint16_t GetWord(const uint8_t *bytes)
{
    return uint16_t(bytes[0] << 8 | bytes[1]);
}
inline void PutWord(std::vector<uint8_t> &out, unsigned value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// The complete frame for a command and its data (at most 252 data bytes fit the length byte).
std::vector<uint8_t> BuildFrame(uint8_t command, const uint8_t *data, size_t length);
inline std::vector<uint8_t> BuildFrame(uint8_t command, const std::vector<uint8_t> &data)
{
    return BuildFrame(command, data.data(), data.size());
}

// A checked frame inside someone else's bytes.
struct FrameView {
    uint8_t command = 0;
    const uint8_t *data = nullptr;
    size_t length = 0; // data bytes
    size_t size = 0;   // the whole frame, start byte to checksum
};

enum class FrameCheck {
    Valid,      // a whole frame with a correct checksum starts here
    Incomplete, // a start byte whose frame has not fully arrived yet
    NotAFrame,  // no start byte, a length below 3, or a wrong checksum
};

// Looks at the bytes from `bytes` on (`available` of them) for a frame that starts at the first
// byte; on Valid, `frame` describes it. The frame may be followed by more bytes.
FrameCheck CheckFrame(const uint8_t *bytes, size_t available, FrameView &frame);

// The wrapped frame: envelope + frame.
std::vector<uint8_t> EnvelopeFrame(const std::vector<uint8_t> &frame);
// The reports that carry a frame: 64-byte pieces in bytes 1..64, the last zero-padded.
std::vector<HidReport> FrameReports(const std::vector<uint8_t> &frame);

// Reassembles frames from reports, for the console and the simulated processor alike. A payload
// that starts with an envelope (AE 1E, length, C8) begins a new frame and discards an unfinished
// one; other payloads continue the frame under way. A frame is delivered once: a payload that
// starts no envelope while no frame is under way (its first report was lost) belongs to no frame
// and is dropped, as is an envelope that announces more than MAX_FRAME bytes.
class ReportAssembler {
public:
    static constexpr size_t MAX_FRAME = 1024;

    // Feeds one report, report id in byte 0 (normally 65 bytes). Returns the frame it completed,
    // exactly as long as its envelope announced, or an empty vector.
    std::vector<uint8_t> AddReport(const uint8_t *report, size_t size);
    // The same for a report's payload alone (the report without its id byte).
    std::vector<uint8_t> AddPayload(const uint8_t *payload, size_t length);
    // Forgets a frame under way.
    void Reset() { expected_ = fill_ = 0; }

private:
    uint8_t assembly_[MAX_FRAME] = {};
    size_t fill_ = 0;
    size_t expected_ = 0; // 0 while no frame is under way
};
