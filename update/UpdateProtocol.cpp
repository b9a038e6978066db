/*
 * Builds and takes apart the byte frames exchanged with the update server; sending and receiving
 * are left to the caller. BuildQueryFrame and BuildDownloadRequest lay out a payload, and
 * BuildUpdateFrame wraps it in mark, length, command and CRC. On receipt FindUpdateFrames has to
 * come first: the two decoders check nothing but sizes and then read fixed offsets, so they rely
 * on it for mark, command and CRC.
 */
#include "update/UpdateProtocol.h"

#include "common/Crc16.h"

#include <algorithm>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

std::optional<FrameMark> ParseFrameMark(std::string_view text)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.size() != 2 || !letter(text[0]) || !letter(text[1]))
        return std::nullopt;
    return FrameMark{text[0], text[1]};
}

uint32_t ProgramVersionWord(unsigned major, unsigned minor)
{
    // The masks keep an oversized minor from spilling into the major half; 1 and 2 give
    // 0x00010002.
    return (uint32_t(major & 0xFFFF) << 16) | (minor & 0xFFFF);
}

ProcessorId ReadProcessorIdentification()
{
    ProcessorId id{};
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Returns 0 when leaf 1 is not supported, and the identification then stays all zeros.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        for (int i = 0; i < 4; ++i) {
            id[size_t(i)] = uint8_t(eax >> (8 * i));
            id[size_t(4 + i)] = uint8_t(edx >> (8 * i));
        }
    }
#endif
    return id;
}

std::vector<uint8_t> BuildUpdateFrame(FrameMark mark, uint8_t command, std::span<const uint8_t> payload)
{
    // The length counts the whole frame, itself and the CRC included: the query's 15 payload bytes
    // give 22, sent as 00 16.
    const size_t length = payload.size() + kFrameOverhead;
    if (length > 0xFFFF)
        return {};
    std::vector<uint8_t> frame;
    frame.reserve(length);
    frame.push_back(uint8_t(mark[0]));
    frame.push_back(uint8_t(mark[1]));
    frame.push_back(uint8_t(length >> 8));
    frame.push_back(uint8_t(length));
    frame.push_back(command);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // Taken before the CRC bytes are appended, so it covers mark, length, command and payload.
    const uint16_t crc = Crc16(frame.data(), frame.size());
    frame.push_back(uint8_t(crc >> 8));
    frame.push_back(uint8_t(crc));
    return frame;
}

std::vector<uint8_t> BuildQueryFrame(FrameMark mark, uint32_t version, const ProcessorId &id)
{
    std::vector<uint8_t> payload{
        0, uint8_t(version >> 24), uint8_t(version >> 16), uint8_t(version >> 8), uint8_t(version), 0, 0xFA};
    payload.insert(payload.end(), id.begin(), id.end());
    return BuildUpdateFrame(mark, CMD_UPDATE_QUERY, payload);
}

std::vector<uint8_t> BuildDownloadRequest(FrameMark mark, std::span<const uint8_t> token)
{
    std::vector<uint8_t> payload{0};
    payload.insert(payload.end(), token.begin(), token.end());
    return BuildUpdateFrame(mark, CMD_DOWNLOAD_REQUEST, payload);
}

std::vector<std::span<const uint8_t>> FindUpdateFrames(std::span<const uint8_t> bytes, FrameMark mark, uint8_t command)
{
    std::vector<std::span<const uint8_t>> frames;
    // Advances one byte even after a match, so a false mark or a damaged length cannot hide a
    // later frame. The bound keeps the header bytes read below inside the data.
    for (size_t at = 0; at + kFrameOverhead <= bytes.size(); ++at) {
        if (bytes[at] != uint8_t(mark[0]) || bytes[at + 1] != uint8_t(mark[1]))
            continue;
        const size_t length = (size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < kFrameOverhead || length > bytes.size() - at)
            continue;
        const auto frame = bytes.subspan(at, length);
        const uint16_t crc = Crc16(frame.data(), length - 2);
        if (frame[length - 2] != uint8_t(crc >> 8) || frame[length - 1] != uint8_t(crc))
            continue;
        if (frame[4] == command)
            frames.push_back(frame);
    }
    return frames;
}

std::optional<QueryReply> DecodeQueryReply(std::span<const uint8_t> frame)
{
    if (frame.size() < kQueryReplyMinSize)
        return std::nullopt;
    QueryReply reply;
    reply.updateAvailable = frame[5] == 1;
    std::copy_n(frame.begin() + 12, 8, reply.identification.begin());
    // The token is whatever lies between the identification and the CRC: empty in a 22-byte frame,
    // 8 bytes in a 30-byte one.
    reply.token.assign(frame.begin() + 20, frame.end() - 2);
    return reply;
}

std::optional<uint64_t> DecodeDownloadSize(std::span<const uint8_t> frame)
{
    if (frame.size() < kDownloadReplyMinSize)
        return std::nullopt;
    uint64_t size = 0;
    // High byte first: 00 00 10 00 00 gives 0x100000, or 1048576 bytes.
    for (size_t i = 6; i <= 10; ++i)
        size = (size << 8) | frame[i];
    if (size > kMaxUpdateFileSize)
        return std::nullopt;
    return size;
}
