/*
 * Holds the one INI path of the library: load code derives it from the library's own path, stores
 * it and prepares the file, and later settings are read through iniPath().
 */
#include "tessmor/Module.h"

#include "platform/system/IniFile.h"

namespace tessmor {
namespace {
QString g_iniPath;
}

QString iniPathFor(const QString& modulePath)
{
    const qsizetype dot = modulePath.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? modulePath + QStringLiteral(".ini") : modulePath.left(dot + 1) + QStringLiteral("ini");
}

const QString& iniPath() { return g_iniPath; }
void setIniPath(const QString& path) { g_iniPath = path; }

QString cleanFolder(const QString& value)
{
    QString folder = value.trimmed();
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

void prepareIniFile(const QString& ini)
{
    // A value of only blanks or backslashes is cleaned to nothing, so it counts as empty.
    if (!cleanFolder(sys::ini::getString(ini, kGeneralSection, kAcadFolderKey, QString(), 1024)).isEmpty())
        return;
    sys::ini::deleteKey(ini, kGeneralSection, kAcadFolderKey);
    sys::ini::writeString(ini, kGeneralSection, kAcadFolderKey, QString());  // a failed write is ignored
}

}  // namespace tessmor
