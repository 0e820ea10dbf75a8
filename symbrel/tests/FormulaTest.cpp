/*
 * Runs statements through the formula interpreter and checks the returned number, the message and
 * the variable table. Assignments are kept as text entries in that table, which later statements
 * read, so the order of statements matters and run() clears the table before each sequence. A
 * failed evaluation returns NoValue with a message, while storing a text variable returns Failure
 * without one. Statements starting with "/" or "*" are queries, whose answer arrives in the
 * message string.
 */
#include "symbrel/Formula.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>

using symbrel::FormulaInterpreter;

namespace {

// Holds the number of the last statement together with the message string that all statements of
// the run share.
struct Outcome {
    double value;
    QString message;
};

// Runs the statements in order on a fresh table and returns what the last one gave.
Outcome run(FormulaInterpreter& f, const QStringList& statements)
{
    // The callers reuse one interpreter for many rows, so variables of an earlier row would
    // otherwise leak into this one.
    f.clear();
    Outcome o{0, {}};
    for (const QString& s : statements)
        o.value = f.evaluateStatement(s, o.message);
    return o;
}

}  // namespace

TEST(Formula, ValuesOfTheStatementTable)
{
    struct Row { QStringList statements; double value; };
    // An assignment gives the assigned value. The remainder takes the dividend's sign, and 2(3)
    // multiplies. Lookups between two entries take the larger: for vton(5,1,3,6,9) that is 6,
    // hence position 3; for vtov(4,3,30,5,50,7,70) it is key 5, hence 50. A series starting with 0
    // gives the entry found, with -1 its position counted from 1.
    const Row rows[] = {
        {{"a=2", "b=a*3+1"}, 7},
        {{"2+3*4"}, 14},
        {{"2*3^2"}, 36},
        {{"7%3"}, 1},
        {{"-7%3"}, -1},
        {{"-3*2"}, -6},
        {{"2(3)"}, 6},
        {{"1.5e+3"}, 1500},
        {{"max(1,7,3)"}, 7},
        {{"min(4,2,8)"}, 2},
        {{"limit(12,0,10)"}, 10},
        {{"vton(5,1,3,6,9)"}, 3},
        {{"ntov(2,10,20,30)"}, 20},
        {{"if_then(0,1,2,3)"}, 2},
        {{"if_then(-1,1,2,3)"}, 1},
        {{"decimal(1.25,1)"}, 1.3},
        {{"series(2,10,20,30)"}, 30},
        {{"series(0,15,10,20,30)"}, 20},
        {{"series(-1,15,10,20,30)"}, 2},
        {{"vtov(4,3,30,5,50,7,70)"}, 50},
        {{"int(-2.7)"}, -2},
        {{"fabs(-2)+sqrt(16)"}, 6},
        {{"atan2(1,1)*4"}, std::atan2(1.0, 1.0) * 4},
        {{"log10(1000)", }, 3},
        {{"s(0)+c(0)"}, 1},  // abbreviations: s is sin, c is cos
        {{"max(1,2)+min(5,ntov(1,4,9))"}, 6},  // unread arguments are skipped up to the call's ')'
        {{"ntov(1,2,max(3,4),5)*10"}, 20},
        {{"#t=2*a", "a=3", "t+1"}, 7},  // a text variable is evaluated where it is used
    };
    FormulaInterpreter f;
    for (const Row& r : rows) {
        const Outcome o = run(f, r.statements);
        EXPECT_NEAR(o.value, r.value, 1e-9) << r.statements.join(" ; ").toStdString();
        EXPECT_EQ(o.message, QString()) << r.statements.join(" ; ").toStdString();
    }
}

// The short pi makes 30 degrees slightly too small, so the sine falls about 8e-9 below one half.
// The second check is the strict one: full pi would differ far beyond its few units in the last
// place.
TEST(Formula, DegreeAndRadianFactorsUseTheLibraryPi)
{
    FormulaInterpreter f;
    const Outcome sin30 = run(f, {"sin(30`)"});
    EXPECT_NEAR(sin30.value, 0.4999999, 1e-6);
    EXPECT_NE(sin30.value, 0.5);
    EXPECT_DOUBLE_EQ(run(f, {"1``"}).value, 180 / 3.1415926);
}

TEST(Formula, MessagesOfTheStatementTable)
{
    struct Row { QStringList statements; QString message; };
    // Text variables that refer to themselves are reported when used. Of 300 opening brackets the
    // message still quotes 200, so the depth limit strikes after 100. A divisor of 0.5 counts as
    // zero for the remainder.
    const Row rows[] = {
        {{"5/0"}, "divide by zero"},
        {{"5%0.5"}, "divide by zero"},
        {{"asin(2)"}, "asin() arg out -1,1"},
        {{"acos(-2)"}, "acos() arg out -1,1"},
        {{"sqrt(-1)"}, "sqrt() arg<0"},
        {{"series(0,99,10,20)"}, "series data out"},
        {{"series(-1,99,10,20)"}, "series data out"},
        {{"series(5,10,20)"}, "series No. out"},
        {{"vtov(9,3,30,5,50)"}, "vtov data out"},
        {{"ntov(4,10,20,30)"}, "ntov No. out"},
        {{"vton(99,1,2)"}, "vton data out"},
        {{"q="}, "'q=' without define"},
        {{"x+1"}, "variable 'x' not defined"},
        {{"foo(1)"}, "function 'foo' not defined"},
        {{"2+#"}, "'#' unknown"},
        {{"#t=t+1", "t"}, "variable 't' refers to itself"},
        {{"#a=b", "#b=a", "a*2"}, "variable 'a' refers to itself"},
        {{QString(300, u'(') + "1"}, "formula nested too deeply: " + QString(200, u'(') + "1"},
        {{QString(62, u'v') + "=1"}, "variable name '" + QString(62, u'v') + "' too long"},
    };
    FormulaInterpreter f;
    for (const Row& r : rows) {
        const Outcome o = run(f, r.statements);
        EXPECT_EQ(o.value, FormulaInterpreter::NoValue) << r.statements.join(" ; ").toStdString();
        EXPECT_EQ(o.message, r.message) << r.statements.join(" ; ").toStdString();
    }
}

