#include "platform/drawkit/TextCodes.h"

#include <algorithm>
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

// Underline and overline switched on and off as a text is decoded, the stretches they mark.
class Marker {
public:
    explicit Marker(std::vector<TextMark>* marks) : m_marks(marks) {}
    void set(bool over, std::optional<bool> on, qsizetype at)  // no `on`: switched over
    {
        std::optional<qsizetype>& open = m_open[over];
        if (on.value_or(!open) == bool(open))
            return;
        if (open && m_marks && at > *open)
            m_marks->push_back({*open, at, over});
        open = open ? std::nullopt : std::optional<qsizetype>(at);
    }
    void finish(qsizetype at)
    {
        for (const bool over : {false, true})
            set(over, false, at);
    }

private:
    std::vector<TextMark>* m_marks;
    std::array<std::optional<qsizetype>, 2> m_open;
};

// %%u or %%o at i: which (true for over); none for anything else.
std::optional<bool> percentSwitch(const QString& text, qsizetype i)
{
    if (text.mid(i, 2) != QLatin1String("%%") || i + 2 >= text.size())
        return std::nullopt;
    const QChar code = text[i + 2].toLower();
    return code == QLatin1Char('u') || code == QLatin1Char('o') ? std::optional<bool>(code == QLatin1Char('o'))
                                                                  : std::nullopt;
}

}  // namespace

QString plainText(const QString& text, std::vector<TextMark>* marks)
{
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString out;
    Marker marker(marks);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const auto over = percentSwitch(text, i))
            marker.set(*over, std::nullopt, out.size());
        const QString code = percentCode(text, i);
        out += code.isNull() ? QString(text[i]) : code;
    }
    marker.finish(out.size());
    return out;
}

QString plainMText(const QString& contents, std::vector<TextMark>* marks)
{
    Marker marker(marks);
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
        if (const auto over = percentSwitch(contents, i))
            marker.set(*over, std::nullopt, out.size());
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
        } else if (code.toLower() == QLatin1Char('l') || code.toLower() == QLatin1Char('o')) {
            marker.set(code.toLower() == QLatin1Char('o'), code.isUpper(), out.size());
        } else if (takesArgument(code)) {
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            if (code.toLower() == QLatin1Char('f'))
                gdt.back() = isGdtFont(contents.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end;
        }
        // \K \k (strike-through) and unknown switches: dropped.
    }
    marker.finish(out.size());
    return out;
}

std::vector<TextMark> marksOnLine(const std::vector<TextMark>& marks, qsizetype lineStart, qsizetype length)
{
    std::vector<TextMark> out;
    for (const TextMark& mark : marks) {
        const qsizetype from = std::max(mark.from - lineStart, qsizetype(0)), to = std::min(mark.to - lineStart, length);
        if (from < to)
            out.push_back({from, to, mark.over});
    }
    return out;
}

}  // namespace drawkit
