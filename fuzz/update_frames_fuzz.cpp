// Fuzz target: what an update server (or anyone on the path to it) can send the console, a
// datagram or the first piece of a download, through the frame scan and the field decoders.
// The input is scanned as it is, and once more as the payload of each reply with a correct
// checksum, so that mutated fields of every length reach the decoders past the checksum.
#include "update/UpdateProtocol.h"

#include <cstddef>
#include <cstdint>

namespace {

const FrameMark MARK{'M', 'V'};

void scan(std::span<const uint8_t> bytes)
{
    for (const auto frame : FindUpdateFrames(bytes, MARK, CMD_UPDATE_REPLY)) {
        if (const auto reply = DecodeQueryReply(frame))
            (void)BuildDownloadRequest(MARK, reply->token);
    }
    for (const auto frame : FindUpdateFrames(bytes, MARK, CMD_DOWNLOAD_REPLY))
        (void)DecodeDownloadSize(frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    scan(bytes);
    for (const uint8_t command : {CMD_UPDATE_REPLY, CMD_DOWNLOAD_REPLY})
        scan(BuildUpdateFrame(MARK, command, bytes));
    return 0;
}
