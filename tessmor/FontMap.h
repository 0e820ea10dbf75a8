#pragma once
// The font file of a TrueType face name (often a Chinese one): from the INI file's table, which users can
// fill, and from the fonts fontconfig knows (in place of the Windows font registry). An INI key decides
// which is asked first.
#include <QString>
#include <QStringList>

namespace tessmor {

inline const QString kFontSection = QStringLiteral("TT字体名称与字体文件名对照");
inline const QString kFontPriorityKey = QStringLiteral("INI还是注册表优先");

// The registry font names the system tried for a face, in order ("宋体" gives "宋体 & 新宋体", then
// "SimSun & NSimSun"); a face of no row is tried under its own name.
QStringList registryFontNames(const QString& face);

// The lower-case file name when it ends in .ttf or .ttc, else empty.
QString acceptedFontFile(const QString& candidate);

// The font file of families that fontconfig knows by exactly that name, or empty.
QString fontconfigFile(const QString& family);

// The font file (lower case) for a face, or empty when neither source knows it.
QString fontFileForFace(const QString& face);

}  // namespace tessmor
