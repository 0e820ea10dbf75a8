/*
 * Measures how much entity text the XML wrapper expands before it refuses a document. Small
 * documents are built in memory around a root `r` and run through a table of readers, each reduced
 * to one call that takes bytes and gives back an error and a count of gathered text. One test goes
 * far past the limit, the next goes up to it and one reference beyond. The last compares a tree
 * that keeps its references with one that substitutes them.
 */
#include "platform/xml/FlatTree.h"
#include "platform/xml/XmlSax.h"

#include <functional>
#include <gtest/gtest.h>

using namespace xml;

namespace {

// Ten copies make exactly the 1,000,000 bytes the limit test needs; eleven go over.
const QByteArray kText(100000, 'a');  // 100 KB of entity text

QByteArray document(const QByteArray& declarations, const QByteArray& content)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE r [" + declarations + "]>\n<r>" + content + "</r>\n";
}

QByteArray repeated(const QByteArray& text, int times)
{
    return text.repeated(times);
}

// All the text and attribute values a SAX pass hands over.
class TextCollector : public SaxHandler {
public:
    qsizetype gathered = 0;
    bool startElement(const QString&, const QString&, const SaxAttributes& attributes) override
    {
        for (const SaxAttribute& a : attributes)
            gathered += a.value.size();
        return true;
    }
    bool characters(const QString& text) override
    {
        // Counts UTF-16 units, which equals the byte count here because the expanded text is plain
        // ASCII. Returning true leaves any refusal to the reader itself.
        gathered += text.size();
        return true;
    }
};

// One reader of the wrapper: the error it gave (an empty message when it read the document) and how many
// characters of text it made of it.
struct Reader {
    const char* name;
    std::function<Error(const QByteArray&, qsizetype*)> read;
};

Error fromDocument(const Document& document, const Error& error, qsizetype* gathered)
{
    *gathered = document.root().text().size();
    for (const Node& element : document.selectNodes("//*"))
        for (const Node& attribute : element.attributes())
            *gathered += attribute.text().size();
    return error;
}

// Each entry assigns `*gathered` instead of adding to it, so no count carries over from an earlier
// call. FlatTree counts only the root's text, in UTF-8 bytes and without attributes.
const Reader kReaders[] = {
    {"parseMemory", [](const QByteArray& xml, qsizetype* gathered) {
         Error error;
         const Document doc = Document::parseMemory(xml, {}, &error);
         return fromDocument(doc, error, gathered);
     }},
    {"parseMemory substituting", [](const QByteArray& xml, qsizetype* gathered) {
         Error error;
         const Document doc = Document::parseMemory(xml, {.substituteEntities = true}, &error);
         return fromDocument(doc, error, gathered);
     }},
    {"parseText", [](const QByteArray& xml, qsizetype* gathered) {
         Error error;
         const Document doc = Document::parseText(QString::fromUtf8(xml), {.dropBlankText = true}, &error);
         return fromDocument(doc, error, gathered);
     }},
    {"SaxReader", [](const QByteArray& xml, qsizetype* gathered) {
         Error error;
         TextCollector collector;
         SaxReader::parseMemory(xml, collector, &error);
         *gathered = collector.gathered;
         return error;
     }},
    {"FlatTree", [](const QByteArray& xml, qsizetype* gathered) {
         Error error;
         FlatTree tree;
         tree.parse(xml, {}, &error);
         *gathered = tree.root().textUtf8().size();
         return error;
     }},
};

}  // namespace

