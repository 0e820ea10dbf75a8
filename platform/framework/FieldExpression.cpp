/*
 * Compiles a formula text into postfix instructions and runs them against one record's field
 * values, and tests wildcard, regular-expression and ordering conditions on the same value rules.
 * The parser writes code, field names and the first error straight into the expression object, and
 * evaluation then needs only a value stack. A condition set first gives all fields named by its
 * conditions and expression one shared index, then tests every condition, and last feeds the
 * results to the expression as the operands "#n". Failure travels as an empty optional through
 * every helper, so one bad operand empties the whole result for that record.
 */
#include "platform/framework/FieldExpression.h"

#include <QVarLengthArray>
#include <cmath>

// QString::toDouble is locale-free, ignores surrounding blanks and takes no group separators.
std::optional<double> BomNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

using Op = CBomExpression::Instruction::Op;

// Operands of arithmetic: an empty text counts 0, a truth value -1 or 0 as in VBA.
std::optional<double> numberOf(const CBomValue& value)
{
    if (const double* d = std::get_if<double>(&value))
        return *d;
    // A comparison used as a number follows the -1 convention: (3 > 2) + 1 gives 0, not 2.
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? -1.0 : 0.0;
    const QString& text = std::get<QString>(value);
    const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    return blank ? std::optional<double>(0.0) : BomNumber(text);
}

// Operands of comparisons: numbers only when the value reads as one (an empty text does not).
std::optional<double> comparableNumber(const CBomValue& value)
{
    // Only texts are treated differently from numberOf: an empty text yields nothing here, so
    // comparing it with 0 falls to text order instead of counting as equal.
    if (const QString* text = std::get_if<QString>(&value))
        return BomNumber(*text);
    return numberOf(value);
}

// Any nonzero number is true, and a text counts through its number: "2" is true, an empty text
// false, and "abc" has no truth value, which fails the evaluation.
std::optional<bool> truthOf(const CBomValue& value)
{
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    const std::optional<double> n = numberOf(value);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

QString textOf(const CBomValue& value)
{
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 becomes "0.3" when it is compared
    // with a text that is not a number.
    return QString::number(std::get<double>(value), 'g', 15);
}

// Turns overflow and undefined results into a failure, for instance the NaN of (-8)^0.5, so no
// later step has to deal with infinities or NaN.
std::optional<CBomValue> finite(double value)
{
    return std::isfinite(value) ? std::optional<CBomValue>(value) : std::nullopt;
}

std::optional<CBomValue> arithmetic(Op op, double a, double b)
{
    switch (op) {
    case Op::kAdd: return finite(a + b);
    case Op::kSub: return finite(a - b);
    case Op::kMul: return finite(a * b);
    case Op::kPow: return finite(std::pow(a, b));
    case Op::kDiv: return b == 0 ? std::nullopt : finite(a / b);
    default: break;
    }
    // \ and Mod work on operands rounded half to even (the default rounding mode).
    const double x = std::nearbyint(a), y = std::nearbyint(b);
    if (y == 0)
        return std::nullopt;
    return finite(op == Op::kIntDiv ? std::trunc(x / y) : std::fmod(x, y));
}

// Reduces both operands to an order of -1, 0 or 1 and lets the operator read it. One side that is
// not a number makes the whole comparison textual: "10" > "9" holds as numbers, but "10a" sorts
// before "9". It always returns a truth value, which CBomCondition::Test relies on.
std::optional<CBomValue> compare(Op op, const CBomValue& a, const CBomValue& b)
{
    int order;
    const std::optional<double> x = comparableNumber(a), y = comparableNumber(b);
    if (x && y)
        order = *x < *y ? -1 : *x > *y ? 1 : 0;
    else
        order = textOf(a).compare(textOf(b));
    switch (op) {
    case Op::kEq: return order == 0;
    case Op::kNe: return order != 0;
    case Op::kLt: return order < 0;
    case Op::kGt: return order > 0;
    case Op::kLe: return order <= 0;
    default: return order >= 0;
    }
}

std::optional<CBomValue> binary(Op op, const CBomValue& a, const CBomValue& b)
{
    // The range test depends on the six comparison operators standing together in the Op
    // enumeration, from kEq to kGe; an operator inserted between them would be sent to compare.
    if (op >= Op::kEq && op <= Op::kGe)
        return compare(op, a, b);
    if (op == Op::kAnd || op == Op::kOr) {
        // Both sides must have a truth value, even when one would decide the result: a false left
        // side And the text "abc" fails instead of giving false.
        const std::optional<bool> x = truthOf(a), y = truthOf(b);
        if (!x || !y)
            return std::nullopt;
        return op == Op::kAnd ? (*x && *y) : (*x || *y);
    }
    const std::optional<double> x = numberOf(a), y = numberOf(b);
    if (!x || !y)
        return std::nullopt;
    return arithmetic(op, *x, *y);
}

}  // namespace

