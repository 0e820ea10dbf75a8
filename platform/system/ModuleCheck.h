#pragma once
// The family's libraries announce themselves at load and unload to an outside module check, which does not
// exist here. The call is kept (so the load/unload points stay visible) and does nothing.
#include <QString>

namespace sys {

// At load: the library's own file name. At unload: the same name with a leading "-".
void moduleCheck(const QString& moduleFileName);

}  // namespace sys
