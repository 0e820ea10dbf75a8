#pragma once
// The readable sources of the library's data files (glyphs, tolerance tables): numbered lines, trimmed,
// blank and '#' comment lines left out, and errors that name the line.
#include <QByteArray>
#include <QList>
#include <QString>

namespace symbrel {

struct SourceLine {
    int number = 0;
    QByteArray text;
};

inline QList<SourceLine> sourceLines(QByteArrayView source)
{
    QList<SourceLine> lines;
    int number = 0;
    for (const QByteArray& raw : source.toByteArray().split('\n')) {
        const QByteArray text = raw.trimmed();
        ++number;
        if (!text.isEmpty() && !text.startsWith('#'))
            lines.append({number, text});
    }
    return lines;
}

// "line N: message" into *error; false, for returning at once.
inline bool sourceError(QString* error, int line, const QString& message)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(message);
    return false;
}

}  // namespace symbrel
