#pragma once
// The application profile: HKEY_CURRENT_USER "Software\<soft root>\<application>" in the registry store,
// under which the user preferences, the recent-file list and the program's own values are kept.
#include <QString>

inline QString getRegHarluneSoftRoot() { return QStringLiteral("Harlune"); }
inline QString getRegAppName() { return QStringLiteral("Vantrel\\1.0"); }
inline QString AppProfileKey()
{
    return QStringLiteral("Software\\") + getRegHarluneSoftRoot() + QLatin1Char('\\') + getRegAppName();
}
