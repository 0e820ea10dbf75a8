/*
 * Accepts a module's name and does nothing with it.
 */
#include "platform/system/ModuleCheck.h"

namespace sys {

void moduleCheck(const QString&) {}

}  // namespace sys
