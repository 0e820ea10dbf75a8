/*
 * Checks the small helpers that turn definition text and XML into values and back: the
 * type-to-kind table, key/value text, typed properties stored as XML elements, file lookup and
 * document loading. The property tests pass data through Bag, an in-memory property holder, so
 * what was written can be compared with what is read back. The file tests work in temporary
 * folders of their own. Where a document cannot be loaded, a scripted prompt service collects the
 * messages that would otherwise be shown to a user.
 */
#include "ordrane/DefinitionText.h"
#include "ordrane/PropertyXml.h"
#include "ordrane/XmlUtils.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Prompt.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ordrane;
using Map = QMap<QString, QString>;

TEST(DefinitionText, TableGroupTypeToDefKind)
{
    // Pairs of type and expected kind: 0 and 5 give 2, 3 and 4 keep their number, and the other
    // values tried, -1 among them, give 1.
    const int expected[][2] = {{0, 2}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 2}, {7, 1}, {-1, 1}};
    for (const auto& [type, kind] : expected)
        EXPECT_EQ(TableGroupTypeToDefKind(type), kind) << type;
}

TEST(DefinitionText, ParseKeyValueText)
{
    struct Case { const char* text; Map expected; };
    // Entries inside a {{...}} block end with a semicolon, those outside with a line break. Only
    // the first "=" splits, so "k = v = w " gives k the value "v = w" with the outer blanks
    // trimmed. A key that comes twice keeps its later value, and a line without "=" becomes a key
    // with an empty value.
    const Case cases[] = {
        {"{{c=3;}}a=1\r\nb = 2\r\n", {{"c", "3"}, {"a", "1"}, {"b", "2"}}},
        {"a=1\n{{c=3;}}", {{"a", "1"}, {"c", "3"}, {"", ""}}},  // the cut block leaves a blank line
        {"x", {{"x", ""}}},
        {"", {}},
        {"{{材料=45钢;}}", {{"材料", "45钢"}, {"", ""}}},
        {"a=1\n{{无等号;}}\na=2\n", {{"a", "2"}, {"", ""}}},  // a block without "=" is dropped
        {"k = v = w \n", {{"k", "v = w"}}},
        {"{{b=2;}}\n{{a=1", {{"b", "2"}, {"", ""}, {"{{a", "1"}}},  // an unclosed block reads as a line
    };
    for (const Case& c : cases) {
        // No expected map holds this entry, so the parser must clear what the caller passes in,
        // even when the text is empty.
        Map values{{"stale", "x"}};
        EXPECT_EQ(ParseKeyValueText(QString::fromUtf8(c.text), values), 0);
        EXPECT_EQ(values, c.expected) << c.text;
    }
}

namespace {

// Keeps each kind of property in its own map, so a value loaded under the wrong type shows up as a
// difference. QMap iterates in key order, which makes the order of the written elements
// predictable.
class Bag : public COvPropertyBag {
public:
    QString name;
    Map strings;
    QMap<QString, int> ints;
    QMap<QString, float> floats;

    QString GetName() const override { return name; }
    void SetName(const QString& n) override { name = n; }
    Map GetStringProperties() const override { return strings; }
    QMap<QString, int> GetIntProperties() const override { return ints; }
    QMap<QString, float> GetFloatProperties() const override { return floats; }
    void SetProperty_Str(const QString& k, const QString& v) override { strings[k] = v; }
    void SetProperty_Int(const QString& k, int v) override { ints[k] = v; }
    void SetProperty_Float(const QString& k, float v) override { floats[k] = v; }
};

}  // namespace

TEST(PropertyXml, WrittenAndReadBack)
{
    Bag node;
    node.name = QStringLiteral("工序卡");
    node.strings = {{"FREMARK", "备注 <1>"}, {"FEXTENDED", ""}};
    node.ints = {{"FORDER", -3}, {"FVALID", 1}};
    node.floats = {{"宽度", 12.5f}, {"FLEFTTOPX", 1.23456f}};

    xml::Document doc = xml::Document::create();
    xml::Node parent = doc.createRoot(QStringLiteral("节点"));
    EXPECT_EQ(SavePropertiesToXml(node, parent), 0);
    // The name comes first, then strings, integers and floats, each group in key order: FEXTENDED
    // precedes FREMARK although it was set second. An empty string still gets an element, and
    // floats carry four decimals, so 1.23456 is written as 1.2346.
    EXPECT_EQ(doc.xml().trimmed(), QStringLiteral(
        "<节点><FNAME DataType=\"str\">工序卡</FNAME><FEXTENDED DataType=\"str\"/>"
        "<FREMARK DataType=\"str\">备注 &lt;1&gt;</FREMARK><FORDER DataType=\"int\">-3</FORDER>"
        "<FVALID DataType=\"int\">1</FVALID><FLEFTTOPX DataType=\"float\">1.2346</FLEFTTOPX>"
        "<宽度 DataType=\"float\">12.5000</宽度></节点>"));

    Bag back;
    for (const xml::Node& element : parent.childElements())
        EXPECT_EQ(LoadPropertyFromXml(element, back), 0);
    EXPECT_EQ(back.name, node.name);
    // Equal maps also show that FNAME went to the name and not among the strings, and that the
    // empty FEXTENDED survived as an entry.
    EXPECT_EQ(back.strings, node.strings);
    EXPECT_EQ(back.ints, node.ints);
    EXPECT_FLOAT_EQ(back.floats.value("宽度"), 12.5f);
    EXPECT_FLOAT_EQ(back.floats.value("FLEFTTOPX"), 1.2346f) << "rounded to four decimals";
}

