/*
 * Checks how the information file of a document is read and signed, always against real XML files.
 * The reading tests compare the returned map or string with the known content, and expect -503
 * with an emptied result on failure. The signing tests let a_Signature rewrite a file in place,
 * then parse or decode that file separately and look at both places a signature goes: the role
 * entry and the data element. Signing therefore needs a writable file, which the fixture class
 * puts into a temporary folder of its own for each test.
 */
#include "ordrane/OvCappXmlFile_NoDP.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/testkit/TestEnv.h"
#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ordrane_test;

namespace {

using Map = QMap<QString, QString>;

// Put before each text by write(); the declared encoding has to agree with the toUtf8() used
// there.
const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// GoogleTest builds a new object for each test, so neither files nor reader state pass from one
// test to the next. The folder is removed with the object.
class InfoFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    COvCappXmlFile_NoDP info;

    QString write(const QString& name, const QString& xml)
    {
        const QString path = dir.filePath(name);
        writeFile(path, (kHead + xml).toUtf8());
        return path;
    }
    QString copyFixture(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::copy(fixture(name), path);
        // QFile::copy takes over the permissions of the source, which may be read-only, and
        // signing has to write to the copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // The map starts with a stale entry, so a caller's comparison with the exact content also
    // proves that old entries are cleared.
    Map publicInfo(const QString& path)
    {
        Map values{{QStringLiteral("stale"), QStringLiteral("x")}};
        EXPECT_EQ(info.a_GetXMLFilePubInfo(path, values), 0) << path.toStdString();
        return values;
    }
};

// The id is bound to the XPath variable $id instead of being pasted into the expression, so it
// needs no quoting. Expressions without $id simply leave it unused.
xml::Node select(const xml::Document& doc, const QString& xpath, const QString& id = {})
{
    return doc.selectSingleNode(xpath, {{QStringLiteral("id"), id}});
}

}  // namespace

TEST_F(InfoFile, PublicInformationIsTheDataElementsBeforeTheFirstOtherChild)
{
    // The fixture also holds an element 车削 inside 下级信息; it is missing here because reading stops
    // at that child.
    const Map expected{{QStringLiteral("零件号"), QStringLiteral("ZJ-01")},
                       {QStringLiteral("零件名称"), QStringLiteral("主轴")},
                       {QStringLiteral("设计"), QStringLiteral("张三")}};
    EXPECT_EQ(publicInfo(fixture(QStringLiteral("info.xml"))), expected);

    const QString noKey = write("nokey.xml", QStringLiteral(
        "<r><数据><元素>无标识</元素><元素 标识=\"B\">b</元素><元素 标识=\"C\"/></数据></r>"));
    EXPECT_EQ(publicInfo(noKey), (Map{{QStringLiteral("B"), QStringLiteral("b")}}))
        << "no key stores nothing, and an empty element has no value";
}

