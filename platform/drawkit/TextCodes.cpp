#include "platform/drawkit/TextCodes.h"

#include <vector>

namespace drawkit {

namespace {

// Switches whose argument runs to the next ';'.
bool takesArgument(QChar c) { return QStringLiteral("fFHWQTACcpa").contains(c); }

// The characters %%x stands for; empty for a switch that draws nothing, null for no code.
QString percentCode(const QString& text, qsizetype& i)
{
    if (text[i] != QLatin1Char('%') || i + 2 >= text.size() || text[i + 1] != QLatin1Char('%'))
        return {};
    const QChar code = text[i + 2].toLower();
    if (code.isDigit()) {
        const QString digits = text.mid(i + 2, 3);
        bool ok = false;
        const int number = digits.toInt(&ok);
        if (digits.size() != 3 || !ok || number == 0)
            return {};
        i += 4;
        return QString(QChar(number));
    }
    static const QString kCodes = QStringLiteral("cdp%uok");
    static const QString kCharacters[] = {QStringLiteral("\u00D8"), QStringLiteral("\u00B0"),
                                          QStringLiteral("\u00B1"), QStringLiteral("%")};
    const qsizetype k = kCodes.indexOf(code);
    if (k < 0)
        return {};
    i += 2;
    return k < 4 ? kCharacters[k] : QStringLiteral("");  // a switch: empty, not null
}

// The symbol a letter of the tolerance font draws; the letter itself where the font draws none.
QChar gdtSymbol(QChar c)
{
    static const QString kLetters = QStringLiteral("abcdefghijklmnprstu");
    static const QString kSymbols = QStringLiteral(u"\u2220\u27C2\u23E5\u2313\u25CB\u2225\u232D\u2197\u232F\u2316"
                                                   u"\u2312\u24C1\u24C2\u2300\u24C5\u25CE\u24C8\u2330\u23E4");
    const qsizetype k = kLetters.indexOf(c);
    return k < 0 ? c : kSymbols[k];
}

// A font switch's argument names the tolerance font.
bool isGdtFont(const QString& argument)
{
    return argument.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('.'), 0, 0).compare(QLatin1String("gdt"),
                                                                                           Qt::CaseInsensitive) == 0;
}

// \U+XXXX at i (after the backslash): its character, i moved past it; null when it is not one.
QString unicodeEscape(const QString& s, qsizetype& i)
{
    if (s.mid(i, 2) != QLatin1String("U+") || i + 6 > s.size())
        return {};
    bool ok = false;
    const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
    if (!ok)
        return {};
    i += 5;
    return QString(QChar(char16_t(code)));
}

}  // namespace

QString plainText(const QString& text)
{
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString code = percentCode(text, i);
        out += code.isNull() ? QString(text[i]) : code;
    }
    return out;
}

QString plainMText(const QString& contents)
{
    QString out;
    out.reserve(contents.size());
    std::vector<bool> gdt{false};  // whether the tolerance font is on, for each open group
    const qsizetype n = contents.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = contents[i];
        if (c == QLatin1Char('{')) {
            gdt.push_back(gdt.back());
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (gdt.size() > 1)
                gdt.pop_back();
            continue;
        }
        if (const QString code = percentCode(contents, i); !code.isNull()) {
            out += code;
            continue;
        }
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += gdt.back() ? gdtSymbol(c) : c;
            continue;
        }
        const QChar code = contents[++i];
        if (code == QLatin1Char('P') || code == QLatin1Char('X')) {
            out += QLatin1Char('\n');
        } else if (code == QLatin1Char('~')) {
            out += QLatin1Char(' ');
        } else if (code == QLatin1Char('\\') || code == QLatin1Char('{') || code == QLatin1Char('}')) {
            out += code;
        } else if (const QString character = unicodeEscape(contents, i); !character.isNull()) {
            out += character;
        } else if (code == QLatin1Char('S')) {  // stacked: \Sa^b; or a/b or a#b
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            QString stacked = contents.mid(i + 1, (end < 0 ? n : end) - i - 1);
            stacked.replace(QLatin1Char('^'), QLatin1Char('/')).replace(QLatin1Char('#'), QLatin1Char('/'));
            out += stacked;
            i = end < 0 ? n : end;
        } else if (takesArgument(code)) {
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            if (code.toLower() == QLatin1Char('f'))
                gdt.back() = isGdtFont(contents.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end;
        }
        // \L \l \O \o \K \k (underline, overline, strike) and unknown switches: dropped.
    }
    return out;
}

}  // namespace drawkit
