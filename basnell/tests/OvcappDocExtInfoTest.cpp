/*
 * Checks the list of extra document properties (identifier, value, type) and its XML form, then
 * the role record. Entries set in memory are written as XML, examined by xmllint as an independent
 * reader, and read back for comparison. The reading tests start from a list that already holds an
 * entry, because a read replaces the old content even when it fails. Result codes are 1 for
 * success and 0 for failure.
 */
#include "basnell/OvcappDocExtInfo.h"
#include "basnell/OvcappRole.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The entries cover a Chinese identifier, a value full of characters that XML must escape, and
// empty strings for value and type.
COvcappDocExtInfos threeEntries()
{
    COvcappDocExtInfos infos;
    infos.SetExtInfo("图号", "A-1", "文本");
    infos.SetExtInfo("Weight", "1 < 2 & \"3\" > 'x'", "数值");
    infos.SetExtInfo("空", "", "");
    return infos;
}

TEST(BasnellDocExtInfo, SetAndGetCompareIdentifiersWithoutCase)
{
    COvcappDocExtInfos infos;
    EXPECT_EQ(infos.IsEmpty(), 1);
    infos.SetExtInfo("Weight", "1", "t1");
    infos.SetExtInfo("WEIGHT", "2", "t2");
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].m_strIdentifier, "Weight");  // the first spelling stays
    EXPECT_EQ(infos[0].m_strValue, "2");
    EXPECT_EQ(infos[0].m_strType, "t2");

    COvcappDocExtInfo entry;
    EXPECT_EQ(infos.GetExtInfoByName("weight", entry), 1);
    EXPECT_EQ(entry.m_strValue, "2");
    // The marker shows that a failed lookup leaves the caller's entry as it was.
    entry.m_strValue = "untouched";
    EXPECT_EQ(infos.GetExtInfoByName("height", entry), 0);
    EXPECT_EQ(entry.m_strValue, "untouched");

    COvcappDocExtInfos copy(infos);
    // Emptying the original must not touch the copy made just before.
    EXPECT_EQ(infos.Empty(), 1);
    EXPECT_EQ(infos.IsEmpty(), 1);
    EXPECT_EQ(copy.size(), 1);
}

TEST(BasnellDocExtInfo, WrittenXmlPassesXmllintAndReadsBack)
{
    REQUIRE_TOOL("xmllint");
    QString text;
    ASSERT_EQ(threeEntries().WriteXMLString(text), 1);
    // The text carries no XML declaration, and it must not: ReadXMLString refuses text that brings
    // its own, as the reading cases below show.
    EXPECT_FALSE(text.startsWith("<?xml"));

    QTemporaryDir dir;
    const QString path = dir.filePath("ext.xml");
    basnell_test::writeFile(path, text.toUtf8());
    EXPECT_EQ(testkit::runTool("xmllint", {"--noout", path}), 0);
    // xmllint's XPath takes no Chinese name steps; the names go in as strings.
    QByteArray count;
    EXPECT_EQ(testkit::runTool("xmllint",
                               {"--xpath",
                                "count(/*[name()='扩展信息']/*[name()='信息'][@*[name()='标识'] and @*[name()='类型']])",
                                path},
                               &count),
              0);
    // Three matches mean that the entry with the empty type still gets both attributes.
    EXPECT_EQ(count.trimmed(), "3");
    QByteArray weight;
    // string() gives the value with its escapes resolved, so it can be compared with the original
    // characters.
    EXPECT_EQ(testkit::runTool("xmllint", {"--xpath", "string(/*/*[@*[name()='标识']='Weight'])", path}, &weight), 0);
    EXPECT_EQ(QString::fromUtf8(weight).trimmed(), "1 < 2 & \"3\" > 'x'");

    COvcappDocExtInfos back;
    back.SetExtInfo("stale", "x", "y");
    ASSERT_EQ(back.ReadXMLString(text), 1);
    const COvcappDocExtInfos expected = threeEntries();
    ASSERT_EQ(back.size(), expected.size());
    // Entries are compared by position, so the order has to survive the round trip as well.
    for (qsizetype i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].m_strIdentifier, expected[i].m_strIdentifier);
        EXPECT_EQ(back[i].m_strValue, expected[i].m_strValue);
        EXPECT_EQ(back[i].m_strType, expected[i].m_strType);
    }
}

