#pragma once
// The module's switchable trace lines. The switch starts on (lines of the module's start) and the first
// control turns it off.
#include "pellion/PellionExport.h"

namespace pellion {

PELLION_EXPORT void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
PELLION_EXPORT void SetTraceEnabled(bool on);
PELLION_EXPORT bool TraceEnabled();

}  // namespace pellion
