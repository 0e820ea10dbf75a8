/*
 * Evaluates template formulas given as text, keeps the variables they assign in one GBK byte
 * table, and lists the names and problems a formula contains. A statement is a query, an
 * assignment or a plain expression. The Evaluator works by recursive descent directly on the
 * characters, while the Scanner walks the text for queries without computing. Parentheses and
 * function arguments advance one shared Cursor, and the terminator left by the last expression
 * says whether another argument follows. Stored values are text too, evaluated again at each use.
 * A failure travels as a special number, a message and a counter.
 */
#include "symbrel/Formula.h"

#include "platform/system/Gbk.h"
#include "symbrel/GbkText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace symbrel {
namespace {

constexpr double kDegree = 3.1415926 / 180;
constexpr double kRadian = 180 / 3.1415926;

// Dispatch letter, name, '.'; "$$" ends the table. A name given in a formula selects the first entry
// whose name begins with it, so abbreviations work.
constexpr char kFunctions[] =
    "Asin.Basin.Ccos.Dacos.Eexp.Fsqrt.Gtan.Hatan.Iatan2.Jint.Klog.Llog10.Mmax.Nmin.Ofabs.Qlimit.Sseries."
    "Tvtov.Untov.Vvton.Wif_then.Zdecimal.$$";

// Table order decides between names with a common start: "atan" gives H because it stands before
// atan2, "s" gives sin and "sq" gives sqrt. An entry inserted ahead of others can redirect
// abbreviations that formulas already use.
char findFunction(const QString& name)
{
    const QByteArray key = name.toLatin1();
    for (const char* p = kFunctions; *p != '$';) {
        const char letter = *p++;
        const char* start = p;
        while (*p != '.')
            ++p;
        const QByteArrayView entry(start, p - start);
        ++p;
        if (entry.startsWith(key))
            return letter;
    }
    return 0;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNumberChar(QChar c) { return isAsciiDigit(c) || c == u'.'; }
bool isFunctionChar(QChar c) { return (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'_'; }
bool isVariableStop(QChar c) { return QStringView(u"-+*/%(,)'#=^`").contains(c); }
// These are the variable stops without '#' and '='. The two sets must stay in step: a stop
// character that Scanner::run neither passes over nor handles itself would reach name(), which
// would consume nothing, and the scan would never end.
bool isPassedOver(QChar c) { return QStringView(u"-+*/%^(),`'").contains(c); }

// Plain replacement, not printf formatting, so a '%' in the quoted formula text stays literal.
QString format(const char* pattern, QStringView arg)
{
    return QString::fromLatin1(pattern).replace(QLatin1String("%s"), arg.toString());
}

// Six decimals is the precision a stored variable keeps: 0.1234567 is stored as "0.123457",
// although the assignment itself returns the unrounded value. The buffer holds even the largest
// double, which needs 309 digits before the point.
QByteArray formatValue(double v)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", v);
    return QByteArray(buf);
}

// A view only: the string behind text must outlive the cursor. Past the end peek() gives a null
// character, which matches none of the syntax characters, so callers may look ahead without a
// bounds check.
struct Cursor {
    QStringView text;
    qsizetype pos = 0;
    bool atEnd() const { return pos >= text.size(); }
    QChar peek(qsizetype ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : QChar(); }
    QStringView rest() const { return text.mid(qMin(pos, text.size())); }
};

// Where a function name that starts at the cursor ends (at its '('), or -1 when none starts there.
qsizetype functionNameEnd(const Cursor& c)
{
    qsizetype end = c.pos;
    while (end < c.text.size() && isFunctionChar(c.text[end]))
        ++end;
    return (end > c.pos && end < c.text.size() && c.text[end] == u'(') ? end : -1;
}

// Appends to a bounded text buffer; a piece that does not fit is cut without splitting a character.
void appendCut(QString& buffer, const QString& piece, int bytes)
{
    buffer = symbrel::gbkCut(QString(buffer + piece), bytes - 1);
}

}  // namespace

class FormulaInterpreter::Evaluator {
public:
    explicit Evaluator(FormulaInterpreter& f) : m_f(f) {}

