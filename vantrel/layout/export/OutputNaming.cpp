/*
 * Builds the folder and name of an output file and picks a name that does not exist yet.
 * MakeOutputName leads: it chooses the folder and name patterns, fills their placeholders from the
 * property source, replaces forbidden characters and checks the disk for a free name.
 * OutputFileNames carries the pieces from which each further attempt is composed. The lasting
 * state is the folder map of COutputNaming, which keeps one step's files together and must be
 * emptied between steps. No file name is reserved here, so it is free only at the moment of the
 * check.
 */
#include "vantrel/layout/export/OutputNaming.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/SettingConfig.h"
#include "platform/framework/Configs.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Slashed(QString text) { return text.replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString WithoutTrailingSlashes(QString text)
{
    // A lone "/" stays, since trimming it would turn the root into an empty path.
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// A title-block value is one name: it may not add folder levels or climb out of its folder.
QString ContainedValue(QString value)
{
    value.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (value == QLatin1String("."))
        return QStringLiteral("_");
    if (value == QLatin1String(".."))
        return QStringLiteral("__");
    return value;
}

// The forbidden characters and control characters (a title block's line break or tab) become "_".
QString ReplaceEach(QString text, QLatin1String characters)
{
    for (QChar& c : text) {
        if (characters.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return text;
}

// What one name of a path may take in the file system's bytes.
constexpr qsizetype kMaxNameBytes = 255;

// `stem` cut at its end, by whole characters, so that it and `tail` (a duplicate suffix, an extension) fit
// in one name of the file system.
QString FittedName(QString stem, const QString& tail)
{
    // Counted in encoded bytes, not characters: the tail "_1.PDF" takes 6 and leaves 249, which is
    // 83 characters of three UTF-8 bytes each. A surrogate pair is removed as two units so that no
    // half of it remains.
    const qsizetype room = kMaxNameBytes - QFile::encodeName(tail).size();
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + tail;
}

// Every level of the folder fitted to one name.
QString FittedFolder(const QString& folder)
{
    // The leading slash of an absolute path gives an empty first level, which the join puts back.
    QStringList levels = folder.split(QLatin1Char('/'));
    for (QString& level : levels)
        level = FittedName(level, QString());
    return levels.join(QLatin1Char('/'));
}

struct DrawingFileParts {
    QString folder;
    QString baseName;
};

// Plot and PDF files keep every dot but the last; DWG files end their base name at the first dot.
DrawingFileParts SplitDrawingFile(const QString& path, OutputKind kind)
{
    // "D:/p/a.b.dwg" gives the folder "D:/p" and the base name "a.b", or "a" for DWG output.
    // Without a slash, lastIndexOf gives -1 and mid(0) takes the whole text.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString filePart = path.mid(slash + 1);
    const int dot = kind == OutputKind::Dwg ? filePart.indexOf(QLatin1Char('.')) : filePart.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? (kind == OutputKind::Dwg ? QString() : filePart) : filePart.left(dot);
    return {slash < 0 ? QString() : path.left(slash), base};
}

QString FolderPattern(const CFileOutputSettings& s, const QString& sourceFolder)
{
    // The chosen folder counts only when it is switched on and not empty; otherwise the drawing's
    // own folder is used. Leading slashes of the subfolder are dropped, so "D:/out" and "/pdf"
    // join as "D:/out/pdf", and an empty subfolder leaves just a slash that is trimmed again.
    const QString chosen = WithoutTrailingSlashes(Slashed(s.m_strSpecifiedFolder));
    QString pattern = s.m_bSpecifiedFolder == 1 && !chosen.isEmpty() ? chosen : sourceFolder;
    if (s.m_bSubFolder) {
        QString sub = Slashed(s.m_strSubFolderName);
        while (sub.startsWith(QLatin1Char('/')))
            sub.remove(0, 1);
        pattern = WithoutTrailingSlashes(pattern + QLatin1Char('/') + sub);
    }
    return pattern;
}

QString NamePattern(const OutputNameRequest& r, const QString& baseName)
{
    const CFileOutputSettings& s = *r.settings;
    // Mode 1 names plot and PDF files after the task; DWG output ignores the mode and goes by the
    // naming rule or the drawing.
    if (r.kind != OutputKind::Dwg && s.m_nFileOutputMode == 1)
        return s.m_strTaskFileName.isEmpty() ? r.taskTitle : s.m_strTaskFileName;
    return s.m_strNamingRule.isEmpty() ? baseName : s.m_strNamingRule;
}

}  // namespace

int CWindowPropertySource::GetProperty(const QString& name, QString& value) const
{
    // GetSysProperty's result is passed through, with 0 meaning found, while GetDrawingProperties
    // gives true for found and has to be turned round.
    if (IsSysField(name))
        return m_window.GetSysProperty(name, value, m_context);
    return m_window.GetDrawingProperties(name, value, m_config) ? 0 : 1;
}

COutputNaming& COutputNaming::Process()
{
    static COutputNaming naming;
    return naming;
}

QString COutputNaming::Extension(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Plt: return QStringLiteral(".PLT");
    case OutputKind::Pdf: return QStringLiteral(".PDF");
    case OutputKind::Dwg: break;
    }
    return QStringLiteral(".DXF");  // no DWG writer exists: DWG output writes DXF
}

QString OutputFileNames::Name(int attempt) const
{
    // Stem "A1", stamp "_202401021530", suffix "v" and attempt 2 give "A1_202401021530_2v.PDF".
    // The number sits in the tail that FittedName never cuts, so the attempts of an overlong name
    // still differ and the search for a free one can move on.
    const QString duplicate = attempt > 0 ? QLatin1Char('_') + QString::number(attempt) + suffix : QString();
    return FittedName(stem, stamp + duplicate + extension);
}

int COutputNaming::MakeOutputName(const OutputNameRequest& r, const CDrawingPropertySource& properties,
                                  QString& outFolder, QString& outName, OutputFileNames* outNames)
{
    const CFileOutputSettings& s = *r.settings;
    const DrawingFileParts parts = SplitDrawingFile(r.drawingFile, r.kind);
    const QString extension = Extension(r.kind);

    QString folder;
    // Placeholders are filled before the cleaning, so characters that come from title-block values
    // are cleaned as well.
    ExpandDrawingPlaceholders(FolderPattern(s, parts.folder), folder, properties);
    if (folder.isEmpty())
        folder = parts.folder;
    folder = FittedFolder(SanitizeFolderPath(WithoutTrailingSlashes(folder)));
    if (s.m_bAppendVersion) {
        // The copy is needed because `folder` is also the output: each attempt is built from the
        // wanted text, which must not change during the search.
        const QString wanted = folder;
        MakeUniqueOutputFolder(folder, wanted, s.m_strVersionSuffix);
    }

    QString name;
    ExpandDrawingPlaceholders(NamePattern(r, parts.baseName), name, properties);
    if (name.isEmpty())
        name = parts.baseName;
    // Keeps a pattern such as "plan.pdf" from becoming "plan.pdf.PDF".
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    name = SanitizeFileName(name);
    // The printer's name joins the stem, so it is the first part to be cut from an overlong name.
    // "\\srv\HP" becomes "__srv_HP".
    if (r.kind == OutputKind::Plt && r.appendPrinterName)
        name += SanitizeFileName(r.printerName);
    const OutputFileNames names{name, s.m_bAppendTime ? MakeOutputTimeStamp() : QString(), s.m_strVersionSuffix,
                                extension};
    outName = FirstFreeName(folder, names);
    outFolder = folder;
    if (outNames)
        *outNames = names;

    // The added slash lets a drive root trimmed to "D:" be tested as "D:/". mkdir makes one level
    // only, so a missing parent folder gives -1, with both output texts already set.
    if (r.kind == OutputKind::Dwg && !QFileInfo(folder + QLatin1Char('/')).isDir() && !QDir().mkdir(folder))
        return -1;
    return 0;
}

int COutputNaming::ExpandDrawingPlaceholders(const QString& pattern, QString& out,
                                             const CDrawingPropertySource& properties)
{
    // With A = "1/2" and B unknown, "[A]-[B].x" gives "1_2-.x" and the result 1. `out` is written
    // while `pattern` is still being read, so the two must be different strings.
    int unresolved = 0;
    int open = pattern.indexOf(QLatin1Char('['));
    out = pattern.left(open < 0 ? pattern.size() : open);
    while (open >= 0) {
        const int close = pattern.indexOf(QLatin1Char(']'), open + 1);
        // A "[" that is never closed is ordinary text: the rest is copied as it stands and not
        // counted as unresolved.
        if (close < 0) {
            out += pattern.mid(open);
            break;
        }
        QString value;
        if (properties.GetProperty(pattern.mid(open + 1, close - open - 1), value) == 0)
            out += ContainedValue(value);
        else
            ++unresolved;
        open = pattern.indexOf(QLatin1Char('['), close + 1);
        out += pattern.mid(close + 1, open < 0 ? -1 : open - close - 1);
    }
    return unresolved;
}

void COutputNaming::MakeUniqueOutputFolder(QString& out, const QString& wanted, const QString& suffix)
{
    // The map is asked before the disk, so the second file of a step gets the same folder although
    // it exists by then. For a new entry, if "D:/out" exists and the suffix is "v", "D:/out_1v" is
    // tried next, then "D:/out_2v".
    const auto known = m_folderMap.constFind(wanted);
    if (known != m_folderMap.constEnd()) {
        out = *known;
        return;
    }
    out = wanted;
    const int slash = wanted.lastIndexOf(QLatin1Char('/'));
    for (int n = 1; QFileInfo::exists(out); ++n)
        out = wanted.left(slash + 1)
              + FittedName(wanted.mid(slash + 1), QLatin1Char('_') + QString::number(n) + suffix);
    m_folderMap.insert(wanted, out);
}

void COutputNaming::MakeUniqueOutputFileName(const QString& folder, const QString& name, const QString& extension,
                                             QString& out, const QString& suffix)
{
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    const QString stem = name.endsWith(ext) ? name.chopped(ext.size()) : name;
    out = FirstFreeName(folder, OutputFileNames{stem, QString(), suffix, ext});
}

QString COutputNaming::FirstFreeName(const QString& folder, const OutputFileNames& names)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString name = names.Name(0);
    // A folder of the same name counts as taken too, since exists() does not tell files from
    // folders.
    for (int n = 1; QFileInfo::exists(dir + name); ++n)
        name = names.Name(n);
    return name;
}

