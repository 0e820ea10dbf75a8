#include "platform/xml/XmlDocument.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace xml;

namespace {

Document parsed(const char* text, ParseOptions options = {})
{
    Error error;
    Document doc = Document::parseMemory(QByteArray(text), options, &error);
    EXPECT_FALSE(doc.isNull()) << error.toString().toStdString();
    return doc;
}

}  // namespace

TEST(XmlXPath, ValuesWithQuotesAreVariablesNotSyntax)
{
    Document doc = Document::create();
    Node root = doc.createRoot("items");
    const QStringList names = {"plain", "O'Brien", "say \"hi\"", "both ' and \"", "图纸'目录"};
    for (const QString& n : names)
        root.appendElement("item").setAttribute("name", n);
    for (const QString& n : names) {
        Error error;
        const QList<Node> found = doc.selectNodes("//item[@name=$n]", {{"n", n}}, &error);
        ASSERT_EQ(found.size(), 1) << n.toStdString() << " " << error.toString().toStdString();
        EXPECT_EQ(found.first().attribute("name"), n);
    }
    EXPECT_TRUE(doc.selectNodes("//item[@name=$n]", {{"n", "' or '1'='1"}}).isEmpty());
}

TEST(XmlXPath, BadExpressionsAndNonNodeResultsReportErrors)
{
    Document doc = parsed("<a><b/></a>");
    Error error;
    EXPECT_TRUE(doc.selectNodes("//b[", {}, &error).isEmpty());
    EXPECT_FALSE(error.message.isEmpty());
    error = {};
    EXPECT_TRUE(doc.selectNodes("count(//b)", {}, &error).isEmpty());
    EXPECT_FALSE(error.message.isEmpty());
    error = {};
    EXPECT_TRUE(doc.selectNodes("//b[@x=$missing]", {}, &error).isEmpty());
    EXPECT_FALSE(error.message.isEmpty());
    // relative to a node
    EXPECT_EQ(doc.root().selectSingleNode("b").name(), "b");
}