    // Reads terms left to right until the end, a "'", a ')' or a ','; the last one consumed is the
    // terminator, which tells a function whether more arguments follow.
    double expression(Cursor& c)
    {
        // Parentheses, function arguments and variable values all recurse through here, so this
        // one count bounds the stack for every kind of nesting. The null terminator keeps callers
        // from reading further arguments.
        if (m_depth >= MaxNesting) {
            m_terminator = QChar();
            return fail(format("formula nested too deeply: %s", c.rest()));
        }
        ++m_depth;
        const double v = terms(c);
        --m_depth;
        return v;
    }

private:
    // Keeps finished terms in sum and the running product in term, so one pass gives '*' and '/'
    // precedence over '+' and '-'. In 2+3*4 the '+' moves 2 into sum, 3 starts a new term, 4 makes
    // it 12, and the end returns 14. Operators inside a term apply strictly left to right, powers
    // included: 2^3^2 is 64. An empty expression is 0.
    double terms(Cursor& c)
    {
        double sum = 0, term = 0;
        QChar op = u'+';
        for (;;) {
            if (c.atEnd() || c.peek() == u'\'') {
                m_terminator = QChar();
                return sum + term;
            }
            const QChar ch = c.peek();
            double value = NoValue;
            if (ch == u'(') {
                ++c.pos;
                value = expression(c);
            } else if (ch == u')' || ch == u',') {
                ++c.pos;
                m_terminator = ch;
                return sum + term;
            } else if (ch == u'+' || ch == u'-') {
                sum += term;
                term = 0;
                op = ch;
                ++c.pos;
            } else if (QStringView(u"%*/^").contains(ch)) {
                op = ch;
                ++c.pos;
            } else if (ch == u'`') {
                ++c.pos;
                value = kDegree;
                if (c.peek() == u'`') {
                    ++c.pos;
                    value = kRadian;
                }
            } else if (isNumberChar(ch)) {
                value = number(c);
            } else if (const qsizetype end = functionNameEnd(c); end >= 0) {
                value = function(c, end);
            } else {
                value = variable(c);
            }
            // NoValue marks a round that read only an operator, so there is nothing to combine. On
            // failure the terminator is cleared, otherwise an enclosing function would go on
            // reading arguments after a ','.
            if (value == Failure || (value != NoValue && !combine(op, term, value))) {
                m_terminator = QChar();
                return Failure;
            }
            if (value != NoValue)
                op = u'*';  // juxtaposed operands multiply
        }
    }

    bool combine(QChar op, double& term, double v)
    {
        switch (op.unicode()) {
        case u'*': term *= v; return true;
        case u'+': term = v; return true;
        case u'-': term = -v; return true;
        case u'^': term = std::pow(term, v); return true;
        // Division by zero deliberately drops into the remainder case, where the truncated divisor
        // is 0 as well and the error is raised.
        case u'/':
            if (v != 0) {
                term /= v;
                return true;
            }
            [[fallthrough]];
        default: {  // '%': integer parts, sign of the term
            // Both sides lose their fraction first: 7.9%3.2 is 7%3, which is 1, and -7%3 is -1. A
            // divisor such as 0.5 truncates to 0 and fails.
            const double d = std::trunc(v);
            if (d == 0) {
                fail(QStringLiteral("divide by zero"));
                return false;
            }
            term = std::fmod(std::trunc(term), d);
            return true;
        }
        }
    }

    double number(Cursor& c)
    {
        const qsizetype start = c.pos;
        while (!c.atEnd() && isNumberChar(c.peek()))
            ++c.pos;
        QByteArray text = c.text.mid(start, c.pos - start).toLatin1();
        if (c.peek() == u'e' || c.peek() == u'E') {
            text += 'e';
            ++c.pos;
            // Taking this character unseen covers both "1e-5", where it is the sign, and "1e5",
            // where it is the first digit.
            if (!c.atEnd()) {  // the exponent's sign: whatever character stands there
                text += c.peek().toLatin1();
                ++c.pos;
                while (!c.atEnd() && isAsciiDigit(c.peek()))
                    text += char(c.text[c.pos++].unicode());
            }
        }
        return std::atof(text.constData());
    }

