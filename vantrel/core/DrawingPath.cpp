#include "vantrel/core/DrawingPath.h"

#include <QDir>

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
