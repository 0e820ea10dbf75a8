/*
 * Checks the XML messages that describe a call: the names of interface, function and server, a
 * list of parameters and a return value. A parser creates the message, and the interface pointers
 * obtained from it are used to fill it, write it to text and read it back. The helpers copy a
 * message's content into plain values, so that a whole message can be compared at once. No test
 * releases a message; it stays with its parser, which therefore has to outlive every pointer taken
 * from the message.
 */
#include "ordrane/XMLMessageParser.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A plain copy of one parameter; the defaulted comparison covers all five fields.
struct Parameter {
    QString id, ioType, dataType, isArray, value;
    bool operator==(const Parameter&) const = default;
};

// Despite its name, set_ActualParameters hands out the message's own list through the pointer.
// AddNew appends an empty item to that list, and the setters then fill it in place.
void add(IMsgApplication* message, const Parameter& p)
{
    IActualParameters* list = nullptr;
    IActualParameter* item = nullptr;
    message->set_ActualParameters(&list);
    ASSERT_EQ(list->AddNew(&item), 0);
    item->set_FormalParameterID(p.id);
    item->set_IOType(p.ioType);
    item->set_DataType(p.dataType);
    item->set_IsArray(p.isArray);
    item->set_Value(p.value);
}

QList<Parameter> parameters(IMsgApplication* message)
{
    IActualParameters* list = nullptr;
    message->get_ActualParameters(&list);
    // Starts at -1, so if get_Count leaves it unset the loop does not run and the result is empty.
    int count = -1;
    list->get_Count(&count);
    QList<Parameter> out;
    for (int i = 0; i < count; ++i) {
        IActualParameter* item = nullptr;
        EXPECT_EQ(list->get_Item(i, &item), 0);
        Parameter p;
        item->get_FormalParameterID(p.id);
        item->get_IOType(p.ioType);
        item->get_DataType(p.dataType);
        item->get_IsArray(p.isArray);
        item->get_Value(p.value);
        out << p;
    }
    return out;
}

// The order is fixed: interface, function, server, then id, type and value of the return
// parameter. Tests rely on it, for example index 2 for the server name.
QStringList names(IMsgApplication* message)
{
    QString a, b, c, id, type, value;
    message->get_InterfaceName(a);
    message->get_InterfaceFunName(b);
    message->get_ServerName(c);
    IReturnParameter* result = nullptr;
    message->get_ReturnParameter(&result);
    result->get_FormalParameterID(id);
    result->get_DataType(type);
    result->get_Value(value);
    return {a, b, c, id, type, value};
}

// The values include markup characters, which have to be escaped, and leading and trailing blanks,
// which a reader that trims text would lose.
const QList<Parameter> kParameters = {
    {"零件号", "in", "str", "0", "ZJ-01"},
    {"工序", "in", "str", "1", "车 & 铣 <粗>"},
    {"结果", "out", "int", "0", "  前后留空  "},
};

// The message belongs to the parser passed in, so the returned pointer must not be used after that
// parser is gone.
IMsgApplication* filled(CXMLMessageParser& parser)
{
    IMsgApplication* message = nullptr;
    EXPECT_EQ(parser.CreateInterface(&message), 0);
    message->set_InterfaceName(QStringLiteral("IProcessCard"));
    message->set_InterfaceFunName(QStringLiteral("打开卡片"));
    message->set_ServerName(QStringLiteral("工艺服务"));
    for (const Parameter& p : kParameters)
        add(message, p);
    IReturnParameter* result = nullptr;
    message->set_ReturnParameter(&result);
    result->set_FormalParameterID(QStringLiteral("返回"));
    result->set_DataType(QStringLiteral("int"));
    result->set_Value(QStringLiteral("0"));
    return message;
}

}  // namespace

// A message nobody has filled still writes every element, empty, in a fixed order.
TEST(XmlMessage, NewMessageWrittenAtOnce)
{
    CXMLMessageParser parser;
    IMsgApplication* message = nullptr;
    ASSERT_EQ(parser.CreateInterface(&message), 0);
    QString text;
    ASSERT_EQ(message->SaveToXml(text), 0);
    EXPECT_EQ(text.trimmed(), QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><Application><InterfaceName/><InterfaceFunName/><ServerName/>"
        "<ActualParameters/><ReturnParameter><FormalParameterID/><DataType/><Value/></ReturnParameter></Application>"));
}

TEST(XmlMessage, WrittenAndReadBackGivesEveryNameAndParameterInOrder)
{
    // Two parsers, so whatever the second message holds can only have come through the text.
    CXMLMessageParser writer, reader;
    QString text;
    ASSERT_EQ(filled(writer)->SaveToXml(text), 0);
    IMsgApplication* back = nullptr;
    ASSERT_EQ(reader.CreateInterface(&back), 0);
    ASSERT_EQ(back->LoadFromXml(text), 0);
    EXPECT_EQ(names(back), (QStringList{"IProcessCard", "打开卡片", "工艺服务", "返回", "int", "0"}));
    EXPECT_EQ(parameters(back), kParameters);

    // Read a second time into the same message: the list doubles.
    ASSERT_EQ(back->LoadFromXml(text), 0);
    // Loading appends to the list and does not clear it first: 3 + 3 = 6 parameters. Use a new
    // message where only the new ones are wanted.
    EXPECT_EQ(parameters(back), kParameters + kParameters);
}