// Recursive descent, one function per precedence level; output in postfix order.
class CBomExpressionParser {
public:
    // Keeps references to the text and to the target expression, so both must outlive Run. The
    // target is expected fresh, since code and field names are appended to what it holds.
    CBomExpressionParser(const QString& text, int conditionCount, CBomExpression& out)
        : m_text(text), m_conditions(conditionCount), m_out(out)
    {
    }

    void Run()
    {
        // A blank text leaves neither code nor error, which is what IsEmpty reports and what
        // CBomConditionSet::Test takes as "all conditions must hold".
        if (!atEnd()) {
            orLevel(0);
            // Text left over after a complete expression is an error, as in "1 2" or "(1))".
            if (!atEnd())
                fail(CBomExpression::kMalformed);
        }
        // Drops the partial code of a faulty text, so it can't be run. The field names collected
        // before the fault stay in the list.
        if (m_out.m_error != CBomExpression::kNoError)
            m_out.m_code.clear();
    }

private:
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool failed() const { return m_out.m_error != CBomExpression::kNoError; }
    void fail(CBomExpression::Error error)
    {
        // The first error wins: an unknown condition is still reported as such when the callers,
        // on their way out, run into further text they can't read.
        if (!failed())
            m_out.m_error = error;
    }
    // Every instruction has a value slot, so operators fill it with an unused 0.0; index matters
    // only for fields and conditions.
    void put(Op op, int index = 0) { m_out.m_code.append({op, CBomValue(std::in_place_index<0>, 0.0), index}); }
    void push(CBomValue value) { m_out.m_code.append({Op::kPush, std::move(value), 0}); }

    bool takeSymbol(QLatin1StringView symbol)
    {
        skipBlanks();
        if (!QStringView(m_text).mid(m_pos).startsWith(symbol))
            return false;
        m_pos += symbol.size();
        return true;
    }
    // A keyword stands alone: no letter or digit follows it.
    bool takeKeyword(QLatin1StringView keyword)
    {
        skipBlanks();
        if (!QStringView(m_text).mid(m_pos).startsWith(keyword, Qt::CaseInsensitive))
            return false;
        const qsizetype end = m_pos + keyword.size();
        // Without this test a word that merely begins with the letters would be cut in two,
        // "Order" being read as Or followed by "der". A bracket or quote may follow directly, as
        // in Not(#1).
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }
    // Guards each step that recurses: brackets, Not and signs. Operator chains run in loops and
    // don't add depth, so a long sum is no problem, while the 65th nested bracket is refused.
    // Returns false after an earlier error too, so callers stop descending.
    bool deeper(int depth)
    {
        if (depth >= CBomExpression::kMaxNesting)
            fail(CBomExpression::kMalformed);
        return !failed();
    }

