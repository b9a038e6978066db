// Fuzz target: what an update server (or anyone on the path to it) can send the console, a
// datagram or the first piece of a download, through the frame scan and the field decoders.
#include "update/UpdateProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const FrameMark mark{'M', 'V'};
    for (const auto frame : FindUpdateFrames(bytes, mark, CMD_UPDATE_REPLY)) {
        if (const auto reply = DecodeQueryReply(frame))
            (void)BuildDownloadRequest(mark, reply->token);
    }
    for (const auto frame : FindUpdateFrames(bytes, mark, CMD_DOWNLOAD_REPLY))
        (void)DecodeDownloadSize(frame);
    return 0;
}
