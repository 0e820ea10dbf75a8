/*
 * Reduces drawing paths to one spelling by text alone, without touching the disk, and uses that
 * spelling to probe a folder for existing files.
 */
#include "vantrel/core/DrawingPath.h"

#include <QDir>
#include <QFileInfo>

QString NormalizedDrawingPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

bool SameDrawingPath(const QString& a, const QString& b)
{
    return NormalizedDrawingPath(a) == NormalizedDrawingPath(b);
}

QString MovedDrawingPath(const QString& stored, const QString& taskFolder)
{
    const QStringList pieces = NormalizedDrawingPath(stored).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QDir folder(taskFolder);
    // A stored "/old/a/x.dwg" is tried under the folder as old/a/x.dwg, a/x.dwg, then x.dwg; the
    // first existing file wins.
    for (qsizetype first = 0; first < pieces.size(); ++first) {
        const QString candidate = folder.filePath(pieces.mid(first).join(QLatin1Char('/')));
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}
