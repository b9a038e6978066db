// The simulated processor's state as a JSON document, for scripts that drive the console from
// outside and check what reached the device, and the atomic write of such a document.
//
// The document:
//   {"current_mode": 1,
//    "frames": {"0": 2, "4": 16, "6": 40},
//    "registers": [{"register": 675, "value": 500, "parameter": "band gain", "slot": 2,
//                   "channel": 3, "index": 4}, ...],
//    "modes": [{"mode": 1, "name": "Mode1", "name_bytes": "4d6f646531...", "stored": {"1504": 1}}, ...]}
// Every register 0..1512 is listed in order with its value; a register the layout knows also
// names its parameter, a per-output one its device slot and its channel (1..6, as CH1..CH6 are
// named), one of several indexes (band groups, main-volume copies) its index. A mode's name is
// the stored bytes up to the first NUL with trailing spaces dropped, each byte outside printable
// ASCII written as \u00XX; name_bytes holds all twenty bytes in hex. "stored" lists the registers
// of the mode's stored set that differ from the factory set. "frames" counts the frames received
// intact by command (decimal), leaving out commands never received.
#pragma once

#include "sim/SimulatedProcessor.h"

#include <string>

std::string StateDumpJson(const SimulatedProcessor::State &state);

// Writes `text` to `path` through a new file beside it that is then renamed over it, so that a
// reader sees the old document or the new one, never a part. False, with `error` set and the old
// file kept, when it cannot be written.
bool WriteFileReplacing(const std::string &path, const std::string &text, std::string &error);
