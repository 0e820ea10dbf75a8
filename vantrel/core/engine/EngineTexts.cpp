/*
 * Joins a file's path to the warning text looked up for its error code.
 */
#include "vantrel/core/engine/EngineTexts.h"

#include "platform/framework/SharedGlobals.h"

namespace engine {

QString PathAndCodeText(const QString& path, int code, const QString& defaultText)
{
    return path + QStringLiteral(":   ") + CSharedGlobals::ErrorWarningText(code, defaultText);
}

}  // namespace engine