// The text goes out in the Chinese code page its declaration names; xmllint reads it so.
TEST(XmlMessage, AnOutsideReaderSeesTheValues)
{
    REQUIRE_TOOL("xmllint");
    CXMLMessageParser parser;
    QString text;
    ASSERT_EQ(filled(parser)->SaveToXml(text), 0);
    QByteArray out;
    // The final "-" makes xmllint read its standard input, which gets the text as GBK bytes to
    // agree with the GB2312 declaration.
    ASSERT_EQ(testkit::runTool(QStringLiteral("xmllint"),
                               {"--xpath", "string(/Application/ActualParameters/ActualParameter[2]/Value)", "-"},
                               &out, sys::toGbk(text)), 0) << out.toStdString();
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("车 & 铣 <粗>"));
}

TEST(XmlMessage, ReadingKeepsWhatTheTextDoesNotCarry)
{
    CXMLMessageParser parser;
    IMsgApplication* message = filled(parser);
    // Any root will do; unknown children are skipped, inside parameters too.
    ASSERT_EQ(message->LoadFromXml(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Call>\n  <ServerName>新服务</ServerName>\n  <Other>x</Other>\n"
        "  <ActualParameters>\n    <Note/>\n    <ActualParameter><Value>v</Value><Extra>e</Extra></ActualParameter>\n"
        "  </ActualParameters>\n</Call>")), 0);
    // Only the server name was in the text, so the other five values stay as filled() set them.
    EXPECT_EQ(names(message), (QStringList{"IProcessCard", "打开卡片", "新服务", "返回", "int", "0"}));
    // Children missing from a parameter leave empty strings, and the unknown Extra is dropped.
    const QList<Parameter> added{{"", "", "", "", "v"}};
    EXPECT_EQ(parameters(message), kParameters + added);

    EXPECT_EQ(message->LoadFromXml(QStringLiteral("<Application><ServerName>")), -503);
    EXPECT_EQ(message->LoadFromXml(QString()), -503);
    // The broken text had already opened ServerName, yet the failed load leaves the earlier name
    // in place.
    EXPECT_EQ(names(message)[2], QStringLiteral("新服务"));
}

TEST(XmlMessage, FindingAndIndexing)
{
    CXMLMessageParser parser;
    IMsgApplication* message = filled(parser);
    IActualParameters* list = nullptr;
    message->get_ActualParameters(&list);
    IActualParameter* item = nullptr;
    ASSERT_EQ(list->FindItem(QStringLiteral("工序"), &item), 0);
    QString value;
    item->get_Value(value);
    EXPECT_EQ(value, kParameters[1].value);

    IActualParameter* const found = item;
    IActualParameter* untouched = found;
    // The last character is the traditional form of 号; ids are compared exactly.
    EXPECT_EQ(list->FindItem(QStringLiteral("零件號"), &untouched), -4);
    list->AddNew(&item);
    item->set_FormalParameterID(QStringLiteral("Mode"));
    EXPECT_EQ(list->FindItem(QStringLiteral("mode"), &untouched), -4) << "letter case counts";
    // The item added above makes 3 + 1 = 4, so valid indexes run from 0 to 3 and 4 is the first
    // one past the end.
    for (int index : {-1, 4, 1000})
        EXPECT_EQ(list->get_Item(index, &untouched), -4) << index;
    EXPECT_EQ(untouched, found) << "a failed lookup leaves the item as it was";
}

TEST(XmlMessage, ValueXmlCannotCarryIsRefused)
{
    CXMLMessageParser parser;
    IMsgApplication* message = filled(parser);
    // XML 1.0 does not allow the character 0x01, not even as a reference, so escaping cannot help.
    // The literal is split because "\x01b" would be read as one longer hex escape.
    message->set_ServerName(QStringLiteral("a\x01" "b"));
    QString text = QStringLiteral("before");
    EXPECT_EQ(message->SaveToXml(text), -707);
    // The output string is assigned only on success.
    EXPECT_EQ(text, QStringLiteral("before"));
}

TEST(XmlMessage, ParserOwnsOneMessageAtATime)
{
    CXMLMessageParser parser;
    // Fills a first message, so the checks below show that nothing of it reaches the second one
    // from the same parser.
    filled(parser);
    IMsgApplication* second = nullptr;
    ASSERT_EQ(parser.CreateInterface(&second), 0);
    EXPECT_TRUE(parameters(second).isEmpty());
    EXPECT_EQ(names(second), QStringList(6, QString()));
}
