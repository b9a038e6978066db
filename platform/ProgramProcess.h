// The running program's own file and process, and starting a detached helper script. C++ only.
#pragma once

#include <filesystem>

// The full path of the running executable; empty where the system does not tell.
std::filesystem::path RunningExecutablePath();
// The process number of the running program.
long CurrentProcessId();
// Starts "/bin/sh script" in its own session with the given working directory, so that it
// outlives this process. Returns whether it was started.
bool StartDetachedScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory);
// Hands memory the program freed but the allocator still holds back to the system, so that
// large pictures let go show in the resident set; nothing where the allocator cannot.
void ReturnFreedMemory();
// Ends the process at once with the exit code: no destructors, no handlers, nothing saved.
[[noreturn]] void EndProcessNow(int code);
