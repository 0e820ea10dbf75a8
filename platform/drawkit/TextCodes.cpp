#include "platform/drawkit/TextCodes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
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

// The style inline switches set, scoped by {} groups: the tolerance font's and a run's.
struct InlineStyle {
    bool gdt = false;
    TextRun run;
};

// A number switch's argument, the fallback where it is none.
double switchNumber(const QString& argument, double fallback)
{
    bool ok = false;
    const double value = argument.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// The most a run's height or width may grow over its text's: repeated relative switches would otherwise
// overflow, and no drawing shows a run larger.
constexpr double kMaxFactor = 100;

// A switch that styles a run (\H \C \W \Q \f \F), applied to `run`; false for any other.
bool applySwitch(QChar code, const QString& argument, double height, TextRun& run)
{
    switch (code.unicode()) {
    case 'H':
        if (argument.endsWith(QLatin1Char('x'), Qt::CaseInsensitive))
            run.height *= std::max(switchNumber(argument.chopped(1), 1), 0.0);
        else
            run.height = height > 0 ? std::max(switchNumber(argument, height), 0.0) / height : run.height;
        run.height = std::min(run.height, kMaxFactor);
        return true;
    case 'C': {  // 1 to 255; by block and by layer (0, 256) draw in the text's own colour
        const double aci = switchNumber(argument, -1);
        run.aci = aci >= 1 && aci <= 255 ? int(aci) : -1;
        return true;
    }
    case 'W':
        run.widthFactor = std::clamp(switchNumber(argument.endsWith(QLatin1Char('x')) ? argument.chopped(1) : argument, 1), 0.0, kMaxFactor);
        return true;
    case 'Q': run.oblique = std::clamp(switchNumber(argument, 0), -85.0, 85.0); return true;
    case 'f':
    case 'F': run.font = argument.section(QLatin1Char('|'), 0, 0); return true;
    default: return false;
    }
}

// The runs of a text, from the style each stretch of its characters was decoded in.
class Runner {
public:
    explicit Runner(std::vector<TextRun>* runs) : m_runs(runs) {}
    // The characters from `at` on are in `style` (until the next call).
    void style(const TextRun& style, qsizetype at)
    {
        if (!m_runs)
            return;
        close(at);
        m_open = style;
        m_open.from = at;
    }
    void close(qsizetype at)
    {
        if (!m_runs || at <= m_open.from)
            return;
        TextRun run = m_open;
        run.to = at;
        if (!m_runs->empty() && sameStyle(m_runs->back(), run))
            m_runs->back().to = at;
        else
            m_runs->push_back(run);
        m_open.from = at;
    }

private:
    static bool sameStyle(TextRun a, TextRun b)
    {
        a.from = b.from, a.to = b.to;
        return a == b;
    }
    std::vector<TextRun>* m_runs;
    TextRun m_open;
};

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

QString plainMText(const QString& contents, std::vector<TextMark>* marks, std::vector<TextRun>* runs, double height)
{
    Marker marker(marks);
    Runner runner(runs);
    QString out;
    out.reserve(contents.size());
    std::vector<InlineStyle> styles{{}};  // for each open group
    const qsizetype n = contents.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = contents[i];
        if (c == QLatin1Char('{')) {
            styles.push_back(styles.back());
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (styles.size() > 1)
                styles.pop_back();
            runner.style(styles.back().run, out.size());
            continue;
        }
        if (const auto over = percentSwitch(contents, i))
            marker.set(*over, std::nullopt, out.size());
        if (const QString code = percentCode(contents, i); !code.isNull()) {
            out += code;
            continue;
        }
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += styles.back().gdt ? gdtSymbol(c) : c;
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
            const qsizetype split = stacked.indexOf(QRegularExpression(QStringLiteral("[/#^]")));
            TextRun stack = styles.back().run;
            if (split >= 0)
                stack.stack = stacked[split], stack.split = out.size() + split;
            runner.style(stack, out.size());
            stacked.replace(QLatin1Char('^'), QLatin1Char('/')).replace(QLatin1Char('#'), QLatin1Char('/'));
            out += stacked;
            runner.style(styles.back().run, out.size());
            i = end < 0 ? n : end;
        } else if (code.toLower() == QLatin1Char('l') || code.toLower() == QLatin1Char('o')) {
            marker.set(code.toLower() == QLatin1Char('o'), code.isUpper(), out.size());
        } else if (takesArgument(code)) {
            const qsizetype end = contents.indexOf(QLatin1Char(';'), i + 1);
            const QString argument = contents.mid(i + 1, (end < 0 ? n : end) - i - 1);
            if (code.toLower() == QLatin1Char('f'))
                styles.back().gdt = isGdtFont(argument);
            if (applySwitch(code, argument, height, styles.back().run))
                runner.style(styles.back().run, out.size());
            i = end < 0 ? n : end;
        }
        // \K \k (strike-through) and unknown switches: dropped.
    }
    marker.finish(out.size());
    runner.close(out.size());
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

QStringList runParts(const QString& line, const TextRun& run)
{
    if (run.stack.isNull())
        return {line.mid(run.from, run.to - run.from)};
    return {line.mid(run.from, run.split - run.from), line.mid(run.split + 1, run.to - run.split - 1)};
}

std::vector<TextRun> runsOnLine(const std::vector<TextRun>& runs, qsizetype lineStart, qsizetype length)
{
    std::vector<TextRun> out;
    for (TextRun run : runs) {
        run.from = std::max(run.from - lineStart, qsizetype(0)), run.to = std::min(run.to - lineStart, length);
        run.split -= run.stack.isNull() ? 0 : lineStart;
        if (run.from < run.to)
            out.push_back(run);
    }
    if (out.empty() && length > 0) {
        TextRun own;
        own.to = length;
        out.push_back(own);
    }
    return out;
}

}  // namespace drawkit