    double variable(Cursor& c)
    {
        const qsizetype start = c.pos;
        while (!c.atEnd() && !isVariableStop(c.peek()))
            ++c.pos;
        // Only '=' or '#' can lead here, since terms() handles the other stop characters itself.
        if (c.pos == start)
            return fail(format("'%s' unknown", c.rest()));
        const QString name = c.text.mid(start, c.pos - start).toString();
        const qsizetype at = m_f.findVariable(name);
        if (at < 0)
            return fail(format("variable '%s' not defined", name));
        // A text variable may name itself; evaluating it again would never end.
        if (m_evaluating.contains(name))
            return fail(format("variable '%s' refers to itself", name));
        // Skips the quote, the name and the '='. With the table 'a=5.000000'bc=2+a the entry of bc
        // starts at byte 11, so its value starts at 11+2+2 = 15 and runs to the next quote or the
        // table's end. The inner evaluation of "2+a" then gives 7.
        const qsizetype valueAt = at + symbrel::gbkSize(name) + 2;
        qsizetype valueEnd = m_f.m_table.indexOf('\'', valueAt);
        if (valueEnd < 0)
            valueEnd = m_f.m_table.size();
        const QString value = sys::fromGbk(QByteArrayView(m_f.m_table).sliced(valueAt, valueEnd - valueAt));
        m_evaluating.append(name);
        Cursor inner{value};
        const double v = expression(inner);
        m_evaluating.removeLast();
        return v;
    }

    // A missing argument counts as 0, so atan2(1) is computed as atan2(1,0).
    double next(Cursor& c) { return m_terminator == u',' ? expression(c) : 0.0; }

    // Moves past one function argument and returns the character last read.
    QChar skipArgument(Cursor& c)
    {
        int depth = 1;
        QChar last;
        while (!c.atEnd() && c.peek() != u'\'') {
            last = c.text[c.pos++];
            if (last == u'(')
                ++depth;
            else if (last == u')' && --depth == 0)
                break;
            else if (last == u',' && depth == 1)
                break;
        }
        return last;
    }

    // A lookup function may return before its list is used up. The remaining arguments are passed
    // over without evaluation, so an error in them does no harm, and the caller resumes after the
    // closing parenthesis.
    void skipRest(Cursor& c)
    {
        while (m_terminator == u',')
            m_terminator = skipArgument(c);
    }

    double function(Cursor& c, qsizetype nameEnd)
    {
        const QString name = c.text.mid(c.pos, nameEnd - c.pos).toString();
        c.pos = nameEnd + 1;
        const char letter = findFunction(name);
        if (!letter)
            return fail(format("function '%s' not defined", name));
        // The first argument is evaluated before the function is chosen by letter. If it fails,
        // apply() may turn the failure number into an ordinary one; the failure counter still
        // records it.
        const double x = expression(c);
        const double r = apply(letter, x, c);
        skipRest(c);
        return r;
    }