// libxml2 repeats an entity's text on every reference: a file of 100 KB could stand for gigabytes of text
// (or of parsing). Every reader refuses such a file and gathers no more than the limit on the way.
TEST(XmlEntities, RepeatedExpansionIsRefusedByEveryReader)
{
    struct Shape { const char* name; QByteArray xml; };
    const QByteArray entity = "<!ENTITY e \"" + kText + "\">";
    // Fully expanded, 3000 copies of 100 KB make 300 MB, be it in text, in 100 attributes of 30
    // references or through a parameter entity. The nested shape makes 3 GB (1 MB times 3000), and
    // the markup shape 240 MB (80 KB times 3000) without a character of text. Five times any of
    // these documents is still under a million bytes, so the million is the limit that applies.
    const Shape shapes[] = {
        {"one entity repeated in text", document(entity, "<v>" + repeated("&e;", 3000) + "</v>")},
        {"repeated in attribute values", document(entity, repeated("<v a=\"" + repeated("&e;", 30) + "\"/>", 100))},
        {"nested, then repeated", document("<!ENTITY b \"" + kText + "\"><!ENTITY e \"" + repeated("&b;", 10) + "\">",
                                           repeated("&e;", 3000))},
        {"markup repeated", document("<!ENTITY e \"" + repeated("<x/>", 20000) + "\">", repeated("&e;", 3000))},
        {"parameter entity repeated", document("<!ENTITY % p \"<!ENTITY x '" + kText + "'>\">" + repeated("%p;", 3000),
                                               "x")},
    };
    for (const Shape& shape : shapes) {
        for (const Reader& reader : kReaders) {
            qsizetype gathered = 0;
            const Error error = reader.read(shape.xml, &gathered);
            EXPECT_TRUE(error.message.contains("entities expand to more than"))
                << shape.name << ", " << reader.name << ": " << error.toString().toStdString();
            // Twice the million-byte limit: a reader may hand over text before it notices the
            // excess, but not much more than the limit itself.
            EXPECT_LE(gathered, 2'000'000) << shape.name << ", " << reader.name;
        }
    }
}

// The limit: a million bytes of expansion (or five times the document), not one more.
TEST(XmlEntities, ExpansionUpToTheLimitIsRead)
{
    const QByteArray entity = "<!ENTITY e \"" + kText + "\">";
    for (const Reader& reader : kReaders) {
        qsizetype gathered = 0;
        Error error = reader.read(document(entity, repeated("&e;", 10)), &gathered);
        EXPECT_TRUE(error.message.isEmpty()) << reader.name << ": " << error.toString().toStdString();
        EXPECT_EQ(gathered, 10 * kText.size()) << reader.name;
        // One more reference makes 1,100,000 bytes, while five times this document is only about
        // 500 KB.
        error = reader.read(document(entity, repeated("&e;", 11)), &gathered);
        EXPECT_FALSE(error.message.isEmpty()) << reader.name;
        // A document of 300 KB may expand to 1.5 MB.
        const QByteArray large = document(entity + "<!-- " + QByteArray(200000, '-').replace("--", "- ") + " -->",
                                          repeated("&e;", 14));
        // Fourteen references make 1.4 MB, over the million but under five times the document. The
        // filler comment alternates dashes and spaces because XML forbids `--` inside a comment.
        error = reader.read(large, &gathered);
        EXPECT_TRUE(error.message.isEmpty()) << reader.name << ": " << error.toString().toStdString();
    }
}

TEST(XmlEntities, SubstitutionLeavesNoReferenceAndKeepsEverythingElse)
{
    const QByteArray xml = document("<!ENTITY t \"text\"><!ENTITY m \"<b>&t;</b>\"><!ENTITY n \"&m;&m;\">",
                                    "<v a=\"&t;-&t;\">1&n;2&t;&amp;&#x41;</v>");
    const Document kept = Document::parseMemory(xml);
    // The character reference `&#x41;` becomes `A` even here; only references to declared entities
    // stay as written.
    EXPECT_EQ(kept.root().xml(), "<r><v a=\"&t;-&t;\">1&n;2&t;&amp;A</v></r>");
    const Document substituted = Document::parseMemory(xml, {.substituteEntities = true});
    // `n` unfolds through `m` to `t`, giving two `b` elements. `&amp;` is still escaped, since a
    // bare ampersand would not be well-formed.
    EXPECT_EQ(substituted.root().xml(), "<r><v a=\"text-text\">1<b>text</b><b>text</b>2text&amp;A</v></r>");
    EXPECT_EQ(substituted.root().text(), kept.root().text());
}
