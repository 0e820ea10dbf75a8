#include "ordrane/DefLineText.h"

#include "platform/system/Gbk.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

namespace ordrane::deftext {

namespace {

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

int clampedInt(qlonglong value)
{
    return int(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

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
    out = text.split(separator);
    if (out.last().isEmpty())
        out.removeLast();
}

int my_ceil(float x)
{
    const float whole = std::ceil(x - 0.5f);
    if (std::isnan(whole))
        return 0;
    return clampedInt(qlonglong(std::clamp(double(whole), -9e18, 9e18)));
}

QByteArray realText(float x)
{
    const int whole = my_ceil(x);
    if (std::fabs(double(x) - double(whole)) < 0.01)
        return QByteArray::number(whole);
    return QString::asprintf("%f", double(x)).toLatin1();
}

std::optional<QString> readLine(FILE* stream, int maxBytes)
{
    std::vector<char> buffer(size_t(maxBytes) + 1);
    if (!std::fgets(buffer.data(), int(buffer.size()), stream))
        return std::nullopt;
    return sys::fromGbk(QByteArrayView(buffer.data()));
}

QString LineScanner::take(const QRegularExpression& pattern)
{
    if (!m_ok)
        return {};
    while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
        ++m_pos;
    const QRegularExpressionMatch match =
        pattern.match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch()) {
        m_ok = false;
        return {};
    }
    m_pos += match.capturedLength();
    ++m_count;
    return match.captured();
}

LineScanner& LineScanner::d(int& value)
{
    static const QRegularExpression pattern(QStringLiteral("[+-]?[0-9]+"));
    if (const QString run = take(pattern); !run.isEmpty())
        value = clampedInt(run.left(19).toLongLong());
    return *this;
}

LineScanner& LineScanner::x(unsigned& value)
{
    static const QRegularExpression pattern(QStringLiteral("[+-]?(0[xX])?[0-9a-fA-F]+"));
    if (QString run = take(pattern); !run.isEmpty()) {
        const bool negative = run.startsWith(u'-');
        run.remove(QRegularExpression(QStringLiteral("^[+-]?(0[xX])?")));
        const unsigned magnitude = unsigned(run.right(8).toULongLong(nullptr, 16));
        value = negative ? 0u - magnitude : magnitude;
    }
    return *this;
}

LineScanner& LineScanner::f(float& value)
{
    static const QRegularExpression pattern(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    if (const QString run = take(pattern); !run.isEmpty())
        value = run.toFloat();
    return *this;
}

LineScanner& LineScanner::c(char& value)
{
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
    if (m_ok && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(literal))
        ++m_pos;
    else
        m_ok = false;
    return *this;
}

}  // namespace ordrane::deftext
