/*
 * Checks, on plain strings and without a dialog, the functions that edit field lists, sum
 * expressions and row conditions. The last test also passes renumbered conditions to
 * CBomConditionSet, so that the text written and the class reading it agree on the numbering.
 */
#include "platform/framework/FieldExpression.h"
#include "vantrel/settings/DefinitionTexts.h"

#include <gtest/gtest.h>

using namespace deftext;

TEST(DefinitionTexts, FieldPicksAppendEachFieldOnce)
{
    // A duplicate is looked for by name, while token is what gets appended: under kDisplay, 材料 is
    // found in [物料/材料], so [材料/材料] is not added.
    struct Case {
        const char* text;
        const char* name;
        const char* token;
        Target target;
        const char* expected;
    } cases[] = {
        {"", "A", "[A]", kClassifyField, "[A]"},
        {"[A]", "B", "[B]", kClassifyField, "[A],[B]"},
        {"[A],[B]", "A", "[A]", kClassifyField, "[A],[B]"},
        {"[A]+", "B", "[B]", kSum1, "[A]+[B]"},  // no "," after an operator
        {"[材料/材料]", "材料", "[材料/材料]", kDisplay, "[材料/材料]"},
        {"[物料/材料]", "材料", "[材料/材料]", kDisplay, "[物料/材料]"},  // listed under another title
        {"[物料/材料]", "数量", "[数量/数量]", kDisplay, "[物料/材料],[数量/数量]"},
        {"[Sum1/-Sum1-]", "-Sum1-", "[Sum1/-Sum1-]", kDisplay, "[Sum1/-Sum1-]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertField(c.text, c.name, c.token, c.target), QString::fromUtf8(c.expected)) << c.text << c.name;
}

TEST(DefinitionTexts, OperatorsFollowAField)
{
    // An operator needs a field to its left, so an empty text stays empty.
    EXPECT_EQ(InsertOperator("", "+"), "");
    EXPECT_EQ(InsertOperator("[A]", "+"), "[A]+");
    EXPECT_EQ(InsertField(InsertOperator("[A]", "+"), "B", "[B]", kSum1), "[A]+[B]");
    EXPECT_EQ(InsertOperator("[A/B]", "/"), "[A/B]");  // a reference bearing the operator
}

TEST(DefinitionTexts, DisplayEntriesAndReferences)
{
    EXPECT_EQ(MakeDisplayToken("-Type-"), "[Type/-Type-]");
    EXPECT_EQ(MakeDisplayToken("-Sum2-"), "[Sum2/-Sum2-]");
    EXPECT_EQ(SummaryReferences(), QStringList({"-Type-", "-Sum1-", "-Sum2-", "-Sum3-", "-Sum4-", "-Sum5-"}));
    EXPECT_EQ(Operators(), QStringList({"+", "-", "*", "/", "\\", "Mod", "^"}));
}

TEST(DefinitionTexts, DisplayFieldsMatchTheSumExpressions)
{
    // Position i holds the expression of -Sum(i+1)-, so only Sum1 and Sum2 are defined here.
    const QStringList sums{"[数量]", "[单重]", "", "", ""};
    EXPECT_EQ(MissingSumExpressions("[Sum1/-Sum1-],[Sum3/-Sum3-]", sums), QStringList({"-Sum3-"}));
    // Sum7 lies outside the five sums and is not reported as missing, yet MatchSumExpressions
    // below drops it.
    EXPECT_EQ(MissingSumExpressions("[Sum1/-Sum1-],[材料/材料],[Sum7/-Sum7-]", sums), QStringList());
    EXPECT_EQ(MissingSumExpressions("[无来源]", sums), QStringList());
    // Entries of undefined sums are dropped and absent defined ones appended at the end. In the
    // last case [S2/-Sum2-] keeps its own title because the reference after the slash counts, and
    // Sum1 follows it.
    struct Case {
        const char* display;
        const char* expected;
    } cases[] = {
        {"[Sum1/-Sum1-],[Sum3/-Sum3-]", "[Sum1/-Sum1-],[Sum2/-Sum2-]"},
        {"", "[Sum1/-Sum1-],[Sum2/-Sum2-]"},
        {"[Sum3/-Sum3-],[材料/材料]", "[材料/材料],[Sum1/-Sum1-],[Sum2/-Sum2-]"},
        {"[材料/材料],[Sum7/-Sum7-],[S2/-Sum2-]", "[材料/材料],[S2/-Sum2-],[Sum1/-Sum1-]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSumExpressions(QString::fromUtf8(c.display), sums), QString::fromUtf8(c.expected)) << c.display;
}

TEST(DefinitionTexts, ConditionReferencesFollowTheirRows)
{
    // Rows 1, 3 and 4 complete: they are stored as 1, 2 and 3; row 2 and 5 are dropped.
    const QList<int> numbers{1, 0, 2, 3, 0};
    EXPECT_EQ(RenumberConditions("#1 And #3 Or Not #4", numbers), "#1 And #2 Or Not #3");
    EXPECT_EQ(RenumberConditions("#2 Or #5", numbers), "#0 Or #0");
    // References inside brackets or quotes are literal text and stay; #9 has no entry among the
    // five rows and stays too.
    EXPECT_EQ(RenumberConditions("[#3] = \"#3\" And #9", numbers), "[#3] = \"#3\" And #9");
    EXPECT_EQ(RenumberConditions("", numbers), "");

    // The stored class reads the same conditions; the dropped row names none, which the summation reports.
    CUserClassifyDefine stored;
    stored.m_conditions = {{"[A]", 6, "1"}, {"[C]", 6, "3"}, {"[D]", 6, "4"}};
    // Row 3 is stored second, so #3 becomes #2, which is index 1 and field C below.
    stored.m_strExpression = RenumberConditions("#3", numbers);
    const CBomConditionSet set(stored);
    ASSERT_EQ(set.Expression().GetError(), CBomExpression::kNoError);
    EXPECT_EQ(set.Conditions()[1].Field(), "C");
    // Row 2 was dropped, so the text becomes #0, which matches no condition.
    stored.m_strExpression = RenumberConditions("#2", numbers);
    EXPECT_EQ(CBomConditionSet(stored).Expression().GetError(), CBomExpression::kUnknownCondition);
}
