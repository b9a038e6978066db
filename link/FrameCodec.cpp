// Frames, envelopes and report reassembly.
#include "link/FrameCodec.h"

#include "common/Crc16.h"

#include <algorithm>
#include <cstring>

// Turns a command and its data into a checksummed frame, cuts the enveloped frame into reports,
// and reassembles incoming reports. FrameReports adds the envelope itself, so it takes the bare
// frame from BuildFrame. ReportAssembler goes by the envelope's length and does not verify the
// checksum; that is CheckFrame's part. Its expected_ and fill_ carry over between payloads, so
// reports must be fed in arrival order.
std::vector<uint8_t> BuildFrame(uint8_t command, const uint8_t *data, size_t length)
{
    const size_t n = length + FRAME_HEADER;
    std::vector<uint8_t> frame(n + FRAME_CHECKSUM, 0);
    frame[0] = FRAME_START;
    frame[1] = uint8_t(n);
    frame[2] = command;
    if (length)
        std::memcpy(frame.data() + FRAME_HEADER, data, length);
    const uint16_t crc = Crc16(frame.data(), n);
    frame[n] = uint8_t(crc >> 8);
    frame[n + 1] = uint8_t(crc);
    return frame;
}

FrameCheck CheckFrame(const uint8_t *bytes, size_t available, FrameView &frame)
{
    if (available < 1 || bytes[0] != FRAME_START)
        return FrameCheck::NotAFrame;
    if (available < 2)
        return FrameCheck::Incomplete;
    const size_t n = bytes[1];
    if (n + FRAME_CHECKSUM > available)
        return FrameCheck::Incomplete;
    // The test above ensures that the checksum bytes at n and n + 1 are present before they are
    // read here.
    if (n < FRAME_HEADER || Crc16(bytes, n) != GetWord(bytes + n))
        return FrameCheck::NotAFrame;
    frame = {bytes[2], bytes + FRAME_HEADER, n - FRAME_HEADER, n + FRAME_CHECKSUM};
    return FrameCheck::Valid;
}

std::vector<uint8_t> EnvelopeFrame(const std::vector<uint8_t> &frame)
{
    std::vector<uint8_t> out(ENVELOPE.size() + frame.size());
    std::copy(ENVELOPE.begin(), ENVELOPE.end(), out.begin());
    out[2] = uint8_t(frame.size() >> 8);
    out[3] = uint8_t(frame.size());
    std::copy(frame.begin(), frame.end(), out.begin() + ENVELOPE.size());
    return out;
}

std::vector<HidReport> FrameReports(const std::vector<uint8_t> &frame)
{
    const std::vector<uint8_t> data = EnvelopeFrame(frame);
    std::vector<HidReport> reports;
    for (size_t at = 0; at < data.size(); at += REPORT_PAYLOAD) {
        HidReport report{};
        // A 62-byte frame makes 67 bytes with its envelope: the second report carries 3 of them
        // and 61 zeros.
        std::memcpy(report.data() + 1, data.data() + at, std::min(REPORT_PAYLOAD, data.size() - at));
        reports.push_back(report);
    }
    return reports;
}

std::vector<uint8_t> ReportAssembler::AddReport(const uint8_t *report, size_t size)
{
    if (size < 2)
        return {};
    return AddPayload(report + 1, size - 1);
}

std::vector<uint8_t> ReportAssembler::AddPayload(const uint8_t *payload, size_t length)
{
    length = std::min(length, REPORT_PAYLOAD);
    if (length >= ENVELOPE.size() && payload[0] == ENVELOPE[0] && payload[1] == ENVELOPE[1] &&
        payload[4] == ENVELOPE[4]) {
        expected_ = GetWord(payload + 2);
        // Keeps the copy below inside assembly_; with 0, the continuation payloads are dropped
        // too.
        if (expected_ > MAX_FRAME)
            expected_ = 0;
        fill_ = 0;
        payload += ENVELOPE.size();
        length -= ENVELOPE.size();
    }
    if (expected_ == 0)
        return {};
    // Leaves the zero padding out: for a 62-byte frame the first payload gives 59 bytes, the
    // second only 3 of its 64.
    const size_t take = std::min(length, expected_ - fill_);
    std::memcpy(assembly_ + fill_, payload, take);
    fill_ += take;
    if (fill_ < expected_)
        return {};
    expected_ = 0; // delivered: what follows without an envelope belongs to no frame
    return std::vector<uint8_t>(assembly_, assembly_ + fill_);
}
