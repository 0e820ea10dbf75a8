/*
 * Exercises Document and Node by parsing, building, querying and saving small documents. Many
 * tests make a round trip: a tree is built or parsed, saved to bytes or to a file in the test
 * sandbox, then parsed again and compared, so reader and writer check each other. For GBK, iconv
 * serves as an independent judge of the bytes. Failure cases look at the Error as well as the null
 * or empty result, and those that save over an existing file also check that it survives.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/tests/XmlTestFiles.h"

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace xml;

namespace {

// A failed parse is recorded with its reason but does not end the test: the caller receives the
// null document and goes on.
Document parsed(const QByteArray& text, ParseOptions options = {})
{
    Error error;
    Document doc = Document::parseMemory(text, options, &error);
    EXPECT_FALSE(doc.isNull()) << error.toString().toStdString();
    return doc;
}

// A local port that records whether anything connected to it.
class Listener {
public:
    // The port stays 0 in the address, so the system picks a free one and getsockname() reads back
    // which. m_port is set only if all three calls succeed; 0 therefore means that nothing is
    // listening.
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_fd, 4) == 0
            && getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    int port() const { return m_port; }
    // The kernel completes a connection to a listening socket without accept(), and the waiting
    // connection makes the socket readable. The wait of up to 50 ms leaves room for one still
    // arriving; a timeout or a poll error counts as no contact.
    bool wasContacted() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 50) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Nodes without a tag name appear as "#text" or "#comment", so one list shows both the order and
// the kind of the children.
QStringList childNames(const Node& node)
{
    QStringList names;
    for (const Node& c : node.children())
        names << c.name();
    return names;
}

}  // namespace

TEST(XmlXPath, ValuesWithQuotesAreVariablesNotSyntax)
{
    Document doc = Document::create();
    Node root = doc.createRoot("items");
    // An XPath 1.0 string literal has no escapes, so the name holding both kinds of quote could
    // not be written inside an expression at all; it can be matched only as a variable.
    const QStringList names = {"plain", "O'Brien", "say \"hi\"", "both ' and \"", "图纸'目录"};
    for (const QString& n : names)
        root.appendElement("item").setAttribute("name", n);
    for (const QString& n : names) {
        Error error;
        const QList<Node> found = doc.selectNodes("//item[@name=$n]", {{"n", n}}, &error);
        ASSERT_EQ(found.size(), 1) << n.toStdString() << " " << error.toString().toStdString();
        EXPECT_EQ(found.first().attribute("name"), n);
    }
    // Pasted between single quotes, this value would make the condition @name='' or '1'='1', which
    // is true for all five items. Bound to $n it is a plain string that equals no name.
    EXPECT_TRUE(doc.selectNodes("//item[@name=$n]", {{"n", "' or '1'='1"}}).isEmpty());
}

TEST(XmlXPath, BadExpressionsAndNonNodeResultsReportErrors)
{
    Document doc = parsed("<a><b/></a>");
    // Three different failures: a syntax error, a valid expression that yields a number instead of
    // nodes, and a variable that was not given. Each message must quote the expression.
    for (const char* expression : {"//b[", "count(//b)", "//b[@x=$missing]"}) {
        Error error;
        EXPECT_TRUE(doc.selectNodes(expression, {}, &error).isEmpty()) << expression;
        EXPECT_TRUE(error.message.contains(expression)) << error.message.toStdString();
    }
    EXPECT_EQ(doc.root().selectSingleNode("b").name(), "b");  // relative to a node
    // No match is an ordinary null result, unlike the failures above.
    EXPECT_TRUE(doc.root().selectSingleNode("c").isNull());
}

TEST(XmlParse, ErrorsNameTheirPlace)
{
    Error error;
    EXPECT_TRUE(Document::parseMemory("<a>\n<b></a>", {}, &error).isNull());
    EXPECT_EQ(error.line, 2);
    EXPECT_GT(error.column, 0);
    EXPECT_TRUE(error.toString().startsWith("line 2, column ")) << error.toString().toStdString();
    EXPECT_TRUE(Document::parseMemory("", {}, &error).isNull());
    EXPECT_FALSE(error.message.isEmpty());
    const QString missing = testkit::sandboxDir() + "/missing.xml";
    EXPECT_TRUE(Document::parseFile(missing, {}, &error).isNull());
    EXPECT_TRUE(error.message.contains(missing));
}

TEST(XmlParse, BlankTextIsDroppedOnlyWhenAskedAndNotWherePreserved)
{
    // <c> preserves blanks and the <d> inside it switches back to the default, so the setting has
    // to be followed per element and not once for the document.
    const QByteArray text = "<a>\n  <b>  </b>\n  <c xml:space=\"preserve\"> <d xml:space=\"default\"> </d></c> x <!--n-->\n</a>";
    const Document kept = parsed(text);
    // Seven children: the blanks around <b> and <c>, the text " x ", the comment, and the line
    // break before </a>.
    EXPECT_EQ(childNames(kept.root()), QStringList({"#text", "b", "#text", "c", "#text", "#comment", "#text"}));
    const Document dropped = parsed(text, {.dropBlankText = true});
    // The text " x " stays, as it is not wholly blank; dropping removes blank nodes and does not
    // trim the others.
    EXPECT_EQ(childNames(dropped.root()), QStringList({"b", "c", "#text", "#comment"}));
    EXPECT_EQ(dropped.root().firstChildElement("b").childCount(), 0);
    const Node c = dropped.root().firstChildElement("c");
    // The blank directly in <c> is preserved, while the one in <d> falls under the inner default
    // and goes.
    EXPECT_EQ(childNames(c), QStringList({"#text", "d"}));
    EXPECT_EQ(c.firstChildElement("d").childCount(), 0);
}

TEST(XmlParse, ReadsDeclaredEncodingsAndGb2312AsGbk)
{
    // 堃 is in GBK but not in GB2312: files that declared GB2312 were written in the GBK code page.
    const QString text = QString::fromUtf8("图纸目录堃");
    QByteArray gbk;
    REQUIRE_TOOL("iconv");
    // The sample bytes come from iconv and not from this library's own encoder, so an error shared
    // by reader and writer cannot hide.
    ASSERT_EQ(testkit::runTool("iconv", {"-f", "UTF-8", "-t", "GBK"}, &gbk, text.toUtf8()), 0);
    // The lower-case form shows that the declared name is matched without regard to case.
    for (const char* name : {"GB2312", "GBK", "gb2312"}) {
        const Document doc = parsed(QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a>" + gbk + "</a>");
        EXPECT_EQ(doc.root().text(), text) << name;
    }
    // Text already decoded keeps its characters whatever the declaration says.
    Error error;
    const Document fromText = Document::parseText(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>" + text + "</a>", {}, &error);
    ASSERT_FALSE(fromText.isNull()) << error.toString().toStdString();
    EXPECT_EQ(fromText.root().text(), text);
}

TEST(XmlParse, NeverLoadsExternalEntitiesOrDtds)
{
    // The file exists and can be read, so if an entity were loaded its text would turn up in the
    // result.
    const QString secret = writeSandboxFile("secret.txt", "TOPSECRET");
    const QString dtd = writeSandboxFile("evil.dtd", "<!ENTITY x SYSTEM \"file://" + secret.toUtf8() + "\">");
    Listener server;
    // With port 0 nothing would be listening, and the final check for contact would pass without
    // proving anything.
    ASSERT_NE(server.port(), 0);
    const QByteArray http = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/x.dtd";
    // The secret is reached by a file URL, by a plain path, through an external DTD and through a
    // parameter entity; the last two cases point a DTD and an entity at the local server.
    const QByteArray cases[] = {
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret.toUtf8() + "\">]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secret.toUtf8() + "\">]><r a=\"1\">&s;</r>",
        "<!DOCTYPE r SYSTEM \"file://" + dtd.toUtf8() + "\"><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd.toUtf8() + "\"> %p;]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"" + http + "\"><r/>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + http + "\">]><r>&s;</r>",
    };
    for (const QByteArray& text : cases) {
        for (const ParseOptions options : {ParseOptions{}, ParseOptions{.dropBlankText = true}}) {
            const Document doc = Document::parseMemory(text, options);
            // The document is not checked for null: refusing the input and parsing it with the
            // entity left out are both accepted, as long as the secret never appears.
            EXPECT_FALSE(doc.root().text().contains("TOPSECRET")) << text.toStdString();
            EXPECT_FALSE(doc.save().contains("TOPSECRET")) << text.toStdString();
        }
    }
    EXPECT_FALSE(server.wasContacted());
}

TEST(XmlBuild, CreatesElementsAttributesAndLiteralText)
{
    Document doc = Document::create();
    Node root = doc.createRoot("根");
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(doc.createRoot("second").isNull());  // one root per document
    // Names are checked when the node is made: a space, an empty name and, for the attribute
    // below, a leading digit each give failure and leave the tree as it was.
    EXPECT_TRUE(root.appendElement("bad name").isNull());
    EXPECT_TRUE(root.appendElement("").isNull());
    EXPECT_FALSE(root.setAttribute("1x", "v"));

    Node last = root.appendElement("last");
    Node first = root.insertElementBefore("first", last);
    first.setText("<&> \"'");
    first.setAttribute("v", "a&b<\"'>");
    // Setting the same name again replaces the value; the reread element below must show one
    // attribute.
    first.setAttribute("v", "replaced & <");
    root.appendText("tail");
    // Calls on a null node do nothing and return null.
    EXPECT_TRUE(Node().appendElement("x").isNull());
    EXPECT_TRUE(last.insertElementBefore("x", first).isNull());  // not a child of `last`

    const QByteArray bytes = doc.save();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.toStdString();
    const Document back = parsed(bytes);
    // `first` was created after `last` yet comes back ahead of it, so the insertion order survives
    // saving.
    EXPECT_EQ(childNames(back.root()), QStringList({"first", "last", "#text"}));
    const Node f = back.root().firstChildElement();
    EXPECT_EQ(f.text(), "<&> \"'");
    EXPECT_EQ(f.attribute("v"), "replaced & <");
    EXPECT_EQ(f.attributes().size(), 1);
    EXPECT_FALSE(doc.xml().contains("<?xml"));
    EXPECT_TRUE(doc.xml().contains(QString::fromUtf8("<根>")));

    // The handle itself becomes null, so later calls through it do not touch the removed node.
    first.remove();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(root.removeAttribute("none") == false);
    EXPECT_EQ(childNames(root), QStringList({"last", "#text"}));
}

TEST(XmlSave, GbkFilesDeclareGbkAndKeepEveryCharacter)
{
    REQUIRE_TOOL("iconv");
    Document doc = Document::create();
    // № has a place in GBK and must be written as itself; the emoji U+1F600 has none and becomes
    // the reference &#128512;, its number in decimal.
    const QString text = QString::fromUtf8("工艺卡片 № 😀");  // the emoji is outside GBK
    doc.createRoot("卡片").setAttribute("名称", text);
    doc.root().setText(text);
    const QString path = testkit::sandboxDir() + "/gbk.xml";
    Error error;
    ASSERT_TRUE(doc.saveFile(path, Encoding::Gbk, &error)) << error.toString().toStdString();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>")) << bytes.toStdString();
    QByteArray utf8;
    // iconv stops with an error on bytes that are not valid GBK, so its exit code checks the whole
    // file and not just the part searched for below.
    ASSERT_EQ(testkit::runTool("iconv", {"-f", "GBK", "-t", "UTF-8", path}, &utf8), 0) << utf8.toStdString();
    EXPECT_TRUE(QString::fromUtf8(utf8).contains(QString::fromUtf8("<卡片 名称=\"工艺卡片 № &#128512;\">")))
        << utf8.toStdString();

    const Document back = Document::parseFile(path);
    EXPECT_EQ(back.root().text(), text);
    EXPECT_EQ(back.root().attribute(QString::fromUtf8("名称")), text);
}

TEST(XmlSave, GbkRefusesNamesAndCommentsItCannotHold)
{
    const QString path = writeSandboxFile("kept.xml", "<kept/>");
    // The emoji sits where XML allows no character reference: an element name, an attribute name,
    // a comment, a processing instruction and a CDATA section. It cannot be escaped there, so
    // saving must fail instead of losing it.
    const char* cases[] = {"<a😀/>", "<a b😀=\"1\"/>", "<a><b><!--c😀--></b></a>", "<a><?pi x😀?></a>",
                           "<a><![CDATA[x😀]]></a>"};
    for (const char* text : cases) {
        const Document doc = parsed(QByteArray(text));
        Error error;
        EXPECT_TRUE(doc.save(Encoding::Gbk, &error).isEmpty()) << text;
        EXPECT_FALSE(error.message.isEmpty()) << text;
        EXPECT_FALSE(doc.saveFile(path, Encoding::Gbk)) << text;
        // The same tree saves as UTF-8, so the refusal comes from the encoding and not from the
        // document.
        EXPECT_FALSE(doc.save(Encoding::Utf8).isEmpty()) << text;
    }
    // Five refused saves were aimed at this file, and it must still hold its first content.
    EXPECT_EQ(Document::parseFile(path).root().name(), "kept");
    // In attribute values and text a reference is allowed, so the same emoji is no obstacle, even
    // beside Chinese names and a Chinese comment.
    EXPECT_FALSE(parsed("<图 名=\"值😀\"><!--注--><b/>😀</图>").save(Encoding::Gbk).isEmpty());
}

TEST(XmlSave, RefusesCharactersXmlCannotCarryInsteadOfWritingAnUnreadableFile)
{
    const QString control = QString("a") + QChar(0x1E) + "b";
    // Each build puts the bad character in a different place: element text, an attribute, and text
    // one level down. Node is passed by value but is a handle, so the change reaches the document.
    const std::function<void(Node)> builds[] = {
        [&](Node n) { n.setText(control); },
        [&](Node n) { n.setAttribute("v", control); },
        [&](Node n) { n.appendElement("b").appendText(QString(QChar(0xFFFE))); },
    };
    for (const auto& build : builds) {
        Document doc = Document::create();
        build(doc.createRoot("a"));
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
            Error error;
            EXPECT_TRUE(doc.save(encoding, &error).isEmpty());
            EXPECT_TRUE(error.message.contains("control character")) << error.message.toStdString();
        }
    }
    Document fine = Document::create();
    // Tab, LF and CR are the control characters below U+0020 that XML 1.0 permits. A parser turns
    // a literal CR LF into LF, so the CR would be lost if it were written as it stands.
    fine.createRoot("a").setText("tab\tline\r\nend");
    EXPECT_EQ(parsed(fine.save()).root().text(), "tab\tline\r\nend");  // CR written as a reference
}

TEST(XmlSave, FailedSaveReportsAndKeepsTheOldFile)
{
    Document doc = Document::create();
    doc.createRoot("a");
    Error error;
    EXPECT_FALSE(doc.saveFile(testkit::sandboxDir() + "/no/such/folder/a.xml", Encoding::Utf8, &error));
    EXPECT_FALSE(error.message.isEmpty());
    const QString old = writeSandboxFile("old.xml", "<old/>");
    // A null document has nothing to write; the save must fail before the existing file is
    // emptied.
    EXPECT_FALSE(Document().saveFile(old, Encoding::Utf8, &error));
    EXPECT_EQ(Document::parseFile(old).root().name(), "old");
}

TEST(XmlNode, ChildElementsAreFoundByTheirQualifiedName)
{
    // <p:a/> comes ahead of the first plain <a>, and <pa/> and <p:ab/> resemble it, so matching by
    // local name or by the start of a name would find the wrong element.
    const Document doc = Document::parseText(
        QStringLiteral("<r xmlns:p='urn:p'><p:a/><a>1</a><pa/><p:ab/><a>2</a><零件/></r>"));
    const Node root = doc.root();
    EXPECT_EQ(root.firstChildElement(QStringLiteral("a")).text(), "1");
    EXPECT_EQ(root.firstChildElement(QStringLiteral("p:a")).name(), "p:a");
    // "p:" and "p" are mere beginnings of names in this document and must match nothing.
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("p:")));
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("p")));
    EXPECT_EQ(root.childElements(QStringLiteral("a")).size(), 2);
    EXPECT_EQ(root.childElements(QStringLiteral("p:ab")).size(), 1);
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("零件")));
    // Without a name every child element counts: p:a, a, pa, p:ab, a and 零件.
    EXPECT_EQ(root.childElements().size(), 6);
}
