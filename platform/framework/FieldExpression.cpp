#include "platform/framework/FieldExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr int kMaxDepth = 64;  // nesting of parentheses an expression may have

bool toNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*value);
}

// Recursive descent over one expression text; `failed` records the first error.
class Parser {
public:
    Parser(const QString& text, const FieldLookup& lookup) : m_text(text), m_lookup(lookup) {}
    bool failed() const { return m_failed || (skipBlanks(), m_pos != m_text.size()); }

    double sum(int depth = 0)
    {
        double value = product(depth);
        for (;;) {
            if (take(u'+'))
                value += product(depth);
            else if (take(u'-'))
                value -= product(depth);
            else
                return value;
        }
    }

    bool disjunction(const QList<bool>& results, int depth = 0)
    {
        bool value = conjunction(results, depth);
        while (take(u'|'))
            value = conjunction(results, depth) || value;
        return value;
    }

private:
    void skipBlanks() const
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool peek(char16_t c) const { return skipBlanks(), m_pos < m_text.size() && m_text[m_pos] == c; }
    bool take(char16_t c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }
    double fail() { return m_failed = true, 0; }

    double product(int depth)
    {
        double value = factor(depth);
        for (;;) {
            if (take(u'*'))
                value *= factor(depth);
            else if (take(u'/')) {
                const double d = factor(depth);
                value = d == 0 ? 0 : value / d;
            } else
                return value;
        }
    }

    double factor(int depth)
    {
        if (depth > kMaxDepth)
            return fail();
        if (take(u'-'))
            return -factor(depth + 1);
        if (take(u'(')) {
            const double v = sum(depth + 1);
            return take(u')') ? v : fail();
        }
        if (take(u'[')) {
            const qsizetype end = m_text.indexOf(u']', m_pos);
            if (end < 0)
                return fail();
            const QString name = m_text.mid(m_pos, end - m_pos);
            m_pos = end + 1;
            double v = 0;
            return toNumber(m_lookup(name), &v) ? v : 0;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        double v = 0;
        return toNumber(m_text.mid(start, m_pos - start), &v) ? v : fail();
    }

    bool conjunction(const QList<bool>& results, int depth)
    {
        bool value = negation(results, depth);
        while (take(u'&'))
            value = negation(results, depth) && value;
        return value;
    }

    bool negation(const QList<bool>& results, int depth)
    {
        if (depth > kMaxDepth)
            return fail();
        if (take(u'!'))
            return !negation(results, depth + 1);
        if (take(u'(')) {
            const bool v = disjunction(results, depth + 1);
            return take(u')') ? v : fail();
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        const int n = m_text.mid(start, m_pos - start).toInt();
        if (n < 1 || n > results.size())
            return fail();
        return results[n - 1];
    }

    const QString& m_text;
    const FieldLookup& m_lookup;
    mutable qsizetype m_pos = 0;
    bool m_failed = false;
};

// "*" any characters, "?" one character, the whole value; '/' is an ordinary character here.
QString wildcardPattern(const QString& wildcard)
{
    QString pattern = QRegularExpression::escape(wildcard);
    pattern.replace(QLatin1String("\\*"), QLatin1String(".*")).replace(QLatin1String("\\?"), QLatin1String("."));
    return QRegularExpression::anchoredPattern(pattern);
}

QString fieldName(const QString& reference)
{
    const QString t = reference.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']') ? t.mid(1, t.size() - 2) : t;
}

}  // namespace

double EvaluateSumExpression(const QString& expression, const FieldLookup& lookup, bool* ok)
{
    Parser parser(expression, lookup);
    const double value = parser.sum();
    const bool good = !parser.failed() && std::isfinite(value);
    if (ok)
        *ok = good;
    return good ? value : 0;
}

bool TestCondition(const CConditionalStatement& condition, const FieldLookup& lookup)
{
    const QString value = lookup(fieldName(condition.m_strField));
    double a = 0, b = 0;
    const bool numbers = toNumber(value, &a) && toNumber(condition.m_strValue, &b);
    const int order = numbers ? (a < b ? -1 : a > b ? 1 : 0) : value.compare(condition.m_strValue);
    switch (condition.m_nOperator) {
    case 0:
        return QRegularExpression(wildcardPattern(condition.m_strValue)).match(value).hasMatch();
    case 1: {
        const QRegularExpression pattern(condition.m_strValue);
        return pattern.isValid() && pattern.match(value).hasMatch();
    }
    case 2: return order > 0;
    case 3: return order >= 0;
    case 4: return order < 0;
    case 5: return order <= 0;
    case 6: return order == 0;
    default: return false;
    }
}

bool TestConditions(const QList<CConditionalStatement>& conditions, const QString& expression,
                    const FieldLookup& lookup)
{
    QList<bool> results;
    for (const CConditionalStatement& condition : conditions)
        results.append(TestCondition(condition, lookup));
    if (expression.trimmed().isEmpty())
        return std::all_of(results.cbegin(), results.cend(), [](bool r) { return r; });
    Parser parser(expression, lookup);
    const bool value = parser.disjunction(results);
    return !parser.failed() && value;
}

QString SubstituteFields(const QString& text, const FieldLookup& lookup)
{
    static const QRegularExpression reference(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
        out += text.mid(last, m.capturedStart() - last) + lookup(m.captured(1));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}
