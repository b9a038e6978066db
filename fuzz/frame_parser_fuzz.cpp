// Fuzzes the receive buffer: the input is cut into chunks of varying size, as the transport
// delivers them, and fed to the parser; every reply it accepts is applied to a register image.
#include "link/Protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static RegisterImage image;
    static LinkState state;
    FrameReceiver receiver(image, state);
    state.waitingForReply = 1;
    // The first byte seeds the chunk sizes; the rest is the byte stream.
    if (size < 1)
        return 0;
    unsigned seed = data[0];
    size_t at = 1;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        const size_t chunk = std::min<size_t>(size - at, 1 + (seed >> 16) % 97);
        receiver.ReceiveBytes(data + at, chunk);
        if (receiver.Buffered() >= RECEIVE_BUFFER_SIZE)
            std::abort();
        at += chunk;
    }
    state.replySemaphore.Reset();
    return 0;
}
