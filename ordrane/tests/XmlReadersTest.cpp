// The library's readers of outside XML (process information files, validation, signing, interface-call
// messages) against the same hostile and awkward inputs, each answering its own code.
#include "ordrane/OvCappXmlFile_NoDP.h"
#include "ordrane/XMLMessageParser.h"
#include "ordrane/XmlValidation.h"
#include "ordrane/tests/OrdraneTestSupport.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ordrane_test;

namespace {

const QString kInfoSchema = fixture(QStringLiteral("info.xsd"));

// One reader: the code it answers for the file; a message is read from the file's text, not by its path.
struct Reader {
    const char* name;
    std::function<int(const QString& file)> read;
    bool takesPath = true;
};

const Reader kReaders[] = {
    {"a_GetXMLFilePubInfo", [](const QString& file) {
         QMap<QString, QString> values;
         return COvCappXmlFile_NoDP().a_GetXMLFilePubInfo(file, values);
     }},
    {"a_GetTemplateName", [](const QString& file) {
         QString value;
         return COvCappXmlFile_NoDP().a_GetTemplateName(file, value);
     }},
    {"a_GetDocType", [](const QString& file) {
         QString value;
         return COvCappXmlFile_NoDP().a_GetDocType(file, value);
     }},
    {"a_ValidateXML", [](const QString& file) {
         QString text;
         return COvCappXmlFile_NoDP().a_ValidateXML(file, kInfoSchema, text, QString());
     }},
    {"a_Signature", [](const QString& file) {
         return COvCappXmlFile_NoDP().a_Signature(file, QStringLiteral("设计"), QStringLiteral("张三"), 255);
     }},
    {"LoadFromXml", [](const QString& file) {
         CXMLMessageParser parser;
         IMsgApplication* message = nullptr;
         parser.CreateInterface(&message);
         return message->LoadFromXml(QString::fromUtf8(readFile(file)));
     }, false},
};

// A process information file that is a message too (its root's InterfaceName), with `body` as the text of
// every value the readers look at.
QByteArray infoFile(const QByteArray& declarations, const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Orvane信息文件 [" + declarations
           + "]>\n<Orvane信息文件><InterfaceName>" + body + "</InterfaceName><文档类型>" + body + "</文档类型><文件类型>"
           + body + "</文件类型><角色集合/><数据><元素 标识=\"A\">" + body + "</元素></数据></Orvane信息文件>\n";
}

}  // namespace

// A 100 KB entity used thousands of times stands for gigabytes: every reader refuses the file with its
// "cannot read" code, and signing leaves it as it was.
TEST(XmlReaders, RepeatedEntitiesAreRefusedWithEachReadersCode)
{
    const QByteArray text(100000, 'a');
    struct Shape { const char* name; QByteArray xml; };
    const Shape shapes[] = {
        {"one entity repeated", infoFile("<!ENTITY e \"" + text + "\">", QByteArray("&e;").repeated(3000))},
        {"nested, then repeated",
         infoFile("<!ENTITY b \"" + text + "\"><!ENTITY e \"" + QByteArray("&b;").repeated(10) + "\">",
                  QByteArray("&e;").repeated(1000))},
        {"parameter entity repeated",
         infoFile("<!ENTITY % p \"<!ENTITY x '" + text + "'>\">" + QByteArray("%p;").repeated(3000), "&x;")},
    };
    const std::map<std::string, int> expected = {
        {"a_GetXMLFilePubInfo", -503}, {"a_GetTemplateName", -503}, {"a_GetDocType", -503},
        {"a_ValidateXML", -520},       {"a_Signature", -705},       {"LoadFromXml", -503}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bomb.xml"));
    for (const Shape& shape : shapes) {
        writeFile(file, shape.xml);
        for (const Reader& reader : kReaders) {
            EXPECT_EQ(reader.read(file), expected.at(reader.name)) << shape.name << ", " << reader.name;
            EXPECT_EQ(readFile(file), shape.xml) << shape.name << ", " << reader.name;
        }
    }
}

// Paths as the peers write them: FileExists takes backslashes as separators, and so does every reader.
TEST(XmlReaders, BackslashPathsOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("info.xml"));
    for (const Reader& reader : kReaders) {
        if (!reader.takesPath)
            continue;
        writeFile(file, readFile(fixture(QStringLiteral("validation/valid-compact.xml"))));
        EXPECT_EQ(reader.read(QString(file).replace(u'/', u'\\')), 0) << reader.name;
    }
    QString text;
    EXPECT_EQ(ordrane::ValidateXmlFile(file, QString(kInfoSchema).replace(u'/', u'\\'), text), 0) << text.toStdString();
}

// A schema that breaks is named with its own line and column, not the file under test.
TEST(XmlReaders, ABrokenSchemaIsNamedWithItsLineAndColumn)
{
    QTemporaryDir dir;
    const QString schema = dir.filePath(QStringLiteral("broken.xsd"));
    writeFile(schema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n  <xs:element nome=\"a\"/>\n</xs:schema>\n");
    QString text;
    EXPECT_EQ(ordrane::ValidateXmlFile(fixture(QStringLiteral("validation/valid-compact.xml")), schema, text), -520);
    EXPECT_TRUE(text.startsWith(QStringLiteral("校验文件名:%1\r\n错误所在位置: 行2, 列23 \r\n").arg(schema)))
        << text.toStdString();
    writeFile(schema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n  <xs:element name=\"a\">\n</xs:schema>\n");
    EXPECT_EQ(ordrane::ValidateXmlFile(fixture(QStringLiteral("validation/valid-compact.xml")), schema, text), -520);
    EXPECT_TRUE(text.startsWith(QStringLiteral("校验文件名:%1\r\n错误所在位置: 行3, 列").arg(schema))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("列0"))) << text.toStdString();
}