// Indentation between the elements never replaces a value; text split by a comment is one value, and a
// long value is kept whole.
TEST_F(InfoFile, PrettyPrintedFileReadsTheSameAsTheCompactOne)
{
    REQUIRE_TOOL("xmllint");
    const QString compact = fixture(QStringLiteral("info.xml"));
    QByteArray pretty;
    ASSERT_EQ(testkit::runTool(QStringLiteral("xmllint"), {"--format", compact}, &pretty), 0);
    // Makes sure that xmllint really indented the file; otherwise the comparison below would prove
    // nothing.
    ASSERT_TRUE(pretty.contains("\n  <"));
    const QString prettyPath = dir.filePath(QStringLiteral("pretty.xml"));
    writeFile(prettyPath, pretty);

    EXPECT_EQ(publicInfo(prettyPath), publicInfo(compact));
    QString a, b;
    EXPECT_EQ(info.a_GetTemplateName(prettyPath, a), 0);
    EXPECT_EQ(info.a_GetTemplateName(compact, b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, QStringLiteral("机加工艺规程"));
    EXPECT_EQ(info.a_GetDocType(prettyPath, a), 0);
    EXPECT_EQ(info.a_GetDocType(compact, b), 0);
    EXPECT_EQ(a, QStringLiteral("工艺卡片"));
    EXPECT_EQ(a, b);

    // In UTF-8 this is 15000 bytes, enough that a reader receiving text in pieces has to join
    // them.
    const QString longText(5000, u'长');
    const QString mixed = write("mixed.xml", QStringLiteral("<r><数据>\n  <元素 标识=\"A\">前<!-- c -->后</元素>\n  "
                                                            "<元素 标识=\"L\">%1</元素>\n</数据></r>").arg(longText));
    EXPECT_EQ(publicInfo(mixed), (Map{{QStringLiteral("A"), QStringLiteral("前后")}, {QStringLiteral("L"), longText}}));
}

TEST_F(InfoFile, SingleValuesAndReadFailures)
{
    // 文档类型 appears twice at different depths. The template name is the first one in document
    // order, even though it is nested deeper, and 文件类型 standing before both is not taken for it.
    const QString twice = write("twice.xml", QStringLiteral("<r><文件类型>卡片</文件类型><x><文档类型>第一</文档类型></x>"
                                                            "<文档类型>第二</文档类型></r>"));
    QString value = QStringLiteral("stale");
    EXPECT_EQ(info.a_GetTemplateName(twice, value), 0);
    EXPECT_EQ(value, QStringLiteral("第一"));

    struct Case { const char* name; QString path; };
    // All four causes give the same code, so a caller cannot tell a missing or empty element from
    // an unreadable file.
    const Case cases[] = {
        {"no such element", write("none.xml", QStringLiteral("<r><数据/></r>"))},
        {"empty element", write("empty.xml", QStringLiteral("<r><文档类型/><文件类型></文件类型></r>"))},
        {"missing file", dir.filePath(QStringLiteral("missing.xml"))},
        {"not XML", write("broken.xml", QStringLiteral("<r><文档类型>x"))},
    };
    for (const Case& c : cases) {
        // Set again in each round so that an emptied value shows the call cleared it.
        value = QStringLiteral("stale");
        EXPECT_EQ(info.a_GetTemplateName(c.path, value), -503) << c.name;
        EXPECT_TRUE(value.isEmpty()) << c.name;
        EXPECT_EQ(info.a_GetDocType(c.path, value), -503) << c.name;
        EXPECT_TRUE(value.isEmpty()) << c.name;
    }
    Map values{{QStringLiteral("stale"), QStringLiteral("x")}};
    EXPECT_EQ(info.a_GetXMLFilePubInfo(dir.filePath(QStringLiteral("missing.xml")), values), -503);
    EXPECT_TRUE(values.isEmpty());
    // Element A is complete before the text breaks off, but the call still fails instead of
    // reporting success with part of the data.
    EXPECT_EQ(info.a_GetXMLFilePubInfo(write("bad.xml", QStringLiteral("<r><数据><元素 标识=\"A\">a</元素>")), values), -503);
}

TEST_F(InfoFile, SigningAnExistingRoleChangesItsEntryOnly)
{
    REQUIRE_TOOL("xmllint");
    const QString path = copyFixture(QStringLiteral("info.xml"));
    // The signer text has two parts: the role entry takes only the name before [图形信息], while the
    // data element takes the whole string, picture file included.
    ASSERT_EQ(info.a_Signature(path, QStringLiteral("审核"), QStringLiteral("李四[图形信息]sign.bmp"), 128), 0);
    EXPECT_TRUE(validByXmllint(path, fixture(QStringLiteral("info.xsd"))));

    const xml::Document doc = xml::Document::parseFile(path);
    // The fixture has two role entries and 审核 is the second, so signing must fill that one and add
    // no third.
    EXPECT_EQ(doc.selectNodes(QStringLiteral("/Orvane信息文件/角色集合/角色数据")).size(), 2);
    const QString entry = QStringLiteral("/Orvane信息文件/角色集合/角色数据[@标识='2']/角色属性[@标识=$id]");
    EXPECT_EQ(select(doc, entry, QStringLiteral("角色姓名")).text(), QStringLiteral("李四"));
    EXPECT_EQ(select(doc, entry, QStringLiteral("角色颜色")).text(), QStringLiteral("128"));
    EXPECT_EQ(select(doc, entry, QStringLiteral("是否签名")).text(), QStringLiteral("1"));
    // The data element goes before 下级信息, with the whole signer name.
    const xml::Node added = select(doc, QStringLiteral("/Orvane信息文件/数据/元素[@标识=$id]"), QStringLiteral("审核"));
    EXPECT_EQ(added.text(), QStringLiteral("李四[图形信息]sign.bmp"));
    EXPECT_EQ(added.nextSibling().name(), QStringLiteral("下级信息"));
}

TEST_F(InfoFile, SigningANewRoleAddsEntryNumberNPlusOne)
{
    // Pretty-printed: the indentation counts neither as a role entry nor as a data element.
    const QString path = write("new.xml", QStringLiteral(
        "<Orvane信息文件>\n  <角色集合>\n    <角色数据 标识=\"1\">\n      <角色属性 标识=\"角色身份\">设计</角色属性>\n"
        "    </角色数据>\n  </角色集合>\n  <数据>\n    <元素 标识=\"设计\">旧</元素>\n  </数据>\n</Orvane信息文件>\n"));
    // One entry exists, so the new one gets number 1 + 1 = 2. Counting the blank text around it as
    // well would give a higher number.
    ASSERT_EQ(info.a_Signature(path, QStringLiteral("批准"), QStringLiteral("王五"), 7), 0);
    const xml::Document doc = xml::Document::parseFile(path, {.dropBlankText = true});
    const xml::Node entry = select(doc, QStringLiteral("/Orvane信息文件/角色集合/角色数据[@标识='2']"));
    ASSERT_FALSE(entry.isNull()) << doc.xml().toStdString();
    QStringList properties;
    for (const xml::Node& p : entry.childElements(QStringLiteral("角色属性")))
        properties << p.attribute(QStringLiteral("标识")) + u'=' + p.text();
    // A new entry carries all four properties, in this order.
    EXPECT_EQ(properties, (QStringList{"角色身份=批准", "角色姓名=王五", "角色颜色=7", "是否签名=1"}));
    // Without 下级信息 there is no element to insert before, so the new data element goes to the end
    // of 数据, after 设计, which keeps its old text.
    const xml::Node last = doc.selectSingleNode(QStringLiteral("/Orvane信息文件/数据/*[last()]"));
    EXPECT_EQ(last.attribute(QStringLiteral("标识")), QStringLiteral("批准")) << "appended without 下级信息";
    EXPECT_EQ(last.text(), QStringLiteral("王五"));
    EXPECT_EQ(select(doc, QStringLiteral("/Orvane信息文件/数据/元素[@标识='设计']")).text(), QStringLiteral("旧"));
}

TEST_F(InfoFile, SigningKeepsTheChineseCodePage)
{
    REQUIRE_TOOL("iconv");
    const QString path = dir.filePath(QStringLiteral("gbk.xml"));
    QFile::copy(fixture(QStringLiteral("validation/valid-gbk.xml")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(info.a_Signature(path, QStringLiteral("设计"), QStringLiteral("赵六"), 1), 0);
    // Decoding with iconv keeps the check independent of the library that wrote the file. Had
    // signing switched the file to UTF-8, the Chinese text would not come out as expected.
    const QString text = textByIconv(readFile(path));
    // Both places must hold the new name in readable form: the role property here and the data
    // element below.
    EXPECT_TRUE(text.contains(QStringLiteral("<角色属性 标识=\"角色姓名\">赵六</角色属性>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<元素 标识=\"设计\">赵六</元素>")));
}

// A signature needs both the role set and the data, so both have to be found before anything is
// written.
TEST_F(InfoFile, SigningAFileWithoutRoleSetOrDataTouchesNothing)
{
    const QString noRoles = write("noroles.xml", QStringLiteral("<Orvane信息文件><数据/></Orvane信息文件>"));
    // The role set is present here, so an entry could be added before the missing data is noticed;
    // the byte comparison would catch such a half-signed file.
    const QString noData = write("nodata.xml", QStringLiteral("<Orvane信息文件><角色集合/></Orvane信息文件>"));
    const QString broken = write("broken.xml", QStringLiteral("<Orvane信息文件><角色集合/>"));
    for (const QString& path : {noRoles, noData, broken, dir.filePath(QStringLiteral("missing.xml"))}) {
        const QByteArray before = readFile(path);
        EXPECT_EQ(info.a_Signature(path, QStringLiteral("设计"), QStringLiteral("张三"), 0), -705) << path.toStdString();
        EXPECT_EQ(readFile(path), before);
    }
    // A failed signature must not create the file it could not find.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.xml"))));
}

// An empty role identity matches no element without a 标识: the subordinate information survives.
TEST_F(InfoFile, SigningAnEmptyRoleNeverOverwritesTheSubordinateInformation)
{
    const QString path = copyFixture(QStringLiteral("info.xml"));
    ASSERT_EQ(info.a_Signature(path, QString(), QStringLiteral("某人"), 0), 0);
    const xml::Document doc = xml::Document::parseFile(path);
    // 下级信息 has no 标识. Treating a missing attribute as an empty one would make it match the empty
    // role, and its child 车削 would be replaced by the signer name.
    EXPECT_EQ(select(doc, QStringLiteral("/Orvane信息文件/数据/下级信息/元素")).text(), QStringLiteral("车削"));
    // In XPath this condition holds only for an element that has the attribute with an empty
    // value, so it finds the newly added element and not 下级信息.
    EXPECT_EQ(select(doc, QStringLiteral("/Orvane信息文件/数据/元素[@标识='']")).text(), QStringLiteral("某人"));
}
