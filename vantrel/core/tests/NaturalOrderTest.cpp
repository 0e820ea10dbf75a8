/*
 * Checks the natural order of texts against a table and the merge sort against both that order and
 * random answers. Natural wraps Compare for two present texts and serves the table as well as the
 * sort. The table expects exactly -1, 0 or 1, not just a sign. The sort tests look at order,
 * stability, the limits of the range and the number of compare calls.
 */
#include "vantrel/core/NaturalOrder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// References always give Compare two texts, so the choice for missing ones has no effect here.
int Natural(const QString& a, const QString& b) { return natural::Compare(&a, &b, natural::Missing::Equal); }

TEST(NaturalCompare, OrdersTextsAsUsersReadThem)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    // Outer blanks, case and leading zeros do not count: a007 equals a7, so a007b and a7c are
    // decided by b and c. A text that is a number as a whole goes by its value, so 2e1 is 20 and
    // follows 3. 北京 comes before 上海 although its first character has the higher code, so the order
    // is not that of the codes.
    const Case cases[] = {
        {u"9", u"10", -1},          {u"10", u"9", 1},          {u"a2", u"a10", -1},     {u"a10", u"a2", 1},
        {u"a007b", u"a7c", -1},     {u"a007c", u"a7b", 1},     {u"a007", u"a7", 0},     {u" x ", u"X", 0},
        {u"1.0", u"1", -1},         {u"1", u"1.0", -1},        {u"", u"", 0},           {u"", u"a", -1},
        {u"  ", u"a", -1},          {u"a", u" ", 1},           {u"2e1", u"3", 1},       {u"+5", u"-5", 1},
        {u"a", u"ab", -1},          {u"ab", u"a", 1},          {u"a1", u"ab", -1},      {u"北京", u"上海", -1},
        {u"M10", u"m9", 1},         {u"零件2", u"零件10", -1}, {u"x1y", u"x1y2", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Natural(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " vs " << QString::fromUtf16(c.b).toStdString();
}

TEST(NaturalCompare, MissingTextsRankAsTheCallerSays)
{
    const QString a = QStringLiteral("a");
    // With Equal a missing text ties with any text, whichever side it is on.
    EXPECT_EQ(natural::Compare(nullptr, &a, natural::Missing::Equal), 0);
    EXPECT_EQ(natural::Compare(&a, nullptr, natural::Missing::Equal), 0);
    EXPECT_EQ(natural::Compare(nullptr, &a, natural::Missing::First), -1);
    EXPECT_EQ(natural::Compare(&a, nullptr, natural::Missing::First), 1);
    EXPECT_EQ(natural::Compare(nullptr, nullptr, natural::Missing::First), 0);
}

TEST(NaturalCompare, WholeNumbersNeedTheWholeText)
{
    EXPECT_EQ(natural::WholeNumber(QStringLiteral("1.5")), 1.5);
    EXPECT_EQ(natural::WholeNumber(QStringLiteral("+2")), 2.0);
    EXPECT_FALSE(natural::WholeNumber(QStringLiteral("1.5mm")));
    EXPECT_FALSE(natural::WholeNumber(QStringLiteral("")));
    // The full-width digit is a decimal digit in Unicode, but it does not count as a number here.
    EXPECT_FALSE(natural::WholeNumber(QStringLiteral("１")));
}

TEST(NaturalMergeSort, SortsARangeAndKeepsEqualsInOrder)
{
    std::vector<QString> items = {QStringLiteral("head"), QStringLiteral("a10"), QStringLiteral("b"),
                                  QStringLiteral("a2"), QStringLiteral("B"), QStringLiteral("a1")};
    // The range starts at 1, so "head" has to stay in front although it would sort after b.
    natural::MergeSort(items, 1, items.size(), true, Natural);
    EXPECT_EQ(items, (std::vector<QString>{"head", "a1", "a2", "a10", "b", "B"}));
    natural::MergeSort(items, 1, items.size(), false, Natural);
    // Descending is not the ascending result reversed: b and B are equal and keep their order both
    // times.
    EXPECT_EQ(items, (std::vector<QString>{"head", "b", "B", "a10", "a2", "a1"}));
}

TEST(NaturalMergeSort, EndsInBoundsWhateverTheCompareAnswers)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> items(1 + random() % 300);
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = int(i);
        std::size_t calls = 0;
        // Such answers contradict each other, which std::sort would not allow. The sort must still
        // end and keep every item.
        natural::MergeSort(items, 0, items.size(), round % 2, [&](int, int) {
            ++calls;
            return int(random() % 3) - 1;
        });
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted[i], int(i));  // a permutation: nothing lost, nothing doubled
        const double n = double(items.size());
        // A merge sort has ceil(log2 n) levels with fewer than n compares each, so 300 items may
        // take 9 x 300 = 2700. The floor of 2 avoids a bound of 0 for a single item.
        EXPECT_LE(double(calls), n * std::ceil(std::log2(std::max(n, 2.0))));
    }
}

}  // namespace
