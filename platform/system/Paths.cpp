/*
 * Takes paths apart and joins them as text, turning backslashes into '/' first, and finds the file
 * that loaded code came from. resolveInside builds a path below a root piece by piece, asking the
 * disk about symbolic links; staysInside is its yes-or-no form.
 */
#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace sys::path {

QString normalized(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    return p;
}

Parts split(const QString& path)
{
    const QString p = normalized(path);
    Parts parts;
    const qsizetype slash = p.lastIndexOf('/');
    parts.folder = slash < 0 ? QString() : p.left(slash);
    const QString file = p.mid(slash + 1);
    // "D:\a\b.tar.gz" gives folder "D:/a", name "b.tar" and extension "gz". A dot in first place
    // starts no extension, so ".profile" is all name.
    const qsizetype dot = file.lastIndexOf('.');
    parts.name = dot <= 0 ? file : file.left(dot);
    parts.extension = dot <= 0 ? QString() : file.mid(dot + 1);
    return parts;
}

QString fileName(const QString& path)
{
    const QString p = normalized(path);
    return p.mid(p.lastIndexOf('/') + 1);
}

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return normalized(name);
    QString f = normalized(folder);
    // The size test keeps the root "/" from becoming empty. Folder "a//" and name "/b" give "a/b".
    while (f.size() > 1 && f.endsWith('/'))
        f.chop(1);
    QString n = normalized(name);
    while (n.startsWith('/'))
        n.remove(0, 1);
    return f == "/" ? f + n : f + '/' + n;
}

QString modulePath(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QString moduleFolder(const void* address)
{
    const QString p = modulePath(address);
    return p.isEmpty() ? QString() : QFileInfo(p).absolutePath();
}

QString resolveInside(const QString& root, const QString& relative)
{
    const QString rel = normalized(relative);
    if (rel.isEmpty() || rel.startsWith('/') || (rel.size() >= 2 && rel[1] == ':'))
        return {};
    QString current = QDir(root).absolutePath();
    // "a//./b" becomes a/b below root, while "a/../b" is refused although it would stay inside.
    // Pieces that do not exist yet are no links, so names of new files pass.
    for (const QString& piece : rel.split('/', Qt::SkipEmptyParts)) {
        if (piece == "..")
            return {};
        if (piece == ".")
            continue;
        current += '/' + piece;
        if (QFileInfo(current).isSymLink())
            return {};
    }
    return current;
}

bool staysInside(const QString& root, const QString& relative)
{
    return !resolveInside(root, relative).isEmpty();
}

QString cleanFileName(const QString& name)
{
    static const QString reserved = QStringLiteral("<>:\"/\\|?*");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c.unicode() < 0x20 || reserved.contains(c)) ? QChar('_') : c;
    out = out.trimmed();
    // Starts true so that an empty name also becomes "_". Control characters were replaced before
    // the trimming, so a leading tab stays as '_'.
    bool onlyDots = true;
    for (const QChar c : out)
        onlyDots = onlyDots && c == '.';
    return onlyDots ? QStringLiteral("_") : out;
}

}  // namespace sys::path