    double apply(char letter, double x, Cursor& c)
    {
        switch (letter) {
        case 'A': return std::sin(x);
        case 'B': return (x < -1 || x > 1) ? fail(QStringLiteral("asin() arg out -1,1")) : std::asin(x);
        case 'C': return std::cos(x);
        case 'D': return (x < -1 || x > 1) ? fail(QStringLiteral("acos() arg out -1,1")) : std::acos(x);
        case 'E': return std::exp(x);
        case 'F': return x < 0 ? fail(QStringLiteral("sqrt() arg<0")) : std::sqrt(x);
        case 'G': return std::tan(x);
        case 'H': return std::atan(x);
        case 'I': return std::atan2(x, next(c));
        case 'J': return std::trunc(x);
        case 'K': return std::log(x);
        case 'L': return std::log10(x);
        case 'M':
        case 'N': {
            double r = x;
            while (m_terminator == u',') {
                const double v = expression(c);
                r = letter == 'M' ? std::max(r, v) : std::min(r, v);
            }
            return r;
        }
        case 'O': return std::fabs(x);
        case 'Q': {
            const double lo = next(c);
            const double hi = next(c);
            return x < lo ? lo : (x > hi ? hi : x);
        }
        case 'S': return series(x, c);
        case 'T': return valueToValue(x, c);
        case 'U': return numberToValue(x, c);
        case 'V': {
            const int pos = firstAtLeast(x, c);
            return pos > 0 ? pos : fail(QStringLiteral("vton data out"));
        }
        case 'W': {
            // All three branches are evaluated whichever one is chosen, so an error in an unused
            // branch still fails the statement. Separate declarators guarantee the left-to-right
            // reading that the shared cursor needs.
            const double a = next(c), b = next(c), d = next(c);
            return x < 0 ? a : (x == 0 ? b : d);
        }
        default: {  // 'Z' decimal
            // Rounds to the given number of decimals: decimal(2.346,2) is trunc(234.6+0.5)/100 =
            // 2.35. Without a second argument it rounds to a whole number.
            const double p = std::pow(10.0, next(c));
            return std::trunc(x * p + 0.5) / p;
        }
        }
    }

    // Position (from 1) of the first remaining argument that is >= v; 0 when none is.
    int firstAtLeast(double v, Cursor& c, double* found = nullptr)
    {
        for (int pos = 1; m_terminator == u','; ++pos) {
            const double e = expression(c);
            if (e >= v) {
                if (found)
                    *found = e;
                return pos;
            }
        }
        return 0;
    }

    // The sign of k selects the lookup. A positive k is truncated and picks a list entry counted
    // from 0, so series(1,5,6) is 6. Otherwise the next argument is a threshold for the rest:
    // series(0,12,10,16,20) returns the first entry not below 12, which is 16, and
    // series(-1,12,10,16,20) returns its position counted from 1, which is 2.
    double series(double k, Cursor& c)
    {
        if (k > 0) {
            const double wanted = std::trunc(k);
            for (double i = 0; m_terminator == u','; ++i) {
                const double e = expression(c);
                if (i == wanted)
                    return e;
            }
            return fail(QStringLiteral("series No. out"));
        }
        const double v = next(c);
        double found = 0;
        const int pos = firstAtLeast(v, c, &found);
        if (pos == 0)
            return fail(QStringLiteral("series data out"));
        return k == 0 ? found : pos;
    }

    // Reads key and value pairs and returns the value of the first key not below x:
    // vtov(12,10,1,16,2) is 2. Keys should rise, because the search stops at the first match and
    // not at the nearest. A last key without a value is ignored.
    double valueToValue(double x, Cursor& c)
    {
        while (m_terminator == u',') {
            const double key = expression(c);
            if (m_terminator != u',')
                break;
            const double value = expression(c);
            if (key >= x)
                return value;
        }
        return fail(QStringLiteral("vtov data out"));
    }

    // Entries count from 1 here, unlike series() with a positive k: ntov(2,5,6) is 6. An n below 1
    // matches nothing and fails once the list is read.
    double numberToValue(double n, Cursor& c)
    {
        const double wanted = std::trunc(n);
        for (double i = 1; m_terminator == u','; ++i) {
            const double e = expression(c);
            if (i == wanted)
                return e;
        }
        return fail(QStringLiteral("ntov No. out"));
    }

    double fail(const QString& message)
    {
        m_f.setMessage(message);
        return Failure;
    }

    FormulaInterpreter& m_f;
    int m_depth = 0;
    // Set by each finished expression and overwritten by the next, so it has to be tested before
    // another argument is read. A null character means the text ended or the evaluation failed.
    QChar m_terminator;
    QStringList m_evaluating;  // variables whose stored value is being evaluated
};

// Collects problems in m_message and unknown names in m_undefined, each piece led by a comma that
// listSymbols() strips from the front. It writes the message directly, not through setMessage(),
// so listing problems does not count as a failure.
class FormulaInterpreter::Scanner {
public:
    Scanner(FormulaInterpreter& f, QStringView text, QStringView defines) : m_f(f), m_defines(defines)
    {
        m_c.text = text;
    }

