#pragma once
// The engine's user texts (filled by FormatText beside CResourceString).
#include "platform/framework/ResourceString.h"

#include <QString>

namespace engine {

// "<path>:   <text of the code>": the form of every per-file problem record.
QString PathAndCodeText(const QString& path, int code, const QString& defaultText);

}  // namespace engine
