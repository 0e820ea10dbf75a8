/*
 * Cleans, splits and reads text lines and converts numbers to and from their written form.
 * LineScanner walks one decoded line with a single position: d, x and f go through take, which
 * asks numberEnd how far a number reaches, while c and lit look at the next character directly.
 * All share m_ok; once a step fails, the later ones change nothing, so calls are chained in the
 * order of the format and count() tells how many conversions succeeded.
 */
#include "ordrane/DefLineText.h"

#include "platform/system/Gbk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ordrane::deftext {

namespace {

// "A\tB C\r\nD" gives "ABC" without blanks and "AB C" with them.
QString cleaned(const QString& text, bool keepBlanks)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n' || (!keepBlanks && ch == u'\0'))
            break;
        if (ch == u'\t' || (!keepBlanks && ch == u' '))
            continue;
        out += ch;
    }
    return out;
}

}  // namespace

int clampedInt(qlonglong value)
{
    return int(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString treat_string(const QString& text)
{
    return cleaned(text, false);
}

QString treat_string_lc(const QString& text)
{
    return cleaned(text, true);
}

void ApartString(const QString& text, QStringList& out, const QString& separator)
{
    // With a non-empty separator split gives at least one piece, so last() is valid. One empty
    // piece at most is removed: "a,,b," gives "a", "" and "b", and an empty text gives an empty
    // list.
    out = text.split(separator);
    if (out.last().isEmpty())
        out.removeLast();
}

int wholeInt(float x)
{
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(x))
        return 0;
    // 9e18 still fits in 64 bits, so the cast is defined even for infinities; clampedInt then
    // narrows to int.
    return clampedInt(qlonglong(std::clamp(double(x), -9e18, 9e18)));
}

int my_ceil(float x)
{
    // Halves go down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
    return wholeInt(std::ceil(x - 0.5f));
}

QByteArray realText(float x)
{
    // 2.995 rounds to 3, is 0.005 away and is written "3"; 2.5 is 0.5 away from 2 and is written
    // "2.500000".
    const int whole = my_ceil(x);
    if (std::fabs(double(x) - double(whole)) < 0.01)
        return QByteArray::number(whole);
    return QString::asprintf("%f", double(x)).toLatin1();
}

std::optional<QString> readLine(FILE* stream, int maxBytes)
{
    // The extra byte holds the terminating NUL that fgets writes. The line break, when it was
    // read, stays in the result.
    std::vector<char> buffer(size_t(maxBytes) + 1);
    if (!std::fgets(buffer.data(), int(buffer.size()), stream))
        return std::nullopt;
    return sys::fromGbk(QByteArrayView(buffer.data()));
}

namespace {

bool isDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool isHexDigit(char16_t ch) { return isDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F'); }

}  // namespace

char16_t LineScanner::at(qsizetype i) const
{
    // The NUL past the end matches no digit, sign or point, so the code below can look several
    // characters ahead without checking the length.
    return i < m_text.size() ? m_text[i].unicode() : u'\0';
}

qsizetype LineScanner::digitsFrom(qsizetype i, bool hex) const
{
    while (hex ? isHexDigit(at(i)) : isDigit(at(i)))
        ++i;
    return i;
}

// Where a number of the kind starting at i ends; i itself when none starts there.
qsizetype LineScanner::numberEnd(qsizetype i, Number kind) const
{
    const qsizetype start = at(i) == u'+' || at(i) == u'-' ? i + 1 : i;
    switch (kind) {
    case Number::Decimal: {
        const qsizetype end = digitsFrom(start, false);
        return end > start ? end : i;
    }
    case Number::Hex: {
        // The prefix counts when a hexadecimal digit follows it; in "0xg" the number is the "0"
        // alone.
        const bool prefixed = at(start) == u'0' && (at(start + 1) == u'x' || at(start + 1) == u'X') && isHexDigit(at(start + 2));
        const qsizetype digits = prefixed ? start + 2 : start, end = digitsFrom(digits, true);
        return end > digits ? end : i;
    }
    case Number::Real: {
        qsizetype end = digitsFrom(start, false);
        if (end > start) {
            end = at(end) == u'.' ? digitsFrom(end + 1, false) : end;
        } else if (at(start) == u'.' && isDigit(at(start + 1))) {
            end = digitsFrom(start + 1, false);
        } else {
            return i;
        }
        // An exponent without digits is left unread: "2e+" ends after the 2, while "1.5e3" is
        // taken whole.
        if (at(end) == u'e' || at(end) == u'E') {
            const qsizetype exponent = at(end + 1) == u'+' || at(end + 1) == u'-' ? end + 2 : end + 1;
            const qsizetype exponentEnd = digitsFrom(exponent, false);
            end = exponentEnd > exponent ? exponentEnd : end;
        }
        return end;
    }
    }
    return i;
}

QString LineScanner::take(Number kind)
{
    if (!m_ok)
        return {};
    while (at(m_pos) == u' ' || at(m_pos) == u'\t')
        ++m_pos;
    const qsizetype end = numberEnd(m_pos, kind);
    if (end == m_pos) {
        m_ok = false;
        return {};
    }
    const QString run = m_text.mid(m_pos, end - m_pos);
    m_pos = end;
    ++m_count;
    return run;
}

LineScanner& LineScanner::d(int& value)
{
    if (const QString run = take(Number::Decimal); !run.isEmpty())
        value = clampedInt(run.left(19).toLongLong());
    return *this;
}

LineScanner& LineScanner::x(unsigned& value)
{
    if (QString run = take(Number::Hex); !run.isEmpty()) {
        const bool negative = run.startsWith(u'-');
        if (negative || run.startsWith(u'+'))
            run.remove(0, 1);
        if (run.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            run.remove(0, 2);
        // The last eight digits are the low 32 bits, so "123456789" gives 0x23456789. A minus sign
        // wraps around: "-1" gives 0xFFFFFFFF.
        const unsigned magnitude = unsigned(run.right(8).toULongLong(nullptr, 16));
        value = negative ? 0u - magnitude : magnitude;
    }
    return *this;
}

LineScanner& LineScanner::f(float& value)
{
    if (const QString run = take(Number::Real); !run.isEmpty())
        value = run.toFloat();
    return *this;
}

LineScanner& LineScanner::c(char& value)
{
    // Unlike the number conversions this does not skip blanks, so a blank is itself the character
    // read.
    if (m_ok && m_pos < m_text.size()) {
        const QChar ch = m_text[m_pos++];
        if (ch.unicode() < 0x80)
            value = char(ch.unicode());
        ++m_count;
    } else {
        m_ok = false;
    }
    return *this;
}

LineScanner& LineScanner::lit(char literal)
{
    // Blanks are not skipped here either, and a mismatch leaves the position where it was.
    if (m_ok && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(literal))
        ++m_pos;
    else
        m_ok = false;
    return *this;
}

}  // namespace ordrane::deftext
