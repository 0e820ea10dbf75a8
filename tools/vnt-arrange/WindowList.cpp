/*
 * Turns the list's text into windows line by line: blank and comment lines drop out, the rest are
 * split at white space and both sizes checked. The first bad line throws, so the caller gets the
 * whole list or none of it.
 */
#include "tools/vnt-arrange/WindowList.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kLargest = 100000;  // mm

double parseSize(const QString& text, int line)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0 || value > kLargest)
        throw std::runtime_error(QStringLiteral("line %1: \"%2\" is not a size in mm").arg(line).arg(text).toStdString());
    return value;
}

}  // namespace

QList<ListedWindow> ParseWindowList(const QString& text)
{
    QList<ListedWindow> windows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (fields.size() < 2)
            throw std::runtime_error(QStringLiteral("line %1: expected \"width height [name]\"").arg(i + 1).toStdString());
        // "200 100 a b" gets the name "a b"; without a name it becomes "200x100". Numbering from i
        // + 1 counts skipped lines too.
        ListedWindow window{parseSize(fields[0], i + 1), parseSize(fields[1], i + 1), fields.mid(2).join(QLatin1Char(' '))};
        if (window.name.isEmpty())
            window.name = QStringLiteral("%1x%2").arg(fields[0], fields[1]);
        windows.append(window);
    }
    return windows;
}
