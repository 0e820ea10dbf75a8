#include "ordrane/ModuleState.h"

#include <QFileInfo>

namespace ordrane {

// Initialised (and so destroyed) before every other static object of the library: the unload entry still
// reads them when it writes the log's exit entry.
#define ORDRANE_STATE_FIRST __attribute__((init_priority(101)))
QString g_strAppPath ORDRANE_STATE_FIRST;
QString g_strAppFileVersion ORDRANE_STATE_FIRST;
QString g_strAppProductVersion ORDRANE_STATE_FIRST;
int g_iDataBaseType = kDataBaseSqlServer;
int g_iTableDefSource = kTableDefFromFiles;

QString hostExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

}  // namespace ordrane