    void orLevel(int depth)
    {
        andLevel(depth);
        // The operator is put after its right operand, which gives postfix order and groups to the
        // left; the lower levels repeat this pattern.
        while (!failed() && takeKeyword(QLatin1StringView("Or")))
            andLevel(depth), put(Op::kOr);
    }
    void andLevel(int depth)
    {
        notLevel(depth);
        while (!failed() && takeKeyword(QLatin1StringView("And")))
            notLevel(depth), put(Op::kAnd);
    }
    void notLevel(int depth)
    {
        // Not takes a whole comparison as its operand: Not 1 = 2 means Not (1 = 2). Since
        // comparison operands start at the additive level, a Not on the right of = needs brackets.
        if (takeKeyword(QLatin1StringView("Not"))) {
            if (deeper(depth))
                notLevel(depth + 1), put(Op::kNot);
            return;
        }
        comparison(depth);
    }
    void comparison(int depth)
    {
        // Two-character symbols come first; otherwise "<" would match the start of "<=" and leave
        // a stray "=" behind.
        static const std::pair<const char*, Op> operators[] = {{"<>", Op::kNe}, {"<=", Op::kLe}, {">=", Op::kGe},
                                                               {"=", Op::kEq},  {"<", Op::kLt},  {">", Op::kGt}};
        additive(depth);
        // Each match starts the table again from the top, so a chain groups to the left: 3 > 2 > 1
        // compares the truth value of 3 > 2, which is -1, with 1 and gives false.
        for (bool more = true; more && !failed();) {
            more = false;
            for (const auto& [symbol, op] : operators)
                if (takeSymbol(QLatin1StringView(symbol))) {
                    additive(depth), put(op), more = true;
                    break;
                }
        }
    }
    void additive(int depth)
    {
        modulo(depth);
        for (;;) {
            if (takeSymbol(QLatin1StringView("+")))
                modulo(depth), put(Op::kAdd);
            else if (takeSymbol(QLatin1StringView("-")))
                modulo(depth), put(Op::kSub);
            else
                return;
        }
    }
    void modulo(int depth)
    {
        integerDivision(depth);
        while (!failed() && takeKeyword(QLatin1StringView("Mod")))
            integerDivision(depth), put(Op::kMod);
    }
    void integerDivision(int depth)
    {
        multiplicative(depth);
        while (!failed() && takeSymbol(QLatin1StringView("\\")))
            multiplicative(depth), put(Op::kIntDiv);
    }
    // Operands are read at the unary level, so a sign may follow the operator directly, as in
    // 2*-3.
    void multiplicative(int depth)
    {
        unary(depth);
        for (;;) {
            if (failed())
                return;
            if (takeSymbol(QLatin1StringView("*")))
                unary(depth), put(Op::kMul);
            else if (takeSymbol(QLatin1StringView("/")))
                unary(depth), put(Op::kDiv);
            else
                return;
        }
    }
    // Unary minus binds below ^: -2^2 is -(2^2).
    void unary(int depth)
    {
        if (takeSymbol(QLatin1StringView("-"))) {
            if (deeper(depth))
                unary(depth + 1), put(Op::kNegate);
            return;
        }
        if (takeSymbol(QLatin1StringView("+"))) {
            if (deeper(depth))
                unary(depth + 1);
            return;
        }
        power(depth);
    }
    void power(int depth)
    {
        primary(depth);
        // Powers group to the left: 2^3^2 is (2^3)^2 = 64.
        while (!failed() && takeSymbol(QLatin1StringView("^")))
            exponent(depth), put(Op::kPow);
    }
    // The right operand of ^ may carry its own sign (2^-1).
    void exponent(int depth)
    {
        if (takeSymbol(QLatin1StringView("-"))) {
            // The recursion takes further signs but no further ^, so 2^-1^2 is (2^-1)^2 = 0.25.
            if (deeper(depth))
                exponent(depth + 1), put(Op::kNegate);
            return;
        }
        primary(depth);
    }
    void primary(int depth)
    {
        // Every descent ends here, so after an error nothing more is read or emitted even where a
        // caller's loop goes on.
        if (failed())
            return;
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(CBomExpression::kMalformed);
        const QChar c = m_text[m_pos];
        if (c == u'(') {
            ++m_pos;
            if (!deeper(depth))
                return;
            orLevel(depth + 1);
            if (!takeSymbol(QLatin1StringView(")")))
                fail(CBomExpression::kMalformed);
        } else if (c == u'[') {
            field();
        } else if (c == u'"') {
            quoted();
        } else if (c == u'#') {
            condition();
        } else if (c.isDigit() || c == u'.') {
            number();
        } else {
            fail(CBomExpression::kMalformed);
        }
    }
    void field()
    {
        // The name runs to the next closing bracket and is kept exactly, blanks and letter case
        // included; it can't contain a closing bracket itself.
        const qsizetype close = m_text.indexOf(u']', m_pos + 1);
        if (close < 0)
            return fail(CBomExpression::kMalformed);
        const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        // A field used twice shares one index, so [a]+[b]*[a] lists two names and emits the
        // indices 0, 1, 0.
        qsizetype index = m_out.m_fields.indexOf(name);
        if (index < 0)
            index = m_out.m_fields.size(), m_out.m_fields.append(name);
        put(Op::kField, int(index));
    }
    void quoted()
    {
        QString text;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            if (m_text[m_pos] == u'"') {
                // A doubled quote stands for one quote and the text goes on; the lookahead must
                // come before the closing case, or the text would end at the first of the pair.
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'"') {
                    text += u'"', ++m_pos;
                    continue;
                }
                ++m_pos;
                return push(text);
            }
            text += m_text[m_pos];
        }
        fail(CBomExpression::kMalformed);
    }
    qsizetype digitsFrom(qsizetype pos) const
    {
        while (pos < m_text.size() && m_text[pos] >= u'0' && m_text[pos] <= u'9')
            ++pos;
        return pos;
    }
    void condition()
    {
        const qsizetype end = digitsFrom(m_pos + 1);
        bool ok = false;
        // A "#" without a digit, or with a number too large for an int, fails the conversion and
        // is malformed; a readable number outside 1 to the condition count gets its own error.
        const int n = m_text.mid(m_pos + 1, end - m_pos - 1).toInt(&ok);
        m_pos = end;
        if (!ok)
            return fail(CBomExpression::kMalformed);
        if (n < 1 || n > m_conditions)
            return fail(CBomExpression::kUnknownCondition);
        // Numbers count from 1 in the text but from 0 in the code: "#1" reads conditions[0].
        put(Op::kCondition, n - 1);
    }
    void number()
    {
        qsizetype end = digitsFrom(m_pos);
        if (end < m_text.size() && m_text[end] == u'.')
            end = digitsFrom(end + 1);
        // Takes digits with at most one point, as in "2.5" or ".5". There is no exponent form:
        // "1e3" reads 1 and then stops at the "e", which makes the text malformed.
        const std::optional<double> value = BomNumber(m_text.mid(m_pos, end - m_pos));
        m_pos = end;
        if (!value)
            return fail(CBomExpression::kMalformed);
        push(*value);
    }

    const QString& m_text;
    const int m_conditions;
    CBomExpression& m_out;
    qsizetype m_pos = 0;
};

