// Shared helpers of the framework: fields in texts, system fields, scales and the per-thread error code.
#include "platform/framework/SharedGlobals.h"

#include <gmock/gmock.h>

#include <QRegularExpression>
#include <thread>

namespace {

// Pins down the text and lookup helpers that table texts and scales rest on. The first three tests
// call stateless functions and compare results, failures included: a failed lookup gives null or
// false and, for paper sizes, leaves the caller's values alone. The last test covers the one piece
// of mutable state, an error code that each thread sees separately.
TEST(SharedGlobals, ExtractFieldsGivesBracketedNamesInOrder)
{
    // A name runs from an opening bracket to the next closing one, so in "[[a]b[c" the second "["
    // belongs to the name "[a" and the unclosed "[c" gives nothing. Empty brackets still count as
    // one empty name.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {{"[数量]*[单重]+[-Sum1-]", {"数量", "单重", "-Sum1-"}},
                 {"[A],[B/-Sum1-]", {"A", "B/-Sum1-"}},
                 {"[]", {""}},
                 {"a[b", {}},
                 {"[x]]", {"x"}},
                 {"[[a]b[c", {"[a"}}};
    for (const auto& c : cases) {
        QStringList names;
        ExtractFields(QString::fromUtf8(c.text), names);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

// Names must survive the summary-table texts: split at "/" and ",", bracketed, and never taken for a
// -Sum or -Type reference.
TEST(SharedGlobals, SystemFieldsAreOneTableKnownByExactName)
{
    ASSERT_GT(CSharedGlobals::GetSysFieldsCount(), 0);
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const tagSysField* field = CSharedGlobals::GetSysFieldAt(i);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(IsSysField(field->name));
        EXPECT_FALSE(IsSysField(field->name.toLower()));
        EXPECT_FALSE(IsSysField(field->name.toUpper()));
        EXPECT_FALSE(field->name.contains(QRegularExpression(QStringLiteral("[/,\\[\\]]")))) << field->name.toStdString();
        EXPECT_FALSE(field->name.startsWith(QLatin1String("-Sum")) || field->name.startsWith(QLatin1String("-Type")));
        EXPECT_FALSE(field->label.contains(u'/'));
        EXPECT_EQ(CResourceString(field->labelId, field->label).Text(), field->label);  // no resource library here
    }
    EXPECT_TRUE(IsSysField(QStringLiteral("-NormalFormSize-")));
    EXPECT_FALSE(IsSysField(QStringLiteral("图号")));
    EXPECT_EQ(CSharedGlobals::GetSysFieldAt(-1), nullptr);
    EXPECT_EQ(CSharedGlobals::GetSysFieldAt(CSharedGlobals::GetSysFieldsCount()), nullptr);
    // The binary sum is 0.30000000000000004 at 17 digits, so the text has to be rounded to fewer
    // digits while 1234567.5 keeps its fraction and gets no exponent.
    EXPECT_EQ(SysValueText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(SysValueText(1234567.5), QStringLiteral("1234567.5"));
}

TEST(SharedGlobals, ScalesParseAndPrint)
{
    double a = 0, b = 0;
    EXPECT_TRUE(CSharedGlobals::ParseProportion(QStringLiteral(" 1 : 2.5"), &a, &b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2.5);
    EXPECT_EQ(CSharedGlobals::ConvertScale2String(a, b), QStringLiteral("1:2.5"));
    for (const char* bad : {"1/2", "1:", ":2", "0:1", "a:b", "1:2:3", ""})
        EXPECT_FALSE(CSharedGlobals::ParseProportion(QString::fromUtf8(bad), &a, &b)) << bad;
    double w = 297, h = 420;
    EXPECT_FALSE(CSharedGlobals::QueryFormSize(QStringLiteral("A9"), &w, &h));
    // A refused name must leave the caller's width as it was.
    EXPECT_EQ(w, 297);
    EXPECT_TRUE(CSharedGlobals::QueryFormSize(QStringLiteral("a1"), &w, &h));
    EXPECT_EQ(w, 594);
    EXPECT_EQ(h, 841);
}

TEST(SharedGlobals, LastErrorCodeBelongsToTheThread)
{
    CSharedGlobals::SetLastErrorCode(4);
    int seen = -1;
    std::thread([&] {
        seen = CSharedGlobals::GetLastErrorCode();
        CSharedGlobals::SetLastErrorCode(39);
    }).join();
    // The new thread starts at 0, not at the 4 set here, and its 39 does not come back. The join
    // makes reading seen free of a race.
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), 4);
}

}  // namespace
