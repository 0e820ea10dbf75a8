/*
 * Checks how CSysSettingSort loads and saves its sorting and numbering settings. The setting type
 * chooses the section names, and these decide which part of a profile is used. Loading draws on
 * two sources: ovcapp.ini in the installation folder, and the host's own profile for the increment
 * and the row spacing. The fixture points the install key at a temporary folder, so the ini file
 * belongs to the test alone, and FakeHostProfile stands in for the host.
 */
#include "basnell/HostProfile.h"
#include "basnell/SysSettingSort.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/system/IniFile.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace basnell_test;

// Answers from a map and records what was asked, so a test can prove which settings come from the
// host and which do not.
class FakeHostProfile : public CHostProfile {
public:
    QMap<QString, int> values;  // "section/key"
    QStringList asked;

    int GetProfileInt(const QString& section, const QString& key, int def) override
    {
        // The question is logged before the lookup, so keys without a stored value show up too.
        asked.append(section + u'/' + key);
        return values.value(section + u'/' + key, def);
    }
};

// The sort-key columns come from ovcapp.cfg beside the library; the host test checks them on a private copy.
class BasnellSysSettingSort : public ::testing::Test {
protected:
    QTemporaryDir install;
    // Must stay below install: members are initialised in order of declaration, and this path is
    // built from that folder.
    const QString ini = install.filePath(QStringLiteral("ovcapp.ini"));

    void SetUp() override { setInstallFolder(install.path()); }
    void TearDown() override { clearInstallKey(); }
};

TEST_F(BasnellSysSettingSort, SettingTypeNamesTheSections)
{
    struct Case { int type; const char* sort; const char* number; const char* check; const char* autoSort; };
    // Type 0 gets the same sections as type 2; of the types tried here only 1 selects the
    // operation sections.
    for (const Case& c : {Case{1, "工序排序", "自动生成工序号", "自动检测", "自动排序"},
                          Case{2, "工步排序", "自动生成工步号", "工步自动检测", "工步自动排序"},
                          Case{0, "工步排序", "自动生成工步号", "工步自动检测", "工步自动排序"}}) {
        CSysSettingSort s(c.type);
        EXPECT_EQ(s.m_nSettingType, c.type);
        EXPECT_EQ(s.m_strSortSection, QString::fromUtf8(c.sort));
        EXPECT_EQ(s.m_strNumberSection, QString::fromUtf8(c.number));
        EXPECT_EQ(s.m_strCheckSection, QString::fromUtf8(c.check));
        EXPECT_EQ(s.m_strAutoSortSection, QString::fromUtf8(c.autoSort));
    }
    CSysSettingSort s;
    EXPECT_EQ(s.m_nSettingType, 1);
    // Changing the type later must also switch the section names, or loads would go on using the
    // old sections.
    EXPECT_EQ(s.SetSettingType(2), 1);
    EXPECT_EQ(s.m_strSortSection, QStringLiteral("工步排序"));
}

TEST_F(BasnellSysSettingSort, LoadsDefaultsWithoutAProfileFile)
{
    FakeHostProfile host;
    host.values.insert(QStringLiteral("工序排序/工序号递增"), 5);
    CSysSettingSort s(1);
    // The odd starting value shows that loading overwrites the flags even when the profile file is
    // missing.
    s.m_bAutoAddNo = s.m_bRecalculate = 7;
    EXPECT_EQ(s.LoadFromAppPro(&host), 1);
    EXPECT_EQ(s.m_strSortOrder, QStringLiteral("工序号的升序"));
    EXPECT_EQ(s.m_strNumberMethod, QStringLiteral("按递增量递增"));
    EXPECT_EQ(s.m_nStartNo, 10);
    EXPECT_EQ(s.m_nIncrement, 5);
    EXPECT_EQ(s.m_nRowsBetween, 1);
    for (int flag : {s.m_bAutoAddNo, s.m_bDblClickIncrease, s.m_bDblClickDecrease, s.m_bRecalculate,
                     s.m_nRecalcFixedRule})
        EXPECT_EQ(flag, 0);
    // Exactly these two keys go to the host, in this order. The increment uses its stored 5 and
    // the row spacing falls back to 1.
    EXPECT_EQ(host.asked, (QStringList{"工序排序/工序号递增", "工序排序/工序间行数"}));

    EXPECT_EQ(s.LoadFromAppPro(nullptr), 1);  // no host profile: its two settings take their defaults
    EXPECT_EQ(s.m_nIncrement, 10);
    EXPECT_EQ(s.m_nRowsBetween, 1);
}