TEST(BasnellDocExtInfo, ReadingOutcomes)
{
    struct Case {
        const char* text;
        int result;
        qsizetype entries;
    };
    // A well-formed text with another root succeeds with no entries, while broken or empty text
    // returns 0; in both cases the old entry is gone. In the last case the white space between
    // children adds nothing but the comment does, hence 2 entries.
    for (const Case& c : {Case{"<扩展信息/>", 1, 0}, Case{"<其他><信息 标识='a'>1</信息></其他>", 1, 0},
                          Case{"<扩展信息><信息>", 0, 0}, Case{"", 0, 0},
                          // A declaration of its own is a second one behind the reader's.
                          Case{"<?xml version='1.0'?><扩展信息/>", 0, 0},
                          Case{"<扩展信息>\n  <信息 标识='a' 类型='t'>1</信息>\n  <!--note-->\n</扩展信息>", 1, 2}}) {
        COvcappDocExtInfos infos;
        infos.SetExtInfo("stale", "x", "y");
        EXPECT_EQ(infos.ReadXMLString(QString::fromUtf8(c.text)), c.result) << c.text;
        EXPECT_EQ(infos.size(), c.entries) << c.text;
    }
    COvcappDocExtInfos empty;
    QString text;
    ASSERT_EQ(empty.WriteXMLString(text), 1);
    // Even an empty list writes its root element, which the first reading case above accepts.
    EXPECT_EQ(text.trimmed(), "<扩展信息/>");
}

// Each child starts a fresh entry: one without attributes does not inherit those of the child before it.
TEST(BasnellDocExtInfo, ChildWithoutAttributesTakesNothingFromTheOneBefore)
{
    COvcappDocExtInfos infos;
    ASSERT_EQ(infos.ReadXMLString("<扩展信息><信息 标识='a' 类型='t'>1</信息><信息>2</信息><信息 类型='u'>3</信息>"
                                  "</扩展信息>"),
              1);
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos[1].m_strValue, "2");
    EXPECT_EQ(infos[1].m_strIdentifier, "");
    EXPECT_EQ(infos[1].m_strType, "");
    EXPECT_EQ(infos[2].m_strIdentifier, "");
    EXPECT_EQ(infos[2].m_strType, "u");
}

TEST(BasnellDocExtInfo, ValueXmlCannotCarryGivesAnEmptyText)
{
    COvcappDocExtInfos infos;
    // Character 1 is not allowed in XML 1.0, not even escaped, so the whole write has to fail.
    infos.SetExtInfo("a", QString("x") + QChar(1), "t");
    QString text = "stale";
    EXPECT_EQ(infos.WriteXMLString(text), 0);
    // On failure the caller's text is cleared and does not keep its old content.
    EXPECT_TRUE(text.isEmpty());
    // A null node offers no place to write to, so the result is 0.
    EXPECT_EQ(infos.WriteToXML(xml::Node()), 0);
}

TEST(BasnellRole, ResetRestoresDefaultsAndCopyTakesTheUsers)
{
    // The fields are set to values that differ from the defaults, so that the reset further down
    // is visible in them.
    COvcappRole role;
    role.m_strRole = "校对";
    role.m_strTitle = "工艺员";
    role.m_cColor = 3;
    role.m_bFirstStep = 0;
    role.m_nReserve1 = 9;
    COvCappRoleUser user;
    user.m_strData1 = "张三";
    role.m_arrUsers.append(user);

    COvcappRole copy;
    // The user list has to come along with the plain fields.
    copy.copy(role);
    ASSERT_EQ(copy.m_arrUsers.size(), 1);
    EXPECT_EQ(copy.m_arrUsers[0].m_strData1, "张三");
    EXPECT_EQ(copy.m_strRole, "校对");

    role.ResetVariant();
    EXPECT_EQ(role.m_strRole, "设计");
    EXPECT_EQ(role.m_strTitle, "设计员");
    EXPECT_EQ(role.m_cColor, 255);
    EXPECT_EQ(role.m_bFirstStep, 1);
    EXPECT_EQ(role.m_nReserve1, 1);
    // A reset also drops the users; it does not just restore the single values.
    EXPECT_TRUE(role.m_arrUsers.isEmpty());

    user.ReleaseData();
    EXPECT_TRUE(user.m_strData1.isEmpty());
}

}  // namespace