CBomExpression::CBomExpression(const QString& text, int conditionCount)
{
    CBomExpressionParser(text, conditionCount, *this).Run();
}

// Runs the postfix code from left to right: [a]*2+1 becomes field, push 2, multiply, push 1, add,
// and with "3" for [a] the stack ends with the single value 7. A successful parse guarantees that
// each operator finds its operands, so the stack isn't checked for being empty.
std::optional<CBomValue> CBomExpression::Evaluate(const CBomFieldValues& fields, const QList<bool>& conditions) const
{
    if (m_error != kNoError || m_code.isEmpty())
        return std::nullopt;
    QVarLengthArray<CBomValue, 16> stack;
    for (const Instruction& step : m_code) {
        switch (step.op) {
        case Op::kPush: stack.append(step.value); break;
        case Op::kField: {
            const QString* value = fields.Value(step.index);
            if (!value)
                return std::nullopt;
            stack.append(*value);
            break;
        }
        case Op::kCondition:
            // The caller may pass fewer results than the count the expression was compiled with; a
            // missing one fails the evaluation.
            if (step.index >= conditions.size())
                return std::nullopt;
            stack.append(conditions[step.index]);
            break;
        case Op::kNegate: {
            const std::optional<double> n = numberOf(stack.last());
            if (!n)
                return std::nullopt;
            stack.last() = -*n;
            break;
        }
        case Op::kNot: {
            const std::optional<bool> b = truthOf(stack.last());
            if (!b)
                return std::nullopt;
            stack.last() = !*b;
            break;
        }
        default: {
            // The right operand was pushed last and is popped first; the result then overwrites
            // the left one. For 7-2 that gives 7 - 2, not 2 - 7.
            const CBomValue right = std::move(stack.back());
            stack.pop_back();
            std::optional<CBomValue> result = binary(step.op, stack.back(), right);
            if (!result)
                return std::nullopt;
            stack.last() = std::move(*result);
        }
        }
    }
    return stack.last();
}

