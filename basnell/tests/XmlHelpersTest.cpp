/*
 * Checks the small helpers that find, count, read and append XML child elements. A helper reports
 * the outcome through the node it returns, where a null node means not found or not possible, and
 * null nodes are accepted as input, so calls can be chained without checks in between. Reading and
 * appending are tested apart, the first on parsed text, the second on a new document compared as
 * text.
 */
#include "basnell/XmlHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace basnell;

xml::Document parsed(const char* text)
{
    // A failed parse is reported with its text, but the document is still returned: the ASSERT
    // macros work only in functions returning void.
    xml::Document doc = xml::Document::parseText(QString::fromUtf8(text));
    EXPECT_FALSE(doc.isNull()) << text;
    return doc;
}

TEST(BasnellXmlHelpers, FindersSkipTextAndCommentsAndCompareNamesExactly)
{
    const xml::Document doc = parsed("<a>text<!--c--><B/><b n='1'/><b n='2'/><c/><b n='3'/></a>");
    EXPECT_EQ(XmlFindChildElement(doc, "a"), doc.root());
    // The search covers direct children only. The document's one child element is "a", so "b" is
    // not found from there.
    EXPECT_TRUE(XmlFindChildElement(doc, "b").isNull());
    const xml::Node first = XmlFindChildElement(doc.root(), "b");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.attribute("n"), "1");

    const xml::Node second = XmlFindNextChildElement(doc.root(), "b", first);
    EXPECT_EQ(second.attribute("n"), "2");
    const xml::Node third = XmlFindNextChildElement(doc.root(), "b", second);
    EXPECT_EQ(third.attribute("n"), "3");
    EXPECT_TRUE(XmlFindNextChildElement(doc.root(), "b", third).isNull());
    // A null predecessor ends the search instead of starting again at the first match, which keeps
    // a find-next loop from running for ever.
    EXPECT_TRUE(XmlFindNextChildElement(doc.root(), "b", xml::Node()).isNull());
    // A previous element of another name is not a "b" passed over.
    EXPECT_TRUE(XmlFindNextChildElement(doc.root(), "b", XmlFindChildElement(doc.root(), "c")).isNull());
    EXPECT_TRUE(XmlFindChildElement(xml::Node(), "b").isNull());
}

TEST(BasnellXmlHelpers, ChildrenByIndexCountEveryKind)
{
    const xml::Document doc = parsed("<a>text<b/><!--c--><d/></a>");
    // Text and comments take up index positions too, so an index is not the number of an element.
    EXPECT_EQ(XmlGetChildCount(doc.root()), 4);
    EXPECT_EQ(XmlGetChildCount(xml::Node()), 0);
    EXPECT_TRUE(XmlGetChildElementAt(doc.root(), 0).isNull());  // text
    EXPECT_EQ(XmlGetChildElementAt(doc.root(), 1).name(), "b");
    EXPECT_TRUE(XmlGetChildElementAt(doc.root(), 2).isNull());  // comment
    EXPECT_EQ(XmlGetChildElementAt(doc.root(), 3, "d").name(), "d");
    // With a name given, the element at that index must also carry it.
    EXPECT_TRUE(XmlGetChildElementAt(doc.root(), 3, "b").isNull());
    EXPECT_TRUE(XmlGetChildElementAt(doc.root(), 4).isNull());
    EXPECT_TRUE(XmlGetChildElementAt(doc.root(), -1).isNull());
}

TEST(BasnellXmlHelpers, ReadsChildTextAndNumbersAsTheCLibraryDoes)
{
    const xml::Document doc = parsed("<a><s>工序 &amp; 工步</s><n>12x</n><m> -7</m><w>abc</w><big>99999999999</big></a>");
    // A missing child leaves the caller's text alone. The number reader below differs: it sets 0
    // in place of the 55.
    QString text = "kept";
    EXPECT_TRUE(XmlGetChildElementText(doc.root(), "missing", &text).isNull());
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(XmlGetChildElementText(doc.root(), "s", &text).isNull());
    EXPECT_EQ(text, "工序 & 工步");

    struct Case {
        const char* name;
        int value;
        bool found;
    };
    // Reading stops at the first character that is no digit ("12x" gives 12), and too large a
    // number is held at 2147483647. "abc" and a missing child both give 0, so only the returned
    // node tells them apart.
    for (const Case& c : {Case{"n", 12, true}, Case{"m", -7, true}, Case{"w", 0, true},
                          Case{"big", 2147483647, true}, Case{"missing", 0, false}}) {
        int value = 55;
        EXPECT_EQ(XmlGetChildElementInt(doc.root(), c.name, &value).isNull(), !c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(BasnellXmlHelpers, AppendsRootTextAndNumberElements)
{
    xml::Document doc = xml::Document::create();
    const xml::Node root = XmlAppendNewElement(doc, "根");
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(XmlAppendNewElement(doc, "second").isNull());  // one root only

    EXPECT_FALSE(XmlAppendTextElement(root, "t", "a<b>&c").isNull());
    EXPECT_FALSE(XmlAppendIntElement(root, "i", -42).isNull());
    EXPECT_FALSE(XmlAppendTextElement(root, "e", "").isNull());
    // A name with a space is not valid in XML, so nothing is appended; the final text confirms it.
    EXPECT_TRUE(XmlAppendTextElement(root, "bad name", "x").isNull());
    EXPECT_TRUE(XmlAppendTextElement(xml::Node(), "t", "x").isNull());
    EXPECT_EQ(doc.xml().trimmed(), "<根><t>a&lt;b&gt;&amp;c</t><i>-42</i><e/></根>");
}

}  // namespace
