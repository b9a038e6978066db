// The bound of every test wait for something that must happen. It guards against a hang and is
// never a measure of speed: it lies far beyond what the slowest build (a sanitizer build on a
// loaded two-core machine) needs. A wait for something that must not happen keeps its own short
// bound, chosen for what it watches.
#pragma once

#include <chrono>

inline constexpr std::chrono::milliseconds kHangGuard{180000};
