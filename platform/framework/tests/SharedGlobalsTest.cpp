// Shared helpers of the framework: fields in texts, system fields, scales and the per-thread error code.
#include "platform/framework/SharedGlobals.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

TEST(SharedGlobals, ExtractFieldsGivesBracketedNamesInOrder)
{
    QStringList names;
    ExtractFields(QStringLiteral("[数量]*[单重]+[-Sum1-]"), names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("数量"), QStringLiteral("单重"), QStringLiteral("-Sum1-")}));
    names.clear();
    ExtractFields(QStringLiteral("[未闭合"), names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(SharedGlobals, SystemFieldsAreKnownByName)
{
    ASSERT_GT(CSharedGlobals::GetSysFieldsCount(), 0);
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i)
        EXPECT_TRUE(IsSysField(CSharedGlobals::GetSysFieldAt(i)->name));
    EXPECT_TRUE(IsSysField(QStringLiteral("-NormalFormSize-")));
    EXPECT_FALSE(IsSysField(QStringLiteral("图号")));
    EXPECT_EQ(CSharedGlobals::GetSysFieldAt(CSharedGlobals::GetSysFieldsCount()), nullptr);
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
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), 4);
}

}  // namespace
