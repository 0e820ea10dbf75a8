/*
 * Pins down what the SAX reader tells a handler and when it stops telling it anything. A recording
 * handler turns the callbacks into lines of text, so a whole parse is compared as one list. A
 * callback that returns false stops the parse, one that throws passes its exception on to the
 * caller, and a bad document gives a failure with a position. The last test covers the attribute
 * lookups, for tree nodes and for SAX attribute lists.
 */
#include "platform/xml/XmlAttributes.h"
#include "platform/xml/XmlSax.h"
#include "platform/xml/tests/XmlTestFiles.h"

#include <stdexcept>

using namespace xml;

namespace {

// Writes every event as one line; stops at the element named in `stopAt`.
class Recorder : public SaxHandler {
public:
    QStringList events;
    QString stopAt;

    bool startDocument() override
    {
        events << "document";
        return true;
    }
    bool startElement(const QString& localName, const QString& qName, const SaxAttributes& attributes) override
    {
        QString line = "start " + qName + " (" + localName + ")";
        for (const SaxAttribute& a : attributes)
            line += " " + a.qName + "=" + a.value;
        events << line;
        // The line is recorded before the stop, so the element named in `stopAt` is the last event
        // in the list.
        return localName != stopAt;
    }
    bool endElement(const QString&, const QString& qName) override
    {
        events << "end " + qName;
        return true;
    }
    bool characters(const QString& text) override
    {
        events << "text " + text;
        return true;
    }
};

}  // namespace

TEST(XmlSax, ReportsEventsInDocumentOrder)
{
    Recorder r;
    Error error;
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"entity\">]>\n"
                           "<p:r xmlns:p=\"urn:x\" a=\"1\" p:b=\"x&amp;y&quot;&#x56FE;\">"
                           "<c>t1<![CDATA[<t2>]]>&amp;t3</c><d/>数据&e;</p:r>";
    ASSERT_EQ(SaxReader::parseMemory(xml, r, &error), SaxResult::Completed) << error.toString().toStdString();
    // Text, CDATA and references that touch arrive as one piece: `t1`, `<t2>`, `&` and `t3` give a
    // single text event, and the entity's text joins the characters before it. The DOCTYPE gives
    // no event, and the `xmlns:p` declaration is not among the attributes.
    EXPECT_EQ(r.events, QStringList({"document", "start p:r (r) a=1 p:b=x&y\"图", "start c (c)", "text t1<t2>&t3",
                                     "end c", "start d (d)", "end d", "text 数据entity", "end p:r"}));
}

TEST(XmlSax, StopsWhenAHandlerSaysSoAndReportsBadDocuments)
{
    Recorder r;
    r.stopAt = "b";
    EXPECT_EQ(SaxReader::parseMemory("<a><b>x</b><c/></a>", r), SaxResult::Stopped);
    // After the stop there is no text `x` and no end event either, not even for the elements
    // already open.
    EXPECT_EQ(r.events, QStringList({"document", "start a (a)", "start b (b)"}));

    Recorder bad;
    Error error;
    EXPECT_EQ(SaxReader::parseMemory("<a>\n<b></a>", bad, &error), SaxResult::Failed);
    // `b` is still open when `</a>` comes on the second line, and the error is placed there.
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(SaxReader::parseFile(testkit::sandboxDir() + "/missing.xml", bad, &error), SaxResult::Failed);
    EXPECT_FALSE(error.message.isEmpty());
}

// A stop on the text before a start tag frees libxml2's input while the tag's attributes still point into it;
// the fuzz build's address sanitizer sees a wrong read here.
TEST(XmlSax, StopOnTextBeforeATagWithAttributesDeliversNothingMore)
{
    struct StopOnText : Recorder {
        bool characters(const QString& text) override
        {
            // Adjacent text is joined, so `x` is complete only once `<b` follows it. The refusal
            // therefore comes while that tag is in hand, and its start must not be reported.
            Recorder::characters(text);
            return false;
        }
    } r;
    EXPECT_EQ(SaxReader::parseMemory("<a>x<b c=\"1&amp;2\" d=\"3\"/></a>", r), SaxResult::Stopped);
    EXPECT_EQ(r.events, QStringList({"document", "start a (a)", "text x"}));
}

TEST(XmlSax, HandlerExceptionsStopTheParseAndReachTheCaller)
{
    struct Throwing : SaxHandler {
        bool startElement(const QString&, const QString&, const SaxAttributes&) override
        {
            // The exception has to get past libxml2, which is C code, and arrive with its own
            // type.
            throw std::runtime_error("handler failed");
        }
    } handler;
    EXPECT_THROW(SaxReader::parseMemory("<a/>", handler), std::runtime_error);
}

TEST(XmlSax, NeverLoadsExternalEntities)
{
    const QString secret = writeSandboxFile("sax-secret.txt", "TOPSECRET");
    Recorder r;
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret.toUtf8() + "\">]><r>&s;</r>";
    // The result is left unchecked: a refused document and a skipped reference both satisfy the
    // rule, as long as the file's text reaches no event.
    SaxReader::parseMemory(xml, r);
    EXPECT_FALSE(r.events.join('\n').contains("TOPSECRET"));
}

TEST(XmlAttributeHelpers, FindByExactNameAndGiveEmptyWhenMissing)
{
    const Document doc = Document::parseMemory("<a 标识=\"1\" Name=\"upper\" name=\"lower\" x:k=\"p\" xmlns:x=\"urn:x\"/>");
    const Node a = doc.root();
    EXPECT_EQ(XmlGetAttribute(a, QString::fromUtf8("标识")), "1");
    EXPECT_EQ(XmlGetAttribute(a, "name"), "lower");  // case matters
    EXPECT_EQ(XmlGetAttribute(a, "Name"), "upper");
    // Node attributes are found by their name as written, prefix included, whereas the SAX lookup
    // below goes by local name.
    EXPECT_EQ(XmlGetAttribute(a, "x:k"), "p");
    EXPECT_EQ(XmlGetAttribute(a, "missing"), "");
    EXPECT_EQ(XmlGetAttribute(Node(), "name"), "");

    const SaxAttributes list = {{"first", "first", "", "1"}, {"key", "p:key", "urn:x", "second"},
                                {"key", "key", "", "third"}};
    // `p:key` wins over the plain `key` because it stands earlier in the list; the prefix plays no
    // part.
    EXPECT_EQ(XmlGetSaxAttribute(list, "key"), "second");  // by local name, first match
    EXPECT_EQ(XmlGetSaxAttribute(list, "Key"), "");
    EXPECT_EQ(XmlGetSaxAttribute({}, "key"), "");
}