    void run()
    {
        while (!m_c.atEnd()) {
            const QChar ch = m_c.peek();
            if (isPassedOver(ch)) {
                ++m_c.pos;
            } else if (isNumberChar(ch)) {
                while (isNumberChar(m_c.peek()))
                    ++m_c.pos;
                // Only the exponent letter needs taking here, or it would be read as a name. A
                // sign and digits after it are passed over by the next rounds.
                if (m_c.peek() == u'e' || m_c.peek() == u'E')
                    ++m_c.pos;
            } else if (ch == u'#' || ch == u'=') {
                appendCut(m_f.m_message, format(",'%s' unknown", m_c.rest()), MessageBytes);
                return;
            } else if (const qsizetype end = functionNameEnd(m_c); end >= 0) {
                const QString name = m_c.text.mid(m_c.pos, end - m_c.pos).toString();
                if (!findFunction(name))
                    appendCut(m_f.m_message, format(",function '%s' not defined", name), MessageBytes);
                m_c.pos = end;
            } else {
                name();
            }
        }
    }

private:
    void name()
    {
        const qsizetype start = m_c.pos;
        while (!m_c.atEnd() && !isVariableStop(m_c.peek()))
            ++m_c.pos;
        const QString name = m_c.text.mid(start, m_c.pos - start).toString();
        if (m_c.peek() == u'=') {  // being defined here
            ++m_c.pos;
            return;
        }
        // Known means defined somewhere in the scanned text, even further on; the variable table
        // is not consulted. Each unknown name is listed once.
        if (m_defines.contains(QString(u'\'' + name + u'=')) || m_names.contains(name))
            return;
        // A name that no longer fits the list is left out whole.
        const QString piece = u',' + name;
        // Scanning goes on after a name is left out, so a shorter one later may still fit.
        if (symbrel::gbkSize(m_f.m_undefined) + symbrel::gbkSize(piece) > UndefinedListBytes - 1)
            return;
        m_names.append(name);
        m_f.m_undefined += piece;
    }

    FormulaInterpreter& m_f;
    QStringView m_defines;
    Cursor m_c;
    QStringList m_names;
};

void FormulaInterpreter::clear()
{
    m_table.clear();
}

QString FormulaInterpreter::table() const
{
    return sys::fromGbk(m_table);
}

// Replaces any earlier message, so the latest one is what the caller sees. Raising the counter is
// what makes evaluateStatement() and assign() notice the failure.
void FormulaInterpreter::setMessage(const QString& message)
{
    m_message = symbrel::gbkCut(message, MessageBytes - 1);
    ++m_failures;
}

double FormulaInterpreter::evaluateStatement(const QString& text, QString& message)
{
    m_message.clear();
    if (text.startsWith(u'*') || text.startsWith(u'/')) {
        message = listSymbols(text);
        return NoValue;
    }
    // Compares the counter instead of testing for Failure, because a failed argument can vanish
    // inside a function result, and because a stored text variable returns Failure without any
    // message. That case therefore yields 1e98 here, not NoValue.
    const int failures = m_failures;
    const double v = evaluateFormula(text);
    message = m_message;
    return m_failures != failures ? NoValue : v;
}

double FormulaInterpreter::evaluateFormula(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals >= 0)
        return assign(text, equals);
    Evaluator e(*this);
    Cursor c{text};
    return e.expression(c);
}

