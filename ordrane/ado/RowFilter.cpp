/*
 * Parses ADO-style filter and sort texts and evaluates filters against rows held by the caller.
 * RowFilter::parse() runs Parser once over the text and keeps the resulting tree of Node;
 * matches() then walks that tree with evaluate() for a row, reading values and columns through the
 * callbacks it is given. Column names become indexes while parsing, so a filter belongs to the
 * column layout it was parsed for. compareValues() decides order and equality for filters, and the
 * record set uses it for sorting and searching too. Syntax errors and unknown columns are thrown
 * as DbError.
 */
#include "ordrane/ado/RowFilter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace ado {

// A chain of AND (or of OR) terms is one node holding every term, so a long chain is walked in a loop.
struct RowFilter::Node {
    enum class Kind { And, Or, Compare } kind = Kind::Compare;
    std::vector<std::shared_ptr<const Node>> terms;  // And, Or
    int column = 0;
    Op op = Op::Eq;
    QVariant literal;  // null QVariant: the NULL literal
};

namespace {

// Parentheses nest at most this deep, so no filter text can exhaust the stack.
constexpr int kMaxNesting = 64;

// A boolean counts as numeric, so that Flag = 1 compares true as 1. Dates, text and binary data
// are compared as text instead.
bool isNumericColumn(const Column& c)
{
    switch (c.type) {
    case adSmallInt: case adInteger: case adSingle: case adDouble: case adBigInt: case adNumeric:
    case adBoolean:
        return true;
    default:
        return false;
    }
}

QString textOf(const QVariant& v)
{
    // Fixed width with the largest unit first, so comparing the texts also compares the times. A
    // date literal given without a time is a shorter text and equals no stored time stamp, not
    // even midnight.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// ADO's LIKE: '*' or '%' for any run of characters, '_' for one; compared without regard to case.
bool likeMatches(const QString& text, const QString& pattern)
{
    QString re;
    // Literal characters are escaped, so a dot stands for itself. The pattern a.b_* becomes
    // a\.b..* and, being anchored, matches A.BX but not a.b, which lacks the character that '_'
    // requires.
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*') || ch == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (ch == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(ch));
    }
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return rx.match(text).hasMatch();
}

// Recursive descent over one text: orExpr() calls andExpr(), which calls factor(), so AND binds
// tighter than OR, and A = 1 OR B = 2 AND C = 3 means A = 1 OR (B = 2 AND C = 3). The reading
// methods start at m_pos and leave it just behind what they took.
class Parser {
public:
    Parser(const QString& text, const ColumnLookup& lookup) : m_text(text), m_lookup(lookup) {}