TEST_F(BasnellSysSettingSort, LoadsStepSettingsFromAGbkProfile)
{
    REQUIRE_TOOL("iconv");
    // Flags are reduced to 0 or 1 on loading: 5, -1 and 3 all become 1. The 999 under the
    // operation section is a decoy, since type 2 must take the 100 from its own section.
    writeFile(ini, gbkByIconv(QStringLiteral(
                       "[工步排序]\r\n排列顺序=工序号的降序\r\n工序号=手工\r\n自动添加工序号=5\r\n起始工序号=100\r\n"
                       "[自动生成工步号]\r\n双击增加=1\r\n双击减少=0\r\n重新计算=-1\r\n重新计算_固定规则=3\r\n"
                       "[工序排序]\r\n起始工序号=999\r\n")));
    FakeHostProfile host;
    host.values.insert(QStringLiteral("工步排序/工序间行数"), 3);
    CSysSettingSort s(2);
    s.LoadFromAppPro(&host);
    EXPECT_EQ(s.m_strSortOrder, QStringLiteral("工序号的降序"));
    EXPECT_EQ(s.m_strNumberMethod, QStringLiteral("手工"));
    EXPECT_EQ(s.m_bAutoAddNo, 1);
    EXPECT_EQ(s.m_nStartNo, 100);
    EXPECT_EQ(s.m_bDblClickIncrease, 1);
    EXPECT_EQ(s.m_bDblClickDecrease, 0);
    EXPECT_EQ(s.m_bRecalculate, 1);
    EXPECT_EQ(s.m_nRecalcFixedRule, 1);
    EXPECT_EQ(s.m_nIncrement, 10);
    EXPECT_EQ(s.m_nRowsBetween, 3);
}

TEST_F(BasnellSysSettingSort, WritesIntoTheSharedProfileAndReadsBack)
{
    REQUIRE_TOOL("iconv");
    CSysSettingSort s(1);
    s.m_strSortOrder = QStringLiteral("工序号的降序");
    s.m_strNumberMethod = QStringLiteral("按递增量递增");
    s.m_bAutoAddNo = 1;
    // The two flags are saved differently: this 4 is written as 1, while the fixed rule's 3 is
    // written as it is and becomes 1 only when loaded.
    s.m_bDblClickIncrease = 4;
    s.m_nRecalcFixedRule = 3;
    s.m_nStartNo = 20;
    s.m_nIncrement = 5;
    s.m_nRowsBetween = 2;
    s.m_strReserve = QStringLiteral("备用");
    // Writing works without a host, and the increment and row spacing then go into the shared file
    // too.
    EXPECT_EQ(s.WriteToAppPro(nullptr, 0), 1);

    const QString text = textByIconv(readFile(ini));
    for (const char* line : {"[工序排序]\r\n排列顺序=工序号的降序\r\n工序号=按递增量递增\r\n自动添加工序号=1\r\n",
                             "起始工序号=20\r\n工序号递增=5\r\n工序间行数=2\r\n",
                             "[自动生成工序号]\r\n双击增加=1\r\n双击减少=0\r\n重新计算=0\r\n重新计算_固定规则=3\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // The reserve text is not saved, though copying the object further down does carry it over.
    EXPECT_FALSE(text.contains(QStringLiteral("备用")));

    FakeHostProfile host;
    CSysSettingSort back(1);
    back.LoadFromAppPro(&host);
    EXPECT_EQ(back.m_strSortOrder, s.m_strSortOrder);
    EXPECT_EQ(back.m_bAutoAddNo, 1);
    EXPECT_EQ(back.m_bDblClickIncrease, 1);
    EXPECT_EQ(back.m_nRecalcFixedRule, 1);
    EXPECT_EQ(back.m_nStartNo, 20);
    EXPECT_EQ(back.m_nIncrement, 10);  // the increment is read from the host's profile, not the shared one

    const CSysSettingSort copy(s);
    EXPECT_EQ(copy.m_strReserve, s.m_strReserve);
    EXPECT_EQ(copy.m_nRowsBetween, 2);
    EXPECT_EQ(copy.m_strSortSection, s.m_strSortSection);
}

}  // namespace