double FormulaInterpreter::assign(const QString& text, qsizetype equals)
{
    if (equals + 1 >= text.size()) {
        setMessage(format("'%s' without define", text));
        return Failure;
    }
    const bool isText = text.startsWith(u'#');
    const QString name = text.mid(isText ? 1 : 0, equals - (isText ? 1 : 0));
    // The table is "'"-separated and looked up through a key of bounded length: such names could not be
    // found again, or would break the entries that follow.
    if (name.contains(u'\'')) {
        setMessage(format("'%s' unknown", name));
        return Failure;
    }
    if (symbrel::gbkSize(name) > NameBytes) {
        setMessage(format("variable name '%s' too long", name));
        return Failure;
    }
    const QByteArray key = '\'' + symbrel::gbkBytes(name) + '=';
    if (isText) {
        QString value = text.mid(equals + 1);
        // A quote would start a new entry in the table, so the text ends before it.
        value.truncate(value.indexOf(u'\'') < 0 ? value.size() : value.indexOf(u'\''));
        if (!storeEntry(key, key + symbrel::gbkBytes(value)))
            setMessage(format("variable table full: %s", name));
        return Failure;
    }
    const int failures = m_failures;
    Evaluator e(*this);
    Cursor c{text, equals + 1};
    // Evaluated before anything is stored, so the expression may use the variable's former value:
    // with a at 5, "a=a+1" stores 6.
    const double v = e.expression(c);
    if (m_failures != failures)
        return Failure;  // a failed expression leaves the variable as it was
    if (!storeEntry(key, key + formatValue(v))) {
        setMessage(format("variable table full: %s", name));
        return Failure;
    }
    return v;
}

// An entry of equal length is overwritten in place; any other is removed and appended at the end,
// so table order can change. For example 'a=5.000000 takes 11 bytes and a=7 fits over it, but a=12
// needs 12 and moves. The size check comes before the removal, so a full table keeps the old
// value.
bool FormulaInterpreter::storeEntry(const QByteArray& key, const QByteArray& entry)
{
    const qsizetype limit = TableBytes - 1;
    const qsizetype at = m_table.indexOf(key);
    if (at >= 0) {
        qsizetype end = m_table.indexOf('\'', at + 1);
        if (end < 0)
            end = m_table.size();
        if (end - at == entry.size()) {
            m_table.replace(at, entry.size(), entry);
            return true;
        }
        if (m_table.size() - (end - at) + entry.size() > limit)
            return false;
        m_table.remove(at, end - at);
    } else if (m_table.size() + entry.size() > limit) {
        return false;
    }
    m_table.append(entry);
    return true;
}

qsizetype FormulaInterpreter::findVariable(const QString& name) const
{
    const QByteArray gbk = symbrel::gbkBytes(name);
    // Such a name could match across entries.
    if (gbk.size() > NameBytes || gbk.contains('\'') || gbk.contains('='))
        return -1;
    // The leading quote keeps "b" from matching the end of a longer name such as "ab". Searching
    // bytes is sound because a GBK trail byte is at least 0x40, above both the quote and '='.
    return m_table.indexOf('\'' + gbk + '=');
}

QString FormulaInterpreter::listSymbols(const QString& query)
{
    m_message.clear();
    m_undefined.clear();
    // A bare '*' or '/' examines the stored table; anything after the sign is examined instead.
    const QString scanned = query.size() > 1 ? query.mid(1) : table();
    // Names defined in the scanned text itself, "'" name "=", count as known.
    const QString defines = u'\'' + scanned;
    Scanner(*this, scanned, defines).run();
    const QString& answer = query.startsWith(u'/') ? m_undefined : m_message;
    return answer.startsWith(u',') ? answer.mid(1) : answer;
}

FormulaInterpreter& formulaInterpreter()
{
    // Created at the first call. All callers share its table and message without a lock, so calls
    // must not overlap between threads.
    static FormulaInterpreter instance;
    return instance;
}

}  // namespace symbrel

void ClearFormulaVariables()
{
    symbrel::formulaInterpreter().clear();
}

double EvaluateStatement(const QString& text, QString& message)
{
    return symbrel::formulaInterpreter().evaluateStatement(text, message);
}

double EvaluateFormula(const QString& text)
{
    return symbrel::formulaInterpreter().evaluateFormula(text);
}

qsizetype FindFormulaVariable(const QString& name)
{
    return symbrel::formulaInterpreter().findVariable(name);
}

QString ListFormulaSymbols(const QString& query)
{
    return symbrel::formulaInterpreter().listSymbols(query);
}
