// Fuzzes the console's receive path. The first byte picks how the rest arrives: cut into chunks
// of varying size and fed straight to the parser (even seeds), or cut into 64-byte report
// payloads that go through the report reassembly first (odd seeds). Every reply the parser
// accepts is applied to a register image.
#include "link/Protocol.h"

#include <algorithm>
#include <cstdlib>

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