    std::shared_ptr<const RowFilter::Node> parse()
    {
        auto root = orExpr();
        skipSpace();
        // Text left over is an error rather than ignored: A = 1 B = 2 stops at the B and reports
        // position 7, counted from 1.
        if (m_pos != m_text.size())
            fail();
        return root;
    }

private:
    using Node = RowFilter::Node;
    using NodePtr = std::shared_ptr<const Node>;

    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("筛选条件语法错误（位置 %1）：%2").arg(m_pos + 1).arg(m_text));
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool keyword(const char* word)
    {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        // The word must end here, so that ORDER is not read as OR. On failure only spaces have
        // been skipped, and the caller can try another word.
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }
    // A chain of factors joined by one keyword; a single factor stands for itself.
    template <typename Next>
    NodePtr chain(Node::Kind kind, const char* word, Next next)
    {
        // The first keyword is consumed by the test before the loop, hence the do-while. Three
        // terms joined by AND give one And node with three entries, so only parentheses deepen the
        // tree further.
        NodePtr first = next();
        if (!keyword(word))
            return first;
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->terms.push_back(std::move(first));
        do
            n->terms.push_back(next());
        while (keyword(word));
        return n;
    }
    NodePtr orExpr()
    {
        return chain(Node::Kind::Or, "OR", [this] { return andExpr(); });
    }
    NodePtr andExpr()
    {
        return chain(Node::Kind::And, "AND", [this] { return factor(); });
    }
    NodePtr factor()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('(')) {
            // Tested before entering, so 64 open parentheses pass and the 65th throws.
            if (m_depth >= kMaxNesting)
                throw DbError(QStringLiteral("筛选条件的括号嵌套超过 %1 层：%2").arg(kMaxNesting).arg(m_text));
            ++m_pos;
            ++m_depth;
            NodePtr inner = orExpr();
            --m_depth;
            skipSpace();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char(')'))
                fail();
            ++m_pos;
            return inner;
        }
        auto n = std::make_shared<Node>();
        n->column = columnName();
        n->op = op();
        n->literal = literal();
        return n;
    }
    int columnName()
    {
        skipSpace();
        QString name;
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('[')) {
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (close < 0)
                fail();
            name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
                ++m_pos;
            name = m_text.mid(start, m_pos - start);
        }
        const int column = name.isEmpty() ? -1 : m_lookup(name);
        if (column < 0)
            throw DbError(QStringLiteral("筛选条件中的字段“%1”不存在").arg(name));
        return column;
    }
    RowFilter::Op op()
    {
        skipSpace();
        // Two-character symbols come first: if "<" were tried before "<=", the "=" would be left
        // over and literal() would fail on it.
        static const std::pair<const char*, RowFilter::Op> ops[] = {
            {"<>", RowFilter::Op::Ne}, {"<=", RowFilter::Op::Le}, {">=", RowFilter::Op::Ge},
            {"=", RowFilter::Op::Eq},  {"<", RowFilter::Op::Lt},  {">", RowFilter::Op::Gt}};
        for (const auto& [symbol, value] : ops) {
            const QString s = QString::fromLatin1(symbol);
            if (m_text.mid(m_pos, s.size()) == s) {
                m_pos += s.size();
                return value;
            }
        }
        if (keyword("LIKE"))
            return RowFilter::Op::Like;
        fail();
    }
    QVariant literal()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail();
        const QChar first = m_text.at(m_pos);
        if (first == QLatin1Char('\'') || first == QLatin1Char('#')) {
            QString value;
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                // A doubled quote stands for one quote, so 'it''s' gives it's; between # signs
                // there is no doubling and the next # ends the value. The result stays text, and
                // compareValues() converts it when the column is numeric.
                if (m_text.at(m_pos) != first) {
                    value += m_text.at(m_pos);
                } else if (first == QLatin1Char('\'') && m_pos + 1 < m_text.size() &&
                           m_text.at(m_pos + 1) == first) {
                    value += first;
                    ++m_pos;
                } else {
                    ++m_pos;
                    return value;
                }
            }
            fail();
        }
        if (keyword("NULL"))
            return {};
        static const QRegularExpression number(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
        // Matched within the run of characters a number can hold, so a long filter is not scanned per literal.
        qsizetype end = m_pos;
        while (end < m_text.size() && (m_text.at(end).isDigit() || QStringLiteral(".eE+-").contains(m_text.at(end))))
            ++end;
        const auto m = number.match(QStringView(m_text).mid(m_pos, end - m_pos), 0, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            fail();
        // Advances by what matched, not by the run: in 5-3 the run is all three characters but
        // only 5 matches, and the rest is then rejected as a syntax error.
        m_pos += m.capturedLength();
        return m.captured(0).toDouble();
    }

    const QString& m_text;
    const ColumnLookup& m_lookup;
    qsizetype m_pos = 0;
    int m_depth = 0;  // open parentheses around the position
};

bool evaluate(const RowFilter::Node& n, const ValueAt& value, const ColumnAt& column)
{
    using Kind = RowFilter::Node::Kind;
    if (n.kind != Kind::Compare) {
        // AND stops at the first false term, OR at the first true one.
        const bool stopAt = n.kind == Kind::Or;
        for (const auto& term : n.terms)
            if (evaluate(*term, value, column) == stopAt)
                return stopAt;
        return !stopAt;
    }
    const QVariant stored = value(n.column);
    const bool storedNull = !stored.isValid() || stored.isNull();
    if (!n.literal.isValid()) {  // NULL literal: only = and <> mean something
        if (n.op == RowFilter::Op::Eq)
            return storedNull;
        return n.op == RowFilter::Op::Ne && !storedNull;
    }
    // A null field fails every remaining test, <> included: A <> 5 does not select rows where A is
    // null.
    if (storedNull)
        return false;
    if (n.op == RowFilter::Op::Like)
        return likeMatches(textOf(stored), n.literal.toString());
    const int c = compareValues(stored, n.literal, column(n.column));
    switch (n.op) {
    case RowFilter::Op::Eq: return c == 0;
    case RowFilter::Op::Ne: return c != 0;
    case RowFilter::Op::Lt: return c < 0;
    case RowFilter::Op::Gt: return c > 0;
    case RowFilter::Op::Le: return c <= 0;
    case RowFilter::Op::Ge: return c >= 0;
    default: return false;
    }
}

}  // namespace

