// The writer gives the bytes libxml2 saves for the tree the same calls build, and refuses what save() refuses.
#include "platform/xml/TextWriter.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

// One element <Item> holding, after an indentation, an element <Value> with `text`, and an empty <Empty/>.
struct Written {
    QByteArray bytes;
    bool ok;
};

// Makes the writer calls that ByTree() mirrors node by node. The text goes in twice, as UTF-16 in
// Value and as UTF-8 in Utf8, so both overloads of element() are held to the same result.
Written ByWriter(const QString& text)
{
    QByteArray bytes;
    xml::TextWriter out(bytes);
    out.declaration();
    out.open("Item");
    out.whitespace("\n\t");
    out.element("Value", QStringView(text));
    out.whitespace("\n\t");
    out.open("Group");
    out.element("Empty", QStringView());
    out.element("Utf8", QByteArrayView(text.toUtf8()));
    out.close();
    out.whitespace("\n");
    out.close();
    // ok() alone would not notice an element left open, so the depth must also be back at 0.
    return {bytes, out.ok() && out.depth() == 0};
}

Written ByTree(const QString& text)
{
    xml::Document document = xml::Document::create();
    xml::Node item = document.createRoot(QStringLiteral("Item"));
    item.appendText(QStringLiteral("\n\t"));
    item.appendElement(QStringLiteral("Value")).setText(text);
    item.appendText(QStringLiteral("\n\t"));
    xml::Node group = item.appendElement(QStringLiteral("Group"));
    // Matches the empty view passed to element() in ByWriter(): the element is there but has no
    // content.
    group.appendElement(QStringLiteral("Empty")).setText({});
    group.appendElement(QStringLiteral("Utf8")).setText(text);
    item.appendText(QStringLiteral("\n"));
    const QByteArray bytes = document.save();
    // save() gives no bytes when it refuses a document, so an empty result stands for failure.
    return {bytes, !bytes.isEmpty()};
}

TEST(TextWriter, WritesTheBytesLibxml2SavesForTheSameTree)
{
    // libxml2 strings end at a null, so the rows with U+0000 check that the writer stops where the
    // tree does: "cut" is kept and "here" is lost.
    const QString texts[] = {
        QStringLiteral("12"),
        QString(),
        QStringLiteral("a < b && c > d"),
        QStringLiteral("line\r\nnext\ttab\n"),
        QStringLiteral("图号 A-01 ①"),
        QStringLiteral("  "),
        QString(QChar(0xD800)) + QStringLiteral("x"),  // an unpaired surrogate
        QStringLiteral("cut") + QChar(0) + QStringLiteral("here"),
        QChar(0) + QStringLiteral("all cut"),
        QStringLiteral("]]> \"quoted\" 'single'"),
        QString::fromUtf8("\xF0\x9F\x98\x80 outside the basic plane"),
    };
    for (const QString& text : texts) {
        const Written writer = ByWriter(text), tree = ByTree(text);
        // Checked besides the bytes, because two refusals could leave equal output and pass as a
        // match.
        EXPECT_TRUE(writer.ok) << text.toStdString();
        EXPECT_EQ(writer.bytes, tree.bytes) << text.toStdString();
    }
}

TEST(TextWriter, RefusesWhatXmlCannotCarryAsSaveDoes)
{
    // Two control characters below U+0020 and the two noncharacters U+FFFE and U+FFFF lie outside
    // the XML 1.0 character range. Just the refusal is compared, as save() leaves no bytes to hold
    // against the writer's.
    for (const QString& text : {QStringLiteral("bell\a"), QStringLiteral("\x1f"), QString(QChar(0xFFFE)),
                                QStringLiteral("ok") + QChar(0xFFFF)}) {
        EXPECT_FALSE(ByWriter(text).ok) << text.toStdString();
        EXPECT_FALSE(ByTree(text).ok) << text.toStdString();
    }
}

// Where a document must be written whatever its texts hold, each such character becomes U+FFFD, counted, and
// the result is XML an outside parser takes.
TEST(TextWriter, ReplacesWhatXmlCannotCarryWhenAskedTo)
{
    struct Case { QString text; QString written; int replaced; };
    const QString r(QChar(0xFFFD));
    // Escaping and replacing are counted apart: "\x1f<" gives U+FFFD and "&lt;" but a count of 1.
    // In the last row the tab stays as it is and the CR becomes a reference, so again just the
    // noncharacter counts.
    for (const Case& c : {Case{QStringLiteral("bell\a"), "bell" + r, 1}, Case{QStringLiteral("\x1f<"), r + "&lt;", 1},
                          Case{QString(QChar(0xFFFE)) + QChar(0xFFFF), r + r, 2},
                          Case{QStringLiteral("图") + QChar(0xFFFF) + QStringLiteral("纸\t\r"), "图" + r + "纸\t&#13;", 1}}) {
        QByteArray bytes;
        xml::TextWriter out(bytes, xml::TextWriter::Uncarried::Replace);
        out.element("A", QStringView(c.text));
        EXPECT_TRUE(out.ok());
        EXPECT_EQ(out.replaced(), c.replaced);
        EXPECT_EQ(QString::fromUtf8(bytes), "<A>" + c.written + "</A>");
        // `written` is the escaped form, while the parser returns plain text, so the two
        // references used in these cases are undone before comparing.
        EXPECT_EQ(xml::Document::parseMemory(bytes).root().text(), QString(c.written).replace("&lt;", "<").replace("&#13;", "\r"));
    }
}

TEST(TextWriter, ClosingMoreThanWasOpenedIsAFault)
{
    QByteArray bytes;
    xml::TextWriter out(bytes);
    out.element("A", QByteArrayView("1"));
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(bytes, "<A>1</A>");
    // element() has closed its own tag already, so nothing is open and this close() has no
    // partner; the fault must show in ok().
    out.close();
    EXPECT_FALSE(out.ok());
}

}  // namespace