std::optional<double> CBomExpression::EvaluateNumber(const CBomFieldValues& fields, const QList<bool>& conditions) const
{
    // The final value converts like an operand, so an expression yielding an empty text gives 0
    // and one yielding "abc" gives nothing.
    const std::optional<CBomValue> value = Evaluate(fields, conditions);
    return value ? numberOf(*value) : std::nullopt;
}

std::optional<bool> CBomExpression::EvaluateTruth(const CBomFieldValues& fields, const QList<bool>& conditions) const
{
    const std::optional<CBomValue> value = Evaluate(fields, conditions);
    return value ? truthOf(*value) : std::nullopt;
}

namespace {

// VBA Like: * any run, ? one character, # one digit, [list] / [!list] one character of (not of) the list.
QString likePattern(const QString& like, bool* ok)
{
    QString out;
    for (qsizetype i = 0; i < like.size(); ++i) {
        const QChar c = like[i];
        if (c == u'*')
            out += QLatin1String(".*");
        else if (c == u'?')
            out += u'.';
        else if (c == u'#')
            out += QLatin1String("\\d");
        else if (c == u'[') {
            const qsizetype close = like.indexOf(u']', i + 1);
            if (close < 0)
                return *ok = false, QString();
            QString list = like.mid(i + 1, close - i - 1);
            const bool negated = list.startsWith(u'!');
            if (negated)
                list.remove(0, 1);
            QString escaped;
            // The hyphen stays bare so that ranges work, [a-c] matching "b"; everything else is
            // escaped, so a caret in the list is an ordinary character.
            for (const QChar ch : std::as_const(list))
                escaped += ch == u'-' ? QString(ch) : QRegularExpression::escape(QString(ch));
            out += QLatin1String(negated ? "[^" : "[") + escaped + u']';
            i = close;
        } else
            out += QRegularExpression::escape(QString(c));
    }
    *ok = true;
    return QRegularExpression::anchoredPattern(out);
}

}  // namespace

// Cuts out the text between the first pair of brackets, "x[ab]y" giving "ab". When either bracket
// is lacking, the reference itself is the name.
QString CBomCondition::FieldOf(const QString& reference)
{
    const qsizetype open = reference.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : reference.indexOf(u']', open + 1);
    return close < 0 ? reference : reference.mid(open + 1, close - open - 1);
}