int compareValues(const QVariant& stored, const QVariant& other, const Column& column)
{
    const bool aNull = !stored.isValid() || stored.isNull();
    const bool bNull = !other.isValid() || other.isNull();
    // Null equals null and comes before every value: a stored null against 5 gives 0 - 1 = -1. The
    // text comparison at the end can return other magnitudes, so callers may rely only on the
    // sign.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    if (isNumericColumn(column)) {
        bool okA = false, okB = false;
        const double a = stored.toDouble(&okA);
        // Text from a quoted literal is read as a number, so '12' and ' 12 ' both equal a stored
        // 12.
        const double b = other.typeId() == QMetaType::QString ? other.toString().trimmed().toDouble(&okB)
                                                               : other.toDouble(&okB);
        if (okA && okB)
            return a < b ? -1 : (a > b ? 1 : 0);
        return okB ? 1 : -1;  // a text that is no number never equals a number
    }
    // This comparison heeds letter case, so = tells abc from ABC while LIKE does not.
    return QString::compare(textOf(stored), textOf(other));
}

// Strips the quotes or # signs around a single literal: 'a''b' becomes a'b. In 'a' OR 'b' the
// inside still holds single quotes once doubled ones are removed, so that text is returned
// unchanged.
QVariant literalValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        QString inner = t.mid(1, t.size() - 2);
        // Only a well-formed literal loses its quotes: every inner quote must be doubled.
        if (!QString(inner).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
            return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    if (t.size() >= 2 && t.startsWith(QLatin1Char('#')) && t.endsWith(QLatin1Char('#')))
        return t.mid(1, t.size() - 2);
    return text;
}

RowFilter RowFilter::parse(const QString& text, const ColumnLookup& lookup)
{
    RowFilter f;
    // Blank text leaves m_root null, which matches() takes as every row passing.
    if (text.trimmed().isEmpty())
        return f;
    f.m_root = Parser(text, lookup).parse();
    f.m_text = text;
    return f;
}

RowFilter RowFilter::allEqual(const std::vector<std::pair<int, QVariant>>& terms, const QString& text)
{
    // The nodes are built directly, so values need no quoting and text is only kept as the
    // description. An invalid QVariant as value selects rows where the column is null.
    RowFilter f;
    if (terms.empty())
        return f;
    auto all = std::make_shared<Node>();
    all->kind = Node::Kind::And;
    for (const auto& [column, value] : terms) {
        auto n = std::make_shared<Node>();
        n->column = column;
        n->op = Op::Eq;
        n->literal = value;
        all->terms.push_back(std::move(n));
    }
    f.m_root = std::move(all);
    f.m_text = text;
    return f;
}

bool RowFilter::matches(const ValueAt& value, const ColumnAt& column) const
{
    return !m_root || evaluate(*m_root, value, column);
}

std::vector<SortKey> parseSort(const QString& text, const ColumnLookup& lookup)
{
    std::vector<SortKey> keys;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = piece.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey key;
        if (words.size() == 2) {
            // Upper-casing lets the direction be written in any letter case: "Name desc, Code"
            // gives Name descending, then Code ascending, and Code decides only between equal
            // names.
            const QString dir = words.takeLast().toUpper();
            if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
                throw DbError(QStringLiteral("排序方向“%1”无效").arg(dir));
            key.descending = dir == QLatin1String("DESC");
        }
        QString name = words.join(QLatin1Char(' '));
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        key.column = lookup(name);
        if (key.column < 0)
            throw DbError(QStringLiteral("排序字段“%1”不存在").arg(name));
        keys.push_back(key);
    }
    return keys;
}

}  // namespace ado
