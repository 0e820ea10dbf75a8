/*
 * Finds the font file name for a typeface by consulting an ini section and the installed fonts, in
 * an order set by a priority value in that section. For the installed fonts, the face is turned
 * into registry-style names, each is split into families, and fontconfig is asked for each family
 * until one yields a file. Candidates from both sources pass through the same filter, so a result
 * is a lower-case .ttf or .ttc name, or empty when nothing was found.
 */
#include "tessmor/FontMap.h"

#include "platform/system/IniFile.h"
#include "tessmor/Module.h"

#include <QFileInfo>
#include <fontconfig/fontconfig.h>

namespace tessmor {
namespace {

// Any one of the faces leads to all the names, which are tried in their listed order.
struct FaceRow {
    QStringList faces;
    QStringList names;
};

const FaceRow kRows[] = {
    {{QStringLiteral("仿宋_GB2312")}, {QStringLiteral("仿宋体"), QStringLiteral("FangSong")}},
    {{QStringLiteral("楷体_GB2312")}, {QStringLiteral("楷体"), QStringLiteral("KaiTi")}},
    {{QStringLiteral("宋体"), QStringLiteral("新宋体")}, {QStringLiteral("宋体 & 新宋体"), QStringLiteral("SimSun & NSimSun")}},
    {{QStringLiteral("黑体")}, {QStringLiteral("黑体"), QStringLiteral("SimHei")}},
    {{QStringLiteral("微软雅黑")}, {QStringLiteral("Microsoft YaHei")}},
    {{QStringLiteral("方正舒体")}, {QStringLiteral("FZShuTi")}},
    {{QStringLiteral("方正姚体")}, {QStringLiteral("FZYaoTi")}},
    {{QStringLiteral("华文仿宋")}, {QStringLiteral("STFangsong")}},
    {{QStringLiteral("华文楷体")}, {QStringLiteral("STKaiti")}},
    {{QStringLiteral("华文隶书")}, {QStringLiteral("STLiti")}},
    {{QStringLiteral("华文宋体")}, {QStringLiteral("STSong")}},
    {{QStringLiteral("华文细黑")}, {QStringLiteral("STXihei")}},
    {{QStringLiteral("华文行楷")}, {QStringLiteral("STXingkai")}},
    {{QStringLiteral("华文中宋")}, {QStringLiteral("STZhongsong")}},
    {{QStringLiteral("宋体-18030"), QStringLiteral("新宋体-18030")}, {QStringLiteral("宋体-18030 & 新宋体-18030")}},
    {{QStringLiteral("宋体-方正超大字符集")}, {QStringLiteral("Simsun (Founder Extended)")}},
    {{QStringLiteral("隶书")}, {QStringLiteral("LiSu")}},
    {{QStringLiteral("幼圆")}, {QStringLiteral("YouYuan")}},
};

QString iniFontFile(const QString& face)
{
    // A missing key gives the empty default, which fails the extension test and so reads as no
    // entry.
    return acceptedFontFile(sys::ini::getString(iniPath(), kFontSection, face, QString(), 32));
}

// A Windows registry font name joins the families of one file with " & ".
QString installedFontFile(const QString& registryName)
{
    // "SimSun & NSimSun" is tried as SimSun, then NSimSun; the first family with an accepted file
    // wins.
    for (const QString& family : registryName.split(QStringLiteral(" & ")))
        if (QString file = acceptedFontFile(fontconfigFile(family)); !file.isEmpty())
            return file;
    return {};
}

}  // namespace

QStringList registryFontNames(const QString& face)
{
    for (const FaceRow& row : kRows)
        if (row.faces.contains(face))
            return row.names;
    // A face outside the table stands for itself, so the list is never empty.
    return {face};
}

QString acceptedFontFile(const QString& candidate)
{
    // " SimSun.TTF " becomes "simsun.ttf", while "a.otf" gives an empty string.
    const QString file = candidate.trimmed().toLower();
    return file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".ttc")) ? file : QString();
}

QString fontconfigFile(const QString& family)
{
    if (family.isEmpty() || !FcInit())
        return {};
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // FcFontList returns only fonts that match the family, without substituting a similar one, so
    // a family that is not installed gives no file.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString result;
    for (int i = 0; fonts && i < fonts->nfont && result.isEmpty(); ++i) {
        FcChar8* file = nullptr;
        // The string belongs to the font set, so it is copied before the set is destroyed and is
        // not freed here. Only the file name is kept, without its directory.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            result = acceptedFontFile(QFileInfo(QString::fromUtf8(reinterpret_cast<const char*>(file))).fileName());
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return result;
}

QString fontFileForFace(const QString& face)
{
    int priority = sys::ini::getInt(iniPath(), kFontSection, kFontPriorityKey, -1);
    // A missing priority is stored as 1, so later calls read that value.
    if (priority == -1) {
        sys::ini::writeString(iniPath(), kFontSection, kFontPriorityKey, QStringLiteral("1"));
        priority = 1;
    }
    // With 1 the ini entry goes first and the installed fonts are the fallback.
    if (priority == 1)
        if (QString file = iniFontFile(face); !file.isEmpty())
            return file;
    for (const QString& name : registryFontNames(face))
        if (QString file = installedFontFile(name); !file.isEmpty())
            return file;
    // With 0 the ini entry is the last resort; values other than 0 and 1 never consult it.
    return priority == 0 ? iniFontFile(face) : QString();
}

}  // namespace tessmor
