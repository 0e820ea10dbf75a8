#pragma once
// Module-wide state: the INI file beside the library (named after it), and the texts of its keys.
#include "platform/system/Gbk.h"

#include <QString>

namespace tessmor {

inline const QString kGeneralSection = QStringLiteral("总体设置");
inline const QString kAcadFolderKey = QStringLiteral("AutoCAD安装目录");

// "/x/libtessmor.so" -> "/x/libtessmor.ini": everything up to and including the last '.', then "ini".
QString iniPathFor(const QString& modulePath);
const QString& iniPath();
void setIniPath(const QString& path);

// Trimmed, without trailing backslashes: the AutoCAD folder as the INI file gives it.
QString cleanFolder(const QString& value);
// Load-time step: an INI file whose AutoCAD folder key is empty (or missing) gets the section and the
// empty key written, for the user to fill. A value is left as it stands.
void prepareIniFile(const QString& ini);

// The text of a C argument: UTF-8, NULL as empty.
inline QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// A path argument: UTF-8, or the host's GBK when it is not UTF-8. Empty (so opening or writing fails with the
// kit's own message) when it is neither, or NULL: such bytes name no file the host meant.
inline QString hostPath(const char* bytes)
{
    QString path;
    sys::hostPath(bytes, path);
    return path;
}

}  // namespace tessmor
