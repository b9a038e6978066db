// Fuzzes the console's receive path. The first byte picks how the rest arrives:
//   0 modulo 4: cut into chunks of varying size and fed straight to the parser;
//   odd:        cut into 64-byte report payloads that go through the report reassembly first;
//   2 modulo 4: records of command, data length and data, each sent as a frame with a correct
//               checksum, so that mutated replies get past the checksum to the reply handling.
// Every reply the parser accepts is applied to a register image.
#include "link/Protocol.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// The most data bytes a frame's length byte can count.
constexpr size_t MAX_FRAME_DATA = 255 - FRAME_HEADER;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static RegisterImage image;
    static LinkState state;
    FrameReceiver receiver(image, state);
    ReportReceiver reports(receiver);
    state.waitingForReply = 1;
    if (size < 1)
        return 0;
    unsigned seed = data[0];
    const bool asReports = seed & 1;
    if (seed % 4 == 2) {
        for (size_t at = 1; at + 2 <= size;) {
            const size_t length = std::min<size_t>({data[at + 1], MAX_FRAME_DATA, size - at - 2});
            const std::vector<uint8_t> frame = BuildFrame(data[at], data + at + 2, length);
            receiver.ReceiveBytes(frame.data(), frame.size());
            at += 2 + length;
        }
        state.replySemaphore.Reset();
        return 0;
    }
    size_t at = 1;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        if (asReports) {
            HidReport report{};
            const size_t chunk = std::min<size_t>(size - at, REPORT_PAYLOAD);
            std::copy(data + at, data + at + chunk, report.begin() + 1);
            reports.ReceiveReport(report.data(), report.size());
            at += chunk;
        } else {
            const size_t chunk = std::min<size_t>(size - at, 1 + (seed >> 16) % 97);
            receiver.ReceiveBytes(data + at, chunk);
            at += chunk;
        }
        if (receiver.Buffered() >= RECEIVE_BUFFER_SIZE)
            std::abort();
    }
    state.replySemaphore.Reset();
    return 0;
}