QString COutputNaming::MakeOutputTimeStamp()
{
    // The stamp changes once a minute, so files named within the same minute rely on FirstFreeName
    // to stay apart.
    return QLatin1Char('_') + sys::clock().now().toLocalTime().toString(QStringLiteral("yyyyMMddHHmm"));
}

QString COutputNaming::MakeTempOutputName(const QString& folder, OutputKind kind)
{
    const QString ext = kind == OutputKind::Plt ? QStringLiteral(".plt") : QStringLiteral(".pdf");
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // The low 32 bits of the clock's milliseconds give at most eight hex digits, such as
    // "VNTmp1A2B.pdf" for 0x1A2B. The counter itself is 64 bits wide, so counting past a taken
    // name does not wrap to zero.
    quint64 v = quint32(sys::clock().now().toMSecsSinceEpoch());
    auto make = [&] { return QStringLiteral("VNTmp") + QString::number(v, 16).toUpper() + ext; };
    QString name = make();
    while (QFileInfo::exists(dir + name)) {
        ++v;
        name = make();
    }
    return name;
}

QString COutputNaming::SanitizeFileName(const QString& text)
{
    return ReplaceEach(text, QLatin1String("\\/:*?\"<>|"));
}

QString COutputNaming::SanitizeFolderPath(const QString& text)
{
    // Slashes and the colon are left alone here, unlike in a file name, so that folder levels and
    // a drive such as "D:" survive.
    return ReplaceEach(text, QLatin1String("*?\"<>|"));
}
