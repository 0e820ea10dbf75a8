/*
 * Turns name and pattern pairs into Qt's filter list: "A|*.x;*.y||" becomes "A (*.x *.y)".
 */
#include "platform/system/FileFilter.h"

#include <QStringList>

namespace sys {

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // A last name without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

}  // namespace sys
