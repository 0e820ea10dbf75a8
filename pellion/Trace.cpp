#include "pellion/Trace.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace pellion {

namespace {
std::atomic<bool> g_traceOn{true};
}

void SetTraceEnabled(bool on)
{
    g_traceOn = on;
}

bool TraceEnabled()
{
    return g_traceOn;
}

void Trace(const char* format, ...)
{
    if (!g_traceOn)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Linux has no debugger output channel: trace lines go to standard error.
    if (QCoreApplication::instance())
        std::fprintf(stderr, "%s: %s", qUtf8Printable(QCoreApplication::applicationName()), buffer);
    else
        std::fputs(buffer, stderr);
}

}  // namespace pellion
