/*
 * Feeds small OSD texts through COsdReader and checks what arrives in the COsdDocument, from the
 * header through the sections to the frame search that follows them. Most tests pass only section
 * lines to readOsd; those that need their own reader, extractor or raw bytes call LoadOsdBytes and
 * set the drawing type to "OSD" first, because the reader lets a file name its type only for "OSD"
 * and "XML" documents. Line order matters in the samples: continuation records such as "t" and "P"
 * apply to the record before them.
 */
#include "platform/osd/OsdReader.h"
#include "platform/osd/tests/OsdTestUtil.h"
#include "platform/system/Prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace osd;
using osdtest::osdText;
using osdtest::readOsd;

TEST(OsdHeader, AcceptsAndRefusesHeaders)
{
    struct Case {
        QStringList lines;
        bool ok;
    };
    // The leading line break ends the last header line. The single line record shows whether
    // reading got past the header: the count becomes 1 on success and stays 0 on refusal.
    const QByteArray body = sys::toGbk(QString("\r\n[实体信息]\r\nl1,0,0,1,1,1#0,0,1,0,0,1,0,0\r\n"));
    const Case cases[] = {
        {{"x Copyright by OV Corporation x", "[版本信息]", "4"}, true},
        {{"Copyright by OV Corporation", "", "[版本信息]", "4"}, true},  // an empty line before the version
        {{"Copyright by OV Corporation", "", "", "[版本信息]", "4"}, false},
        {{"Copyright by OV", "[版本信息]", "4"}, false},
        {{"Copyright by OV Corporation", "[版本]", "4"}, true},
        {{"Copyright by OV Corporation", "[Version]", "4"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        COsdDocument doc;
        doc.m_strDrawingType = "OSD";
        COsdReader reader(doc);
        EXPECT_EQ(reader.LoadOsdBytes(sys::toGbk(c.lines.join("\r\n")) + body), c.ok) << c.lines.join('|').toStdString();
        EXPECT_EQ(doc.m_nLineCount, c.ok ? 1 : 0);
    }
}

TEST(OsdHeader, RefusesVersionsAboveFiveWithTheMessage)
{
    // The scripted service takes the place of the real prompts while the scope lives, so the
    // refusal message is recorded rather than shown.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    // The limit is inclusive: 5 itself loads without a prompt.
    for (const char* v : {"5", "5.0", "4.99", "0"}) {
        COsdDocument doc;
        doc.m_strDrawingType = "OSD";
        EXPECT_TRUE(COsdReader(doc).LoadOsdBytes(osdText({}, v))) << v;
    }
    EXPECT_TRUE(prompts.asked.empty());
    COsdDocument doc;
    doc.m_strDrawingType = "OSD";
    doc.m_nLineCount = 7;  // a refused file leaves the document as it was
    COsdReader reader(doc);
    // The text holds one line record, so a count changed from 7 would reveal that parsing had
    // begun before the version was refused.
    EXPECT_FALSE(reader.LoadOsdBytes(osdText({"[实体信息]", "l1,0,0,1,1,1#0,0,1,0,0,1,0,0"}, "5.01")));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString::fromUtf8("中间文件版本过高，无法正常打开!"));
    EXPECT_EQ(reader.LastError(), prompts.asked[0].text);
    EXPECT_EQ(doc.m_nLineCount, 7);
}

TEST(OsdReader, GeneralSectionSetsTypeKindVersionAndDimensions)
{
    struct Case {
        QString oldType, value;
        QString type;
        int kind;
        int ovg3x;
    };
    // The type is stored in upper case, and the OVG variants are cut to "OVG" with the difference
    // kept in m_nOvg3x: 1 for 3X, 0 for 40, -1 for types where it does not apply. An unknown type
    // is stored as it stands but gives no kind.
    const Case cases[] = {
        {"OSD", "gxk", "GXK", KindProcess, -1},  {"OSD", "OVG3X", "OVG", KindDrawing, 1},
        {"OSD", "OVG40", "OVG", KindDrawing, 0}, {"XML", "PIM", "PIM", KindProcessXml, -1},
        {"OSD", "BOM", "BOM", KindList, -1},     {"OSD", "XYZ", "XYZ", KindNone, -1},
        {"GXK", "OVG", "GXK", KindNone, -1},  // a converted document keeps its own type
    };
    for (const Case& c : cases) {
        COsdDocument doc;
        doc.m_strDrawingType = c.oldType;
        ASSERT_TRUE(readOsd(doc, {"[总体信息]", "图纸类型=" + c.value, "源版本号=6.5", "尺寸数目=3"}));
        EXPECT_EQ(doc.m_strDrawingType, c.type) << c.value.toStdString();
        EXPECT_EQ(doc.m_nFileKind, c.kind) << c.value.toStdString();
        EXPECT_EQ(doc.m_nOvg3x, c.ovg3x) << c.value.toStdString();
        EXPECT_FLOAT_EQ(doc.m_fSourceVersion, 6.5f);
        // The whole-number version is cut, not rounded: 6.5 gives 6.
        EXPECT_EQ(doc.m_nSourceVersion, 6);
        EXPECT_EQ(doc.m_nDimensionCount, 3);
        // Dimensions are numbered from 1, so a count of 3 needs index 3 and therefore at least
        // four elements.
        EXPECT_GE(doc.m_dimensions.size(), 4u);
    }
    COsdDocument doc;  // the drawing type may come one line late
    ASSERT_TRUE(readOsd(doc, {"[总体信息]", "名称=x", "图纸类型=PRJ", "源版本号=1", "尺寸数目=0"}));
    EXPECT_EQ(doc.m_strDrawingType, "PRJ");
}

TEST(OsdReader, RecordsKeepUnreadFieldsAtTheirDefaults)
{
    COsdDocument doc;
    // The records stop early and lack the part after "#". The line supplies x1, y1 and x2 only, so
    // y2 and everything behind it must keep the defaults, and the default style differs between
    // lines, arcs and texts.
    ASSERT_TRUE(readOsd(doc, {"[实体信息]", "l1,1,2,3", "c2,5,5", "T3,1,1"}));
    const COsdLine& l = doc.GetLine(1);
    EXPECT_EQ(l.m_fX2, 3.0f);
    EXPECT_EQ(l.m_fY2, 0.0f);
    EXPECT_EQ(l.m_fFifth, 1.0f);
    EXPECT_EQ(l.m_nStyle, 0xF0u);
    EXPECT_EQ(doc.GetArc(1).m_nStyle, 0xFFF0u);
    EXPECT_EQ(doc.GetText(1).m_nStyle, 0xFFFFu);
    EXPECT_EQ(doc.GetText(1).m_nHeight100, 0);
}

TEST(OsdReader, TextContentFromHexBytesAndMacros)
{
    COsdDocument doc;
    // Macro lines split at "=": the value may hold blanks or be empty, and a line without "=" is
    // dropped, which leaves two macros. Text bytes are hexadecimal in GBK, so CD,BC together form
    // one character.
    ASSERT_TRUE(readOsd(doc, {"[宏定义信息]", "k=v with blanks", "empty=", "no macro line", "[实体信息]",
                              "T1,0,0,1,0#1,1,1,0,0,0,1,0,0,0", "t0,41,42", "t1,43",  // AB, then C
                              "T2,0,0,1,0#1,1,1,0,0,0,1,0,0,0", "t0,[MDV]k",
                              "T3,0,0,1,0#1,1,1,0,0,0,1,0,0,0", "t0,[MDV]nokey",
                              "T4,0,0,1,0#1,1,1,0,0,0,1,0,0,0", "t0,CD,BC,0,7a,4J",  // 0 adds nothing
                              "T5,0,0,1,0#1,1,1,0,0,0,1,0,0,0", "t0,41", "t0,42",  // number 0 starts afresh
                              "Z5,a_font_name_longer_than_thirty_four_characters"}));
    EXPECT_EQ(doc.GetText(1).m_content, "ABC");
    EXPECT_EQ(doc.GetText(2).m_content, "v with blanks");
    EXPECT_EQ(doc.GetText(3).m_content, "");
    // A letter past F is not rejected but counts on from A = 10: J is 19 or 0x13, so "4J" becomes
    // 0x40 + 0x13 = 0x53.
    EXPECT_EQ(doc.GetText(4).Content(), QString::fromUtf8("图z") + QChar(0x40 + 0x13));
    EXPECT_EQ(doc.GetText(5).m_content, "B");
    // Font names are cut to 34 characters.
    EXPECT_EQ(doc.GetText(5).m_strFont, "a_font_name_longer_than_thirty_fou");
    EXPECT_EQ(doc.m_macros.size(), 2u);
}

TEST(OsdReader, CountsAreCheckedAgainstTheDataPresent)
{
    COsdDocument doc;
    // Each record claims far more items than its line holds. Trusting such a count would mean a
    // huge allocation or reading past the data, so what is present decides.
    ASSERT_TRUE(readOsd(doc, {"[总体信息]", "图纸类型=OSD", "源版本号=1", "尺寸数目=2000000000", "[页信息]",
                              "P1,0,0,10,10#0,0,2147483647,1,2,3", "[实体信息]",
                              "B2147483647,1,0,0,1,1,2,2", "DIM1,2147483647,2F,", "l1,0,0,1,1,1#0,0,1,0,0,1,5,0"}));
    EXPECT_EQ(doc.GetPage(1).m_nViewCount, 3);
    // Views are stored from index 1, with an unused 0 in front, so three views make four elements.
    EXPECT_EQ(doc.GetPage(1).m_views, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.GetBoundary(1).m_nPointCount, 2);
    EXPECT_EQ(doc.GetDimension(1).m_nAttribute, 0x2Fu);
    // The line record refers to dimension 5, the highest number in use, and that replaces the
    // claimed two billion.
    EXPECT_EQ(doc.m_nDimensionCount, 5);  // the count the records back
    EXPECT_LE(doc.m_dimensions.size(), size_t(COsdDocument::EntityLimit + 1001));
}

TEST(OsdReader, LongLinesAreReadInPieces)
{
    // A 300-byte line is two pieces of 255 and 45 bytes; each piece loses its last byte.
    const QString longName = "O," + QString(298, 'a');
    COsdDocument doc;
    // The first piece keeps 254 bytes, of which "O," takes 2, leaving 252 letters for the name.
    // The second piece starts with "a", which opens no object record, so the count stays at 1.
    ASSERT_TRUE(readOsd(doc, {"[对象信息]", longName}));
    EXPECT_EQ(doc.m_nObjectCount, 1);
    EXPECT_TRUE(doc.GetObject(1).m_strFile.endsWith(QString(252, 'a')));
}

TEST(OsdReader, ObjectsStayInsideTheCompanionFolder)
{
    QTemporaryDir dir;
    COsdDocument doc;
    // The path must be set before loading, because the names in object records are resolved
    // against the folder derived from it.
    doc.m_strTempOsdPath = dir.filePath("d.osd");
    const QString companion = doc.m_strTempOsdPath + ".files";
    QStringList extracted;
    COsdReader reader(doc, [&](const QString& container, const QString& out) {
        extracted << QDir(companion).relativeFilePath(container) + ">" + QDir(companion).relativeFilePath(out);
        return 1;
    });
    doc.m_strDrawingType = "OSD";
    ASSERT_TRUE(reader.LoadOsdBytes(osdText({
        "[宏定义信息]", "m=sub\\pic.ovg", "bad=..\\..\\x.dwg", "[对象信息]",
        "O,a.dwg", "P,7,1,2,3,4,5,0.05,1,2,3,4",          // 1: no level given
        "O,..\\x.dwg", "O,/etc/passwd", "O,[MDV]bad",     // 2-4: no file
        "O,[MDV]m", "O,[MDV]none", "O,[MDV]",             // 5: macro value; 6, 7: no file
        "A,1,box.cfb", "A,1,../box.cfb", "A,1,[MDV]none", // 8: extracted; 9, 10: marked, no file
        "A,2,plain.dwg", "O,items.SER", "P,7,9,9,9,9,9,9,9,9,9,9,9", "Onocomma",
    })));
    const auto rel = [&](int n) { return QDir(companion).relativeFilePath(doc.GetObject(n).m_strFile); };
    // Records with a refused or unknown name still take a number, so later objects keep their
    // positions; "Onocomma" has no comma and adds none.
    EXPECT_EQ(doc.m_nObjectCount, 12);
    EXPECT_EQ(rel(1), "a.dwg");
    const CInsertObject& o = doc.GetObject(1);
    // The placement fields run view 7, then 1 to 4 ending in the height, then 5, the dimension
    // scale 0.05 and four margins. The line ends before a level, which leaves -1.
    EXPECT_EQ(o.m_nView, 7);
    EXPECT_EQ(o.m_fHeight, 4.0f);
    EXPECT_FLOAT_EQ(o.m_fDimScale, 0.05f);
    EXPECT_EQ(o.m_nMargins[3], 4);
    EXPECT_EQ(o.m_nLevel, -1);
    for (int n : {2, 3, 4, 6, 7, 9, 10})
        EXPECT_TRUE(doc.GetObject(n).m_strFile.isEmpty()) << n;
    EXPECT_EQ(rel(5), "sub/pic.ovg");
    EXPECT_EQ(rel(8), "box.tmp");
    // Objects 8 to 10 are archives by their "A,1" record even when no file results, 12 by its SER
    // extension.
    for (int n : {8, 9, 10, 12})
        EXPECT_TRUE(doc.GetObject(n).m_bArchive) << n;
    EXPECT_FALSE(doc.GetObject(11).m_bArchive);
    EXPECT_EQ(rel(11), "2,plain.dwg");  // read as an 'O' record: all after the first comma
    EXPECT_EQ(doc.GetObject(12).m_nView, 0);  // an archive is never placed
    // One entry only: a container name that leaves the folder or has no macro value must not reach
    // the extractor.
    EXPECT_EQ(extracted, QStringList{"box.cfb>box.tmp"});
}

TEST(OsdReader, LineStylesNeedAnEvenCountAndPositiveDashes)
{
    COsdDocument doc;
    // L101 passes. The others each break one rule: L100 has too low a number, L102 an odd count,
    // L103 a zero dash, L104 fewer dashes than its count of 4, and L105 too many.
    ASSERT_TRUE(readOsd(doc, {"[自定义信息]", "L101,4,5,2,1,2,", "L100,2,5,2,", "L102,3,5,2,1,", "L103,2,5,0,",
                              "L104,4,5,2,", "L105,16,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,", "x ignored"}));
    ASSERT_EQ(doc.m_lineStyles.size(), 1u);
    EXPECT_EQ(doc.m_lineStyles[0].m_nStyle, 101);
    EXPECT_EQ(doc.m_lineStyles[0].m_dashes, (std::vector<float>{5, 2, 1, 2}));
}

TEST(OsdFrame, ShortBordersGiveNoFrameAndTheCornerFromThePage)
{
    COsdDocument doc;
    doc.m_strDrawingType = "OSD";
    // The four lines close a square along the page edge, but sides of 19 are too short for a
    // frame. No line is marked, and the reference corner falls back to the page's right and lower
    // edges, (19, 0).
    ASSERT_TRUE(readOsd(doc, {"[总体信息]", "图纸类型=CHA", "源版本号=1", "尺寸数目=0", "[页信息]",
                              "P1,0,0,19,19#0,0,1,1,", "[实体信息]", "l1,0,0,19,0,1#0,0,1,0,0,1,0,0",
                              "l2,19,0,19,19,1#0,0,1,0,0,1,0,0", "l3,19,19,0,19,1#0,0,1,0,0,1,0,0",
                              "l4,0,19,0,0,1#0,0,1,0,0,1,0,0"}));
    EXPECT_EQ(doc.m_fRefX, 19.0f);
    EXPECT_EQ(doc.m_fRefY, 0.0f);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(doc.GetLine(n).m_nFrameMark, FrameNone);
}

TEST(OsdFrame, OvgTakesTheCornerFromInnerFrameMarks)
{
    COsdDocument doc;
    // The last field is the frame mark, 2 on the first two lines. The corner takes x = 80 from the
    // vertical one and y = 12 from the horizontal one, although the vertical reaches down to 5.
    // The third line lies further right and lower but has no mark, so it does not count.
    ASSERT_TRUE(readOsd(doc, {"[总体信息]", "图纸类型=OVG", "源版本号=1", "尺寸数目=0", "[页信息]",
                              "P1,0,0,100,100#0,0,1,1,", "[实体信息]", "l1,80,5,80,90,1#0,0,1,0,0,1,0,2",
                              "l2,5,12,80,12,1#0,0,1,0,0,1,0,2", "l3,90,3,95,3,1#0,0,1,0,0,1,0,0"}));
    EXPECT_EQ(doc.m_fRefX, 80.0f);
    EXPECT_EQ(doc.m_fRefY, 12.0f);
}

TEST(OsdReader, UnreadableFileFails)
{
    COsdDocument doc;
    COsdReader reader(doc);
    EXPECT_FALSE(reader.LoadOsdFile("/nonexistent/x.osd"));
    // The caller learns the reason only from LastError, so a failed open must leave a text there.
    EXPECT_FALSE(reader.LastError().isEmpty());
}

TEST(OsdReader, Utf8WithBomIsReadAsTheSameText)
{
    const QString body = "OSD Copyright by OV Corporation\n[版本信息]\n5\n[内容]\n0,0,2,工序卡\n";
    COsdDocument doc;
    doc.m_strDrawingType = "OSD";
    // The byte order mark selects UTF-8 in place of GBK and must not end up in the first header
    // line. The sample also ends its lines with a bare line feed.
    ASSERT_TRUE(COsdReader(doc).LoadOsdBytes("\xEF\xBB\xBF" + body.toUtf8()));
    ASSERT_EQ(doc.m_contents.size(), 1u);
    EXPECT_EQ(doc.m_contents[0].m_strName, QString::fromUtf8("工序卡"));
    EXPECT_EQ(doc.m_contents[0].m_nPageCount, 2);
}