TEST(Formula, EntriesAreOverwrittenInPlaceOrMovedToTheEnd)
{
    FormulaInterpreter f;
    run(f, {"a=2", "b=a*3+1"});
    // Values are stored with six decimals. 5.000000 is as long as 2.000000 and fits in place;
    // 12.000000 is one character longer, so the entry moves behind b, which then heads the table
    // at 0.
    EXPECT_EQ(f.table(), "'a=2.000000'b=7.000000");
    QString message;
    f.evaluateStatement("a=5", message);
    EXPECT_EQ(f.table(), "'a=5.000000'b=7.000000");
    f.evaluateStatement("a=12", message);
    EXPECT_EQ(f.table(), "'b=7.000000'a=12.000000");
    EXPECT_EQ(f.findVariable("b"), 0);
    EXPECT_EQ(f.findVariable("c"), -1);
}

TEST(Formula, TextVariablesStopAtAnApostropheAndGiveTheFailureValueSilently)
{
    FormulaInterpreter f;
    const Outcome o = run(f, {"#t=AB"});
    EXPECT_EQ(o.value, FormulaInterpreter::Failure);
    EXPECT_EQ(o.message, QString());
    EXPECT_EQ(f.table(), "'t=AB");
    // An apostrophe starts an entry in the table, so the text is cut there and x isn't stored.
    run(f, {"#u=基准'x=1"});
    EXPECT_EQ(f.table(), "'u=基准");
}

TEST(Formula, AFailedAssignmentLeavesTheVariableAsItWas)
{
    FormulaInterpreter f;
    // The right side is evaluated before the entry is touched, so the failure leaves a at 1.
    const Outcome o = run(f, {"a=1", "a=sqrt(x)"});
    EXPECT_EQ(o.message, "variable 'x' not defined");
    EXPECT_EQ(f.table(), "'a=1.000000");
}

TEST(Formula, QueriesListWhatAFormulaRefersTo)
{
    struct Row { QString query; QString answer; };
    // "/" lists undefined variables once each, without function names; a is left out in the second
    // row because the query itself defines it. "*" reports the first unknown name or sign, and the
    // e of 2e+3 is not taken for a variable.
    const Row rows[] = {
        {"/a+b*2", "a,b"},
        {"/a=1'b=a+c", "c"},
        {"/a+a+sin(b)", "a,b"},
        {"*foo(1)", "function 'foo' not defined"},
        {"*a#b", "'#b' unknown"},
        {"*sin(1)+2e+3", ""},
    };
    FormulaInterpreter f;
    for (const Row& r : rows) {
        f.clear();
        QString answer;
        // Queries return NoValue even when they succeed, so the answer has to be judged by its
        // text.
        EXPECT_EQ(f.evaluateStatement(r.query, answer), FormulaInterpreter::NoValue);
        EXPECT_EQ(answer, r.answer) << r.query.toStdString();
    }
    // An empty query scans the table itself.
    run(f, {"#t=k+1"});
    QString answer;
    f.evaluateStatement("/", answer);
    EXPECT_EQ(answer, "k");
}

TEST(Formula, BuffersStayBounded)
{
    FormulaInterpreter f;
    f.clear();
    QString message;
    // Every entry is about 30 bytes; the table refuses what would pass 64 KiB and keeps the rest.
    int stored = 0;
    // The 3000 entries from variable_1000 on take 26 bytes each, 78000 together, so the limit must
    // be reached. The last assignment is refused too, which leaves its message for the check
    // below.
    for (int i = 0; i < 4000; ++i)
        if (f.evaluateStatement(QString("variable_%1=%1").arg(i), message) != FormulaInterpreter::NoValue)
            ++stored;
    EXPECT_LT(stored, 4000);
    EXPECT_TRUE(message.startsWith("variable table full")) << message.toStdString();
    EXPECT_LE(f.table().size(), FormulaInterpreter::TableBytes - 1);
    EXPECT_NE(f.findVariable("variable_0"), -1);

    QString query = "/";
    // Listed in full, the 500 names with their commas would take 2389 characters.
    for (int i = 0; i < 500; ++i)
        query += QString("n%1+").arg(i);
    f.evaluateStatement(query, message);
    EXPECT_LE(message.size(), FormulaInterpreter::UndefinedListBytes - 1);
    EXPECT_TRUE(message.startsWith("n0,n1,n2"));
    // A list cut short must not end in a dangling separator.
    EXPECT_FALSE(message.endsWith(','));
}