CBomCondition::CBomCondition(const CConditionalStatement& statement)
    : m_field(FieldOf(statement.m_strField)), m_value(statement.m_strValue), m_operator(statement.m_nOperator)
{
    if (m_operator == 0) {
        const QString pattern = likePattern(m_value, &m_valid);
        // The dot must match line breaks too, or "*" would stop at the first line of a value with
        // several lines.
        m_pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    } else if (m_operator == 1) {
        m_pattern = QRegularExpression(m_value);
    } else {
        // Ordering operators need no pattern; their value is compared as it stands in Test.
        m_valid = m_operator >= 2 && m_operator <= 6;
        return;
    }
    // Keeps a failure already noted by likePattern, since the pattern returned in that case says
    // nothing about the original text.
    m_valid = m_valid && m_pattern.isValid();
}

bool CBomCondition::Test(const QString* value) const
{
    if (!m_valid || !value)
        return false;
    if (m_operator <= 1)
        return m_pattern.match(*value).hasMatch();  // a match error gives no match
    // Operators 2 to 6 index this table after subtracting 2, so its order must follow the operator
    // numbers. The constructor has already refused other numbers.
    static constexpr Op order[] = {Op::kGt, Op::kGe, Op::kLt, Op::kLe, Op::kEq};
    // Both sides are texts here and compare as numbers only if both read as numbers: "10" passes >
    // "9", while an empty value compared with "0" goes by text order.
    const std::optional<CBomValue> result = compare(order[m_operator - 2], *value, m_value);
    return std::get<bool>(*result);
}

namespace {

// The expression's field indices mapped onto the set's.
class MappedValues : public CBomFieldValues {
public:
    // Holds references only, so the values and the map must outlive it; CBomConditionSet::Test
    // creates it just for the duration of one evaluation.
    MappedValues(const CBomFieldValues& values, const QList<int>& map) : m_values(values), m_map(map) {}
    const QString* Value(int fieldIndex) const override { return m_values.Value(m_map[fieldIndex]); }

private:
    const CBomFieldValues& m_values;
    const QList<int>& m_map;
};

// Returns the position of the name and appends it if it is new. With conditions on A and B and an
// expression reading B and C, the set's fields become A, B, C, the condition map 0, 1 and the
// expression map 1, 2.
int indexIn(QStringList& names, const QString& name)
{
    qsizetype index = names.indexOf(name);
    if (index < 0)
        index = names.size(), names.append(name);
    return int(index);
}

}  // namespace

CBomConditionSet::CBomConditionSet(const CUserClassifyDefine& define)
    : m_expression(define.m_strExpression, int(define.m_conditions.size()))
{
    for (const CConditionalStatement& statement : define.m_conditions) {
        // Faulty conditions are kept as well, since leaving one out would shift the numbers that
        // "#n" refers to.
        m_conditions.append(CBomCondition(statement));
        m_conditionField.append(indexIn(m_fields, m_conditions.last().Field()));
    }
    for (const QString& name : m_expression.Fields())
        m_expressionField.append(indexIn(m_fields, name));
}

// Covers the conditions only; an error in the combining expression is read from
// Expression().GetError().
bool CBomConditionSet::HasFaultyCondition() const
{
    return std::any_of(m_conditions.cbegin(), m_conditions.cend(), [](const CBomCondition& c) { return !c.IsValid(); });
}

std::optional<bool> CBomConditionSet::Test(const CBomFieldValues& fields) const
{
    QList<bool> results;
    results.reserve(m_conditions.size());
    // Every condition is tested, whether or not the expression names it, so that results line up
    // with the condition numbers. A missing field makes its condition false, whereas a missing
    // field read by the expression itself fails the whole test.
    for (int i = 0; i < m_conditions.size(); ++i)
        results.append(m_conditions[i].Test(fields.Value(m_conditionField[i])));
    // Without conditions this is true, so an empty definition accepts each record. A malformed
    // expression doesn't count as empty and gives no result below.
    if (m_expression.IsEmpty())
        return std::all_of(results.cbegin(), results.cend(), [](bool r) { return r; });
    return m_expression.EvaluateTruth(MappedValues(fields, m_expressionField), results);
}
