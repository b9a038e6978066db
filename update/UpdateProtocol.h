// Frames of the update server: the query and its reply over UDP, the download request and its
// reply over TCP. Every number is big-endian; a frame is
//   mark (2 letters) | length L of the whole frame (2) | command (1) | payload | CRC-16/MODBUS (2)
// with the CRC over everything before it, high byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

constexpr uint16_t kUpdatePort = 24502;
// The most one receive takes, on either socket.
constexpr size_t kUpdateReceiveSize = 1400;
// A download announced as larger than this cannot be a program: the reply is taken as damaged.
constexpr uint64_t kMaxUpdateFileSize = uint64_t(256) << 20;

enum : uint8_t {
    CMD_UPDATE_QUERY = 0,
    CMD_UPDATE_REPLY = 1,
    CMD_DOWNLOAD_REQUEST = 38,
    CMD_DOWNLOAD_REPLY = 39,
};

// Mark, length and command before the payload; the CRC after it.
constexpr size_t kFrameHeaderSize = 5;
constexpr size_t kFrameOverhead = kFrameHeaderSize + 2;
constexpr size_t kQueryFrameSize = 22;
// A query reply reaches at least past its identification (bytes 12..19) and the CRC.
constexpr size_t kQueryReplyMinSize = 22;
// A download reply reaches at least past its 40-bit size (bytes 6..10) and the CRC.
constexpr size_t kDownloadReplyMinSize = 13;

using FrameMark = std::array<char, 2>;
using ProcessorId = std::array<uint8_t, 8>;

// Two ASCII letters, nothing else.
std::optional<FrameMark> ParseFrameMark(std::string_view text);

// The program's version as the query carries it: major in the high 16 bits, minor in the low.
uint32_t ProgramVersionWord(unsigned major, unsigned minor);

// The processor signature and feature flags of CPUID leaf 1 (EAX, EDX), each low byte first;
// zeros on processors without CPUID.
ProcessorId ReadProcessorIdentification();

// A whole frame around the payload. An empty vector when it would not fit the length field.
std::vector<uint8_t> BuildUpdateFrame(FrameMark mark, uint8_t command, std::span<const uint8_t> payload);
// Command 0, 22 bytes: 0, version (4), 0, 0xFA, identification (8).
std::vector<uint8_t> BuildQueryFrame(FrameMark mark, uint32_t version, const ProcessorId &id);
// Command 38: 0, then the token of the query reply.
std::vector<uint8_t> BuildDownloadRequest(FrameMark mark, std::span<const uint8_t> token);

// Every frame of the command found in the bytes, trying every offset in turn: it starts with the
// mark, its length lies within the bytes from that offset and holds at least mark, length,
// command and CRC, and its CRC matches. Each span lies inside the bytes given.
std::vector<std::span<const uint8_t>> FindUpdateFrames(std::span<const uint8_t> bytes, FrameMark mark, uint8_t command);

struct QueryReply {
    bool updateAvailable = false;
    ProcessorId identification{};
    std::vector<uint8_t> token;
};
// The fields of a query reply frame; nullopt when it is too short to hold its identification.
std::optional<QueryReply> DecodeQueryReply(std::span<const uint8_t> frame);
// The announced file size of a download reply frame; nullopt when the frame is too short for
// it or the size is beyond kMaxUpdateFileSize.
std::optional<uint64_t> DecodeDownloadSize(std::span<const uint8_t> frame);
