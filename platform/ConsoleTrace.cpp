// Console trace: a flag and a flushed line on standard output.
#include "platform/ConsoleTrace.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> g_enabled{false};
}

void EnableConsoleTrace()
{
    g_enabled = true;
}
bool ConsoleTraceEnabled()
{
    return g_enabled;
}

void ConsoleTrace(const QString &line)
{
    if (!g_enabled)
        return;
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
