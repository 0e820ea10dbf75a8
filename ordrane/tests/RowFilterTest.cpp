// Filter texts come from host programs: nesting is bounded and long chains are walked without recursion.
#include "ordrane/ado/RowFilter.h"

#include <gtest/gtest.h>

namespace {

using namespace ado;

// A column's place in this list is the index the filter uses for it, so the row built in passes
// must hold its values in the same order: name at 0, count at 1.
const std::vector<Column> kColumns = {{QStringLiteral("FNAME"), adVarChar, 40}, {QStringLiteral("FCOUNT"), adInteger}};

// The filter asks the lambda for the index of each column name. Case is ignored, and -1 answers a
// name that is not in kColumns.
RowFilter parseFilter(const QString& text)
{
    return RowFilter::parse(text, [](const QString& name) {
        for (size_t i = 0; i < kColumns.size(); ++i)
            if (kColumns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    });
}

bool passes(const RowFilter& filter, const QString& name, int count)
{
    const std::vector<QVariant> row = {name, count};
    // at() throws on an index outside the row or the column list, so a wrong index from the filter
    // fails the test instead of reading stray memory.
    return filter.matches([&](int c) { return row.at(size_t(c)); },
                          [](int c) -> const Column& { return kColumns.at(size_t(c)); });
}

QString nested(int depth, const QString& inner)
{
    return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
}

TEST(RowFilter, NestingIsBoundedAt64)
{
    EXPECT_TRUE(passes(parseFilter(nested(64, QStringLiteral("FCOUNT = 3"))), QStringLiteral("a"), 3));
    EXPECT_THROW(parseFilter(nested(65, QStringLiteral("FCOUNT = 3"))), DbError);
    // None of these parentheses is ever closed; the parser has to give up with DbError at the
    // bound, not recurse 100000 levels deep first.
    EXPECT_THROW(parseFilter(QString(100000, QLatin1Char('('))), DbError);
    // Depth counts open parentheses, not how many were opened before.
    QString siblings = QStringLiteral("FCOUNT = 1");
    // 200 groups of 40 open 8000 parentheses in all but never more than 40 at once. The counts
    // compared run from 1 to 201, so 150 is met by the group with i = 148.
    for (int i = 0; i < 200; ++i)
        siblings += QStringLiteral(" OR ") + nested(40, QStringLiteral("FCOUNT = %1").arg(i + 2));
    EXPECT_TRUE(passes(parseFilter(siblings), QStringLiteral("a"), 150));
}

TEST(RowFilter, LongChainsAreEvaluatedInALoop)
{
    constexpr int kTerms = 100000;
    QStringList ands, ors;
    for (int i = 0; i < kTerms; ++i) {
        // The numbers run from 10 to 100009. A count of 3 lies outside them, while kTerms + 9 =
        // 100009 is the last term, so the answer for it depends on the very end of the chain.
        ands << QStringLiteral("FCOUNT <> %1").arg(i + 10);
        ors << QStringLiteral("FCOUNT = %1").arg(i + 10);
    }
    const RowFilter all = parseFilter(ands.join(QStringLiteral(" AND ")));
    EXPECT_TRUE(passes(all, QStringLiteral("a"), 3));
    EXPECT_FALSE(passes(all, QStringLiteral("a"), kTerms + 9));
    const RowFilter any = parseFilter(ors.join(QStringLiteral(" OR ")));
    EXPECT_TRUE(passes(any, QStringLiteral("a"), kTerms + 9));
    EXPECT_FALSE(passes(any, QStringLiteral("a"), 3));

    // Each term pairs a column index with a value. Column 1 is compared 100000 times with the text
    // "3" against the integer 3, and column 0 comes last, so the name "b" fails only at the final
    // term.
    std::vector<std::pair<int, QVariant>> terms(kTerms, {1, QStringLiteral("3")});
    terms.emplace_back(0, QStringLiteral("a"));
    const RowFilter equal = RowFilter::allEqual(terms, QStringLiteral("many"));
    EXPECT_TRUE(passes(equal, QStringLiteral("a"), 3));
    EXPECT_FALSE(passes(equal, QStringLiteral("b"), 3));
}

TEST(RowFilter, AndBindsTighterThanOr)
{
    // Reads as 1 OR (2 AND x) OR (y). The row z, 1 tells the groupings apart: taken strictly left
    // to right, AND would also apply to FCOUNT = 1 and the row would fail.
    const RowFilter f = parseFilter(QStringLiteral("FCOUNT = 1 OR FCOUNT = 2 AND FNAME = 'x' OR (FNAME = 'y')"));
    struct Case { const char* name; int count; bool pass; };
    for (const Case& c : {Case{"z", 1, true}, Case{"z", 2, false}, Case{"x", 2, true}, Case{"y", 9, true}})
        EXPECT_EQ(passes(f, QString::fromUtf8(c.name), c.count), c.pass) << c.name << c.count;
}

}  // namespace
