/*
 * Turns formatted text into plain text in one pass from left to right. Ordinary characters are
 * copied and braces dropped, while a backslash lets the character after it decide: a replacement,
 * a skip to the next ';', or nothing at all.
 */
#include "platform/plugins/MTextPlain.h"

namespace plugins {

namespace {

// Switches whose argument runs to the next ';'.
bool takesArgument(QChar c) { return QStringLiteral("fFHWQTACcpa").contains(c); }

}  // namespace

QString mtextPlain(const QString& contents)
{
    QString out;
    out.reserve(contents.size());
    const qsizetype n = contents.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = contents[i];
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        // A backslash that ends the text has no code after it, so it is copied as it stands.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar code = contents[++i];
        if (code == QLatin1Char('P') || code == QLatin1Char('X')) {
            out += QLatin1Char('\n');
        } else if (code == QLatin1Char('~')) {
            out += QLatin1Char(' ');
        } else if (code == QLatin1Char('\\') || code == QLatin1Char('{') || code == QLatin1Char('}')) {
            out += code;
        } else if (code == QLatin1Char('S')) {  // stacked: \Sa^b; or a/b or a#b
            // `\S1#2;` gives "1/2". Without a ';' the rest of the text is taken as the fraction.
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            QString stacked = contents.mid(i + 1, (end < 0 ? n : end) - i - 1);
            stacked.replace(QLatin1Char('^'), QLatin1Char('/')).replace(QLatin1Char('#'), QLatin1Char('/'));
            out += stacked;
            i = end < 0 ? n : end;
        } else if (takesArgument(code)) {
            // `\H2.5;Hi` leaves "Hi": `i` stops on the ';' and the loop steps past it. Without a
            // ';' the rest is dropped.
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            i = end < 0 ? n : end;
        }
        // \L \l \O \o \K \k (underline, overline, strike) and unknown switches: dropped.
    }
    return out;
}

}  // namespace plugins
