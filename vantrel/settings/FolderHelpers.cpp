/*
 * Provides name counting, recursive deletion and copying of folders, and a name check. The two
 * tree walks go on after a failed entry; CopyFolderWithShell settles the target name once, before
 * copyTree descends.
 */
#include "vantrel/settings/FolderHelpers.h"

#include "platform/framework/InforProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString IncrementTrailingNumber(const QString& text)
{
    qsizetype start = text.size();
    while (start > 0 && text[start - 1] >= QLatin1Char('1') && text[start - 1] <= QLatin1Char('9'))
        --start;
    if (start == text.size())
        return text + QLatin1Char('1');
    // Decimal increment of the run as text: no width limit, no overflow.
    QString run = text.mid(start);
    // Carries from the right: "199" becomes "200", while "99" turns into "00" and gets a 1 in
    // front.
    qsizetype i = run.size() - 1;
    while (i >= 0 && run[i] == QLatin1Char('9')) {
        run[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        run.prepend(QLatin1Char('1'));
    else
        run[i] = QChar(run[i].unicode() + 1);
    return text.left(start) + run;
}

bool DeleteDirectory(const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isDir is also true for a link to a folder, so the link test is what keeps the recursion
        // inside the tree.
        if (entry.isDir() && !entry.isSymLink())
            DeleteDirectory(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    // rmdir removes only an empty folder, so an entry that could not be deleted shows up here as
    // false. A folder that never existed also gives false.
    return QDir().rmdir(folder) && !QFileInfo::exists(folder);
}

namespace {

bool copyTree(const QString& source, const QString& destination)
{
    if (!QDir().mkpath(destination))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        // The copy stands before "&& ok", so an earlier failure does not skip the remaining
        // entries.
        ok = (entry.isDir() ? copyTree(entry.filePath(), target) : QFile::copy(entry.filePath(), target)) && ok;
    }
    return ok;
}

QString freeName(const QString& destination)
{
    if (!QFileInfo::exists(destination))
        return destination;
    for (int n = 2;; ++n) {
        const QString candidate = destination + QStringLiteral(" (%1)").arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

}  // namespace

bool CopyFolderWithShell(const QString& source, const QString& destination)
{
    const QFileInfo from(source);
    if (!from.isDir() || from.isSymLink())
        return false;
    QString target = destination;
    // With the slash left on, "/x/a/" would yield "/x/a/ (2)", a name inside the folder, instead
    // of "/x/a (2)".
    while (target.endsWith(QLatin1Char('/')) && target.size() > 1)
        target.chop(1);
    return copyTree(source, freeName(target));
}

bool IsValidConfigName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.compare(CInforProject::kLastSettings, Qt::CaseInsensitive) == 0)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}
