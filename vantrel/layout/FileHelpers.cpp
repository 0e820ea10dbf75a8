/*
 * Creates folder paths and copies files without replacing existing ones, normalizing each path
 * before use. CopyFileToFreeName does the copying and returns the path it wrote, which
 * ShellCopyFile reduces to 1 or 0. When the target's name is taken, freeName supplies a numbered
 * one.
 */
#include "vantrel/layout/FileHelpers.h"

#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>

int CreateDirectoryPath(const QString& path)
{
    QString normalized = sys::path::normalized(path);
    while (normalized.size() > 1 && normalized.endsWith('/'))
        normalized.chop(1);
    bool last = false;
    // The search starts at 1 to skip a leading slash: "/a/b" tries "/a", then "/a/b". mkdir also
    // fails for folders that exist, so only the last level's result counts.
    for (qsizetype at = normalized.indexOf('/', 1); ; at = normalized.indexOf('/', at + 1)) {
        const QString level = at < 0 ? normalized : normalized.left(at);
        if (!level.isEmpty() && !level.endsWith(':'))
            last = QDir().mkdir(level);
        if (at < 0)
            break;
    }
    return last ? 1 : 0;
}

int IsExistingFolder(const QString& path) { return QFileInfo(sys::path::normalized(path)).isDir() ? 1 : 0; }

namespace {

// "<folder>/<name> (n).<ext>" for the first n from 2 that is free.
QString freeName(const QString& path)
{
    const sys::path::Parts parts = sys::path::split(path);
    const QString extension = parts.extension.isEmpty() ? QString() : QLatin1Char('.') + parts.extension;
    for (int n = 2;; ++n) {
        const QString candidate =
            sys::path::join(parts.folder, QStringLiteral("%1 (%2)%3").arg(parts.name).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

}  // namespace

int ShellCopyFile(const QString& source, const QString& destination)
{
    return CopyFileToFreeName(source, destination).isEmpty() ? 0 : 1;
}

// QFile::copy writes a temporary file beside the target and renames it, never over an existing file: a
// failed copy leaves nothing under the target's name.
QString CopyFileToFreeName(const QString& source, const QString& destination)
{
    const QString from = sys::path::normalized(source);
    QString to = sys::path::normalized(destination);
    if (!QFileInfo(from).isFile() || to.isEmpty())
        return {};
    // The folder case comes first so that the name inside it is checked as well: x.txt copied into
    // a folder that already has one becomes "x (2).txt".
    if (QFileInfo(to).isDir())
        to = sys::path::join(to, sys::path::fileName(from));
    if (QFileInfo::exists(to))
        to = freeName(to);
    return QFile::copy(from, to) ? to : QString();
}
