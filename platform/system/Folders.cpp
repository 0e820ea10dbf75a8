/*
 * Resolves each special folder from its environment variable, falling back to a default path; only
 * ensure touches the disk.
 */
#include "platform/system/Folders.h"

#include <QDir>

namespace sys::folders {
namespace {

QString fromEnv(const char* name, const QString& fallbackUnderHome)
{
    const QString v = qEnvironmentVariable(name);
    // A variable set to nothing counts as unset.
    if (!v.isEmpty())
        return v;
    // An absolute fallback such as "/tmp" is used as it stands; ".config" goes under the home
    // folder.
    return fallbackUnderHome.startsWith('/') ? fallbackUnderHome : QDir::homePath() + '/' + fallbackUnderHome;
}

}  // namespace

QString localAppData() { return fromEnv("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString config() { return fromEnv("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString state() { return fromEnv("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString documents() { return fromEnv("XDG_DOCUMENTS_DIR", QStringLiteral("Documents")); }
QString temp() { return fromEnv("TMPDIR", QStringLiteral("/tmp")); }

bool ensure(const QString& folder)
{
    return QDir().mkpath(folder);
}

}  // namespace sys::folders
