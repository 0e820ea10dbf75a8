// The flat tree against libxml2's tree of the same bytes, read through the DOM wrapper.
#include "platform/xml/FlatScan.h"

#include <gtest/gtest.h>

#include <random>

using namespace xml;

namespace {

// Name and text go into one arg() call, which fills %3 and %4 in a single pass. With chained
// calls, a name holding "%4" would be taken for a place marker and the dump would be garbled.
QString line(int depth, NodeType type, const QString& name, const QString& text)
{
    return QStringLiteral("%1%2 %3 [%4]\n").arg(QString(depth, u' ')).arg(int(type)).arg(name, text);
}

// Every node of the subtree as one line: depth, kind, name and text. Only elements are walked into (an
// entity reference's child in libxml2 is its declaration).
std::string dump(const Node& node, int depth = 0)
{
    // A missing root gives a word of its own, so two failed parses compare equal while a failed
    // one never equals a tree.
    if (!node)
        return "null";
    std::string out = line(depth, node.type(), node.name(), node.text()).toStdString();
    for (Node child = node.isElement() ? node.firstChild() : Node(); child; child = child.nextSibling())
        out += dump(child, depth + 1);
    return out;
}

// Walks below nodes of any kind, unlike the overload for Node: a flat text node that wrongly had a
// child would add a line here and the two dumps would differ.
std::string dump(const FlatNode& node, int depth = 0)
{
    if (!node)
        return "null";
    std::string out = line(depth, node.type(), QString::fromUtf8(node.name()), node.text()).toStdString();
    for (FlatNode child = node.firstChild(); child; child = child.nextSibling())
        out += dump(child, depth + 1);
    return out;
}

// Both parses agree on success and on every node; `scanned` tells whether the quick road took the bytes.
void expectSameAsTree(const QByteArray& bytes, bool dropBlankText, bool* scanned = nullptr)
{
    const ParseOptions options{.dropBlankText = dropBlankText};
    const Document document = Document::parseMemory(bytes, options);
    FlatTree flat;
    // Success is compared, not required, so malformed input is a useful case too: both sides must
    // refuse it, and the dumps below are then both "null".
    EXPECT_EQ(flat.parse(bytes, options), !document.isNull()) << bytes.constData();
    EXPECT_EQ(dump(flat.root()), dump(document.root())) << bytes.constData();
    FlatTree quick;
    // scanFlat() is also called directly, into a tree of its own, because the result of parse()
    // does not tell which road produced it. A refusal here is no failure; the caller judges it
    // through `scanned`.
    const bool took = detail::scanFlat(bytes, options, quick);
    if (took) {
        EXPECT_FALSE(document.isNull()) << "taken but refused by libxml2: " << bytes.constData();
        EXPECT_EQ(dump(quick.root()), dump(document.root())) << bytes.constData();
    }
    if (scanned)
        *scanned = took;
}

// Serves as a table row and as the base of the damaged records. It holds the five predefined
// entities, a decimal and a hexadecimal reference, Chinese text, an empty element, a blank-only
// element, and Item nested inside Item.
const QByteArray kRecord = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Item>\n\t<ClassName>CDrawingWindow</ClassName>\n"
                           "\t<Object><FileName>D:\\项目\\零件-1.dwg</FileName><EnablePrint>1</EnablePrint>"
                           "<X>1.5</X><Label>&lt;a&gt; &amp; &quot;b&apos; &#13;&#x4E2D;</Label><Empty/>"
                           "<List><Item>x</Item><Item> </Item></List></Object>\n</Item>\n";

TEST(FlatTree, ReadsWhatTheTreeReads)
{
    // The rows marked false matter as much as the others: for them scanFlat() must decline, and
    // parse() must still give libxml2's answer, be it a tree or a refusal.
    const struct {
        const char* what;
        QByteArray xml;
        bool quick;  // the common forms take the quick road
    } cases[] = {
        {"a record as written", kRecord, true},
        {"no declaration", "<a><b>1</b> <c/></a>", true},
        {"short declaration, spaces in tags", "<?xml version=\"1.0\"?><a ><b\n>x</b ><c\t/></a>", true},
        {"blank text by references", "<a><b>&#32;&#9;&#10;&#13;</b><c> &#32; </c></a>", true},
        {"mixed content", "<a>x<b>y</b>z<b/>w</a>", true},
        {"names", "<_a.b-c><A1/></_a.b-c>", true},
        {"four-byte characters", "<a>\xF0\x9F\x98\x80 &#x1F600;</a>", true},
        {"other declaration", "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\xD6\xD0</a>", false},
        {"standalone declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", false},
        {"byte order mark", "\xEF\xBB\xBF<a>x</a>", false},
        {"attributes", "<a x=\"1\"><b xml:space=\"preserve\"> </b></a>", false},
        {"namespaces", "<a xmlns:p=\"urn:p\"><p:b>1</p:b><c xmlns=\"urn:q\">2</c></a>", false},
        {"unbound prefix", "<a><p:b>1</p:b></a>", false},
        {"comments, PIs and CDATA", "<a> <!--c--> x<?t d?><![CDATA[ <y> ]]><![CDATA[z]]></a>", false},
        {"internal entities", "<!DOCTYPE a [<!ENTITY e \"<b>in</b>t\">]><a>&e;x</a>", false},
        {"external entity refused", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", false},
        {"CR normalised", "<a>x\r\ny\rz</a>", false},
        {"text with >", "<a>x > y</a>", false},
        {"end of CDATA in text", "<a>x ]]> y</a>", false},
        {"unknown entity", "<a>&nbsp;</a>", false},
        {"bad character reference", "<a>&#0;&#xD800;</a>", false},
        {"control character", "<a>\x01</a>", false},
        {"invalid UTF-8", "<a>\xC3\x28 \xE0\x80\x80 \xED\xA0\x80 \xEF\xBF\xBF</a>", false},
        {"mismatched tags", "<a><b></a></b>", false},
        {"unclosed", "<a><b>", false},
        {"two roots", "<a/><b/>", false},
        {"comment after the root", "<a/><!-- end -->", false},
        {"empty", "", false},
        {"deep", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings expect the same `quick`: whether the bytes are taken depends on their
        // form, not on what happens to blank text.
        for (const bool drop : {true, false}) {
            bool quick = false;
            expectSameAsTree(c.xml, drop, &quick);
            EXPECT_EQ(quick, c.quick);
        }
    }
}

// Damaged records: whatever the quick road takes, libxml2 takes too and reads the same.
TEST(FlatTree, DamagedBytesReadAsTheTreeReadsThem)
{
    const QByteArray pieces[] = {"<", ">", "/", "&", ";", "#", "x", "]", "!", "?", "=", "\"", " ", "\n", "\r", "\t",
                                 QByteArray(1, '\0'), "\x80", "\xC3", "\xE4\xB8\xAD", "a", "Item", "&amp;", "&#13;",
                                 "</a>", "<a>", "<a/>", "<![CDATA[", "-->", ":"};
    // A fixed seed, with plain remainders in place of the standard distributions, whose results
    // differ between libraries, gives the same edits on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261217);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = kRecord;
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, in which case either kind of edit appends. It
            // counts bytes, so an edit can also land inside a multi-byte character and leave
            // invalid UTF-8.
            const qsizetype at = qsizetype(random() % quint32(bytes.size() + 1));
            const QByteArray& piece = pieces[random() % std::size(pieces)];
            // Half of the edits push the rest along; the others overwrite as many bytes as the
            // piece has, cut short at the end of the record.
            if (random() % 2)
                bytes.insert(at, piece);
            else
                bytes.replace(at, std::min<qsizetype>(piece.size(), bytes.size() - at), piece);
        }
        expectSameAsTree(bytes, true);
        // Stops at the first bad round, whose bytes are already in the failure message; later
        // rounds would bury it.
        if (HasFailure())
            break;
    }
}

TEST(FlatTree, FindsElementsAmongSiblingsOnly)
{
    FlatTree tree;
    // The second <a> is separated from the first by an element and a text node, and a third sits
    // inside <c>, so a search must skip other siblings without going down into them.
    ASSERT_TRUE(tree.parse("<r><a>1</a><b/>t<a>2</a><c><a>3</a></c></r>"));
    const FlatNode root = tree.root();
    const FlatNode first = root.firstChildElement("a");
    EXPECT_EQ(first.textUtf8(), "1");
    EXPECT_EQ(first.nextSiblingElement("a").textUtf8(), "2");
    EXPECT_FALSE(first.nextSiblingElement("a").nextSiblingElement("a")) << "the nested one is no sibling";
    const FlatNode nested = root.firstChildElement("c").firstChildElement("a");
    EXPECT_EQ(nested.textUtf8(), "3");
    // The nested <a> is the last element of the document and the sole child of <c>, so a sibling
    // step has to end here and not climb to what follows the parent.
    EXPECT_FALSE(nested.nextSibling());
    EXPECT_FALSE(nested.nextSiblingElement("a"));
    EXPECT_FALSE(root.nextSibling());
    EXPECT_FALSE(root.firstChildElement("x"));
    // A null node answers with another null node, so lookups can be chained without a check after
    // each step.
    EXPECT_FALSE(FlatNode().firstChildElement("a"));
    // The text of an element joins the texts of its whole subtree in document order: 1, t, 2, then
    // the nested 3.
    EXPECT_EQ(root.text(), QStringLiteral("1t23"));

    ASSERT_FALSE(tree.parse("<r>")) << "a later parse replaces the tree";
    // The tree parsed at the top is gone after the failed parse, so no stale root remains.
    EXPECT_FALSE(tree.root());
    Document document = Document::parseMemory("<r><s>x</s></r>");
    tree.assign(document.root().firstChild());
    EXPECT_EQ(tree.root().name(), "s");
    EXPECT_FALSE(tree.root().nextSibling()) << "a subtree ends at its root";
}

}  // namespace