TEST(PropertyXml, ReadsAsTheCLibraryConvertsAndIgnoresOtherKinds)
{
    // Numbers are read as far as they make sense: " 42abc" gives 42, "x" gives 0, "2.5e1kg" gives
    // 25, and 99999999999 stops at the largest int, 2147483647. D has an unhandled type and E has
    // none, so neither may reach any map.
    const xml::Document doc = xml::Document::parseText(QStringLiteral(
        "<n><A DataType=\"int\"> 42abc</A><B DataType=\"int\">x</B><C DataType=\"float\">2.5e1kg</C>"
        "<D DataType=\"bool\">1</D><E>text</E><F DataType=\"int\">99999999999</F></n>"));
    Bag node;
    for (const xml::Node& element : doc.root().childElements())
        LoadPropertyFromXml(element, node);
    EXPECT_EQ(node.ints, (QMap<QString, int>{{"A", 42}, {"B", 0}, {"F", 2147483647}}));
    EXPECT_EQ(node.floats, (QMap<QString, float>{{"C", 25.0f}}));
    EXPECT_TRUE(node.strings.isEmpty());
}

TEST(XmlUtils, FileExists)
{
    QTemporaryDir dir;
    ordrane_test::writeFile(dir.filePath("工艺.xml"), "<a/>");
    QDir(dir.path()).mkdir("sub");
    QString windowsForm = dir.filePath("工艺.xml");
    windowsForm.replace(u'/', u'\\');
    struct Case { QString path; bool exists; };
    // A folder counts as existing, and so does a pattern that matches at least one file. Patterns
    // ignore case: "工?.XML" finds 工艺.xml. An empty path does not exist.
    const Case cases[] = {
        {dir.filePath("工艺.xml"), true}, {windowsForm, true}, {dir.filePath("sub"), true},
        {dir.filePath("*.xml"), true}, {dir.filePath("工?.XML"), true}, {dir.filePath("*.txt"), false},
        {dir.filePath("missing.xml"), false}, {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST(XmlUtils, CreateXmlDocumentFromTextOrLocalFile)
{
    QTemporaryDir dir;
    ordrane_test::writeFile(dir.filePath("d.xml"), "<?xml version=\"1.0\"?>\n<r>\n  <a x=\"1\"/>\n</r>");
    // Has to be in place before the first load, so that messages are recorded in asked.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);

    EXPECT_TRUE(CreateXmlDocument().root().isNull());
    const xml::Document fromText = CreateXmlDocument(QStringLiteral("<r><a x=\"2\"/></r>"));
    EXPECT_EQ(GetNodeAttribute(fromText.root().firstChildElement(), QStringLiteral("x")), QStringLiteral("2"));
    const xml::Document fromFile = CreateXmlDocument(dir.filePath("d.xml"));
    EXPECT_EQ(fromFile.root().childCount(), 1) << "blank text between elements is dropped";
    EXPECT_EQ(GetNodeAttribute(fromFile.root().firstChildElement(), QStringLiteral("y")), QString());
    EXPECT_TRUE(prompts.asked.empty());

    // Unclosed text, a network address and a missing file all end the same way: a usable document
    // without a root, and one message each. Callers therefore have to test the root, not the
    // document.
    for (const QString& source : {QStringLiteral("<r>"), QStringLiteral("http://127.0.0.1:9/d.xml"), dir.filePath("no.xml")}) {
        const xml::Document none = CreateXmlDocument(source);
        EXPECT_FALSE(none.isNull()) << source.toStdString();
        EXPECT_TRUE(none.root().isNull());
    }
    // An assertion rather than an expectation, because the next line indexes the list.
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("不能加载XML数据"));
}
