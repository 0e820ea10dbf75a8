/*
 * Draws pages of a document built in memory onto a recording device and checks the list of draw
 * calls, so no pixels are compared. The Render fixture holds a one-page document; its Add helpers
 * append entities, Draw runs DrawPage with a plain scaling transform, and Segments and Count pick
 * the calls of interest. The free-standing tests check the angle, font cache and coordinate
 * helpers by their numbers. The last test goes through a whole control with its frame to see a
 * dimension highlighted over the view.
 */
#include "ControlFixture.h"

#include "pellion/EntityPainter.h"
#include "pellion/Glyvent.h"
#include "pellion/PellionModule.h"
#include "pellion/PostilTool.h"
#include "pellion/TextPainter.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RecordingDevice.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

using namespace pellion;
using canvas::DrawCall;
using pelliontest::ControlTest;

namespace {

// Records the levels the page walk asks for.
class LevelLog : public CLevelLayer {
public:
    void DrawObjects(canvas::DeviceContext&, int, const CPageTransform&, int level) override { log << "O" + QString::number(level); }
    void DrawItems(canvas::DeviceContext&, int, const CPageTransform&, int level) override { log << "I" + QString::number(level); }
    QStringList log;
};

class Render : public testing::Test {
protected:
    Render()
    {
        // The background colour is static and outlives a test, so each fixture sets white again
        // after a test that changed it.
        CPellionApp::m_crCurrentBackground = 0xFFFFFF;
        doc.m_nPageCount = 1;
        osd::COsdPage& p = doc.GetPage(1);
        p.m_nViewCount = 1;
        // Views are numbered from 1: slot 0 is a filler and slot 1 names view 1, the m_nView the
        // Add helpers give their entities.
        p.m_views = {0, 1};
        p.m_fMaxX = 100;
        p.m_fMaxY = 100;
        docs.m_pTool = &tool;
    }
    osd::COsdLine& AddLine(float x1, float y1, float x2, float y2, char type = 0)
    {
        // Entities are numbered from 1, so the count is raised first and then used as the index.
        // Setting the count back to 0 empties the list for the next case.
        osd::COsdLine& l = doc.GetLine(++doc.m_nLineCount);
        l.m_fX1 = x1, l.m_fY1 = y1, l.m_fX2 = x2, l.m_fY2 = y2;
        l.m_cLineType = type;
        l.m_nView = 1;
        return l;
    }
    osd::COsdArc& AddArc(float r, float start, float end, std::uint32_t style = 0, char type = 0)
    {
        osd::COsdArc& a = doc.GetArc(++doc.m_nArcCount);
        a.m_fCx = 50, a.m_fCy = 50, a.m_fRadius = r, a.m_fStart = start, a.m_fEnd = end;
        a.m_nStyle = style;
        a.m_cLineType = type;
        a.m_nView = 1;
        return a;
    }
    osd::COsdText& AddText(const QString& content, const QString& font, float version)
    {
        osd::COsdText& t = doc.GetText(++doc.m_nTextCount);
        t.m_fX = 10, t.m_fY = 50;
        // Sizes are in hundredths of a page unit: 500 is 5 units, which makes 5 pixels at scale 1
        // and 50 at scale 10.
        t.m_nHeight100 = 500;
        t.m_nWidth100 = 70;
        t.m_fSpacing = 1;
        t.m_fVersion = version;
        t.m_content = sys::toGbk(content);
        t.m_strFont = font;
        t.m_nView = 1;
        return t;
    }
    // Draws page 1 with a transform that only scales: at scale 1 page units are device pixels.
    const QList<DrawCall>& Draw(float scale = 1)
    {
        // The list returned belongs to the device and is emptied by the next Draw; a test that
        // needs it longer takes a copy.
        device.clear();
        QPainter painter(&device);
        canvas::DeviceContext dc(painter);
        CPageTransform t;
        // Entries 0 and 4 are the factors for x and y. Both are positive, so y is not flipped and
        // expected points can be written in page units.
        t.m[0] = t.m[4] = t.scale = scale;
        doc.DrawPage(1, dc, t, 1);
        return device.calls();
    }
    // Takes only polylines of one run with two points. Text, filled shapes and longer runs are
    // left out.
    static QList<QLineF> Segments(const QList<DrawCall>& calls)
    {
        QList<QLineF> lines;
        for (const DrawCall& c : calls)
            if (c.kind == DrawCall::Kind::Polyline && c.points.size() == 1 && c.points[0].size() == 2)
                lines << QLineF(c.points[0][0], c.points[0][1]);
        return lines;
    }
    static int Count(const QList<DrawCall>& calls, DrawCall::Kind kind)
    {
        return int(std::count_if(calls.begin(), calls.end(), [kind](const DrawCall& c) { return c.kind == kind; }));
    }

    // One opinion of a markup file drawn in colour 1, 2, 3 on page 1.
    void AddOpinion()
    {
        CPostilFileInfo file;
        file.m_nFileId = 0;
        // The lowest byte is red, so 0x030201 is the pen colour (1, 2, 3). No other entity here is
        // given it, which lets OpinionCalls recognise the opinion's strokes.
        file.m_crColor = 0x030201;
        doc.m_postil.m_files = {file};
        CPostilOpinion o;
        o.m_nFileId = 0;
        o.m_fLeft = 60, o.m_fTop = 90, o.m_fRight = 90, o.m_fBottom = 80;
        doc.m_postil.AddOpinion(o, 0, 1);
    }
    static int OpinionCalls(const QList<DrawCall>& calls)
    {
        return int(std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.pen.color() == QColor(1, 2, 3); }));
    }

    // docs has to stand before tool and doc, because members are built in this order and both
    // refer to it.
    CControlDocuments docs;
    CPostilTool tool{docs};
    COvBaseDoc& doc = docs.m_baseDoc;
    canvas::RecordingDevice device{QSize(400, 300)};
};

}  // namespace

TEST_F(Render, PageWithoutViewsDrawsNothing)
{
    AddLine(0, 0, 10, 0);
    AddOpinion();
    LevelLog levels;
    doc.m_pLevels = &levels;
    doc.GetPage(1).m_nFirstLevel = -1;
    doc.GetPage(1).m_nLastLevel = 1;
    // Line, opinion and levels are in place, so the missing view alone must keep the page empty.
    doc.GetPage(1).m_nViewCount = 0;
    EXPECT_TRUE(Draw().isEmpty());
    EXPECT_TRUE(levels.log.isEmpty());
}

TEST_F(Render, LevelsBelowAndAboveTheEntitiesButNeverZero)
{
    AddOpinion();
    LevelLog levels;
    doc.m_pLevels = &levels;
    // The levels are added out of order, to show that the walk goes by level number and not by the
    // order of the objects.
    for (const int level : {3, 0, -3, 1, -1, 2, -2})
        doc.GetObject(++doc.m_nObjectCount).m_nLevel = level;
    doc.GetPage(1).m_nFirstLevel = -3;
    doc.GetPage(1).m_nLastLevel = 3;
    Draw();
    EXPECT_EQ(levels.log, QStringList({"O-3", "I-3", "O-2", "I-2", "O-1", "I-1", "O1", "I1", "O2", "I2", "O3", "I3"}));
    EXPECT_GT(OpinionCalls(device.calls()), 0) << "the opinions come over the page";
}

TEST_F(Render, DashedAndSolidLines)
{
    struct Case {
        float length;
        char type;
        QList<QLineF> segments;
    };
    // Type 7 alternates 2 drawn and 2 empty units, so length 10 gives 0-2, 4-6 and 8-10, and
    // length 1 ends inside the first dash. Codes without a pattern are drawn solid. Code 150 is
    // negative where char is signed, so it must not be used as an index as it stands.
    const Case cases[] = {
        {10, 7, {QLineF(0, 0, 2, 0), QLineF(4, 0, 6, 0), QLineF(8, 0, 10, 0)}},
        {1, 7, {QLineF(0, 0, 1, 0)}},
        {10, 99, {QLineF(0, 0, 10, 0)}},
        {10, char(150), {QLineF(0, 0, 10, 0)}},
    };
    for (const Case& c : cases) {
        doc.m_nLineCount = 0;
        AddLine(0, 0, c.length, 0, c.type);
        EXPECT_EQ(Segments(Draw()), c.segments) << int(c.type) << " " << c.length;
    }
}

TEST_F(Render, LineStylesOfTheDocument)
{
    // Two entries for code 120: 3 units drawn, 1 empty. A line of 8 shows 0-3 and 4-7, and its
    // last unit falls into the gap.
    doc.m_lineStyles.push_back({2, 120, {3, 1}});
    AddLine(0, 0, 8, 0, char(120));
    EXPECT_EQ(Segments(Draw()), (QList<QLineF>{QLineF(0, 0, 3, 0), QLineF(4, 0, 7, 0)}));
}

TEST_F(Render, ArcsAsChords)
{
    // Codes without a dash pattern draw nothing for arcs.
    AddArc(10, 0, 90, 0, 99);
    EXPECT_TRUE(Draw().isEmpty());

    doc.m_nArcCount = 0;
    // The flag overrides the end angle of 90: 36 chords of 10 degrees go round from angle 0, the
    // point (60, 50).
    AddArc(10, 0, 90, osd::COsdArc::FullCircle);
    QList<QLineF> chords = Segments(Draw());
    ASSERT_EQ(chords.size(), 36);
    EXPECT_EQ(chords.front().p1(), QPointF(60, 50));

    doc.m_nArcCount = 0;
    // The swapped ends make an arc of 270 degrees. It is still cut into 36 chords, so each spans
    // 7.5 degrees.
    AddArc(10, 0, 90, osd::COsdArc::Clockwise);
    chords = Segments(Draw());
    ASSERT_EQ(chords.size(), 36);
    EXPECT_EQ(chords.front().p1(), QPointF(50, 60)) << "swapped: from 90 round to 0";
    EXPECT_EQ(chords.back().p2(), QPointF(60, 50));

    // A first dash longer than the circle: the arc is drawn solid.
    doc.m_nArcCount = 0;
    // Scale 100 makes the radius 50 pixels, far from the size at which an arc shrinks to one
    // pixel.
    AddArc(0.5f, 0, 180, 0, 2);
    EXPECT_EQ(Segments(Draw(100)).size(), 36);
}

TEST_F(Render, TinyArcIsOnePixelInItsStoredColour)
{
    CPellionApp::m_crCurrentBackground = 0;
    osd::COsdArc& a = AddArc(0.1f, 0, 90);
    a.m_crColor = 0x000001;  // its display colour on black would be white
    const QList<DrawCall> calls = Draw();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].brush.color(), QColor(1, 0, 0));
}

TEST(NormAngle, Values)
{
    EXPECT_EQ(NormAngle(720.05), 0);
    EXPECT_NEAR(NormAngle(-90), 270, 1e-9);
    EXPECT_EQ(NormAngle(359.9995), 0);
    // The remainder would be 200 (2000000 - 5555*360), but an angle this large gives 0 instead of
    // being reduced.
    EXPECT_EQ(NormAngle(2000000), 0);
    EXPECT_NEAR(NormAngle(45), 45, 1e-9);
}

TEST_F(Render, DiameterSignAndTheBarcodeFont)
{
    AddText("φ50", "宋体", 4);
    // Scale 10 makes the text 50 pixels high. The sign is drawn from lines, and the two digits
    // come as a text call each.
    QList<DrawCall> calls = Draw(10);
    EXPECT_EQ(Count(calls, DrawCall::Kind::Text), 2);
    EXPECT_EQ(Segments(calls).size(), 13) << "the slash and twelve chords";
    QStringList texts;
    for (const DrawCall& c : calls)
        if (c.kind == DrawCall::Kind::Text)
            texts << c.text;
    EXPECT_EQ(texts, QStringList({"5", "0"}));

    // In the barcode font the sign is a character like the others: three text calls and no lines.
    doc.GetText(1).m_strFont = "Free 3 of 9 Extended";
    calls = Draw(10);
    EXPECT_EQ(Count(calls, DrawCall::Kind::Text), 3);
    EXPECT_TRUE(Segments(calls).isEmpty());
}

TEST_F(Render, ControlCharactersAreSkippedButSymbolCodesDraw)
{
    // The literal is split because "\x01A" would be read as one longer hexadecimal code.
    AddText(QString("\x01" "A") + QChar(30), "宋体", 4);
    const QList<DrawCall> calls = Draw(10);
    ASSERT_EQ(Count(calls, DrawCall::Kind::Text), 1);
    EXPECT_EQ(Segments(calls).size(), 12) << "the degree sign of code 30";
}

TEST_F(Render, FontOfHeightAndWidthOneDrawsNoText)
{
    osd::COsdText& t = AddText("A", "宋体", 4);
    t.m_nHeight100 = 100;  // 1 pixel high at scale 1
    t.m_nWidth100 = 200;   // half the width rounds to 1
    // The font cache refuses a font of 1 by 1, as the FontCache test shows, so there is nothing to
    // draw the text with.
    EXPECT_EQ(Count(Draw(), DrawCall::Kind::Text), 0);
}

TEST(FontCache, The512thFontEmptiesTheCache)
{
    // The cache is shared by the whole program, so the loop fills it from whatever earlier tests
    // left. Heights grow by 3 to stay outside the tolerance, which would otherwise return a font
    // already held.
    int height = 1000;
    while (CFontCache::UsedCount() < CFontCache::Capacity)
        ASSERT_TRUE(CFontCache::Font(height += 3, 5, 0, "宋体", true));
    // With the cache full, a new font first empties it and is then the only one in it.
    ASSERT_TRUE(CFontCache::Font(20, 5, 0, "宋体", true));
    EXPECT_EQ(CFontCache::UsedCount(), 1);
    // Off by 1 in height, 1 in width and 9 in angle, and still answered with the font of height
    // 20, so the count stays at 1.
    const auto again = CFontCache::Font(21, 6, 9, "宋体", true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->height, -20) << "matched within the tolerances";
    EXPECT_EQ(CFontCache::UsedCount(), 1);
    EXPECT_FALSE(CFontCache::Font(1, 1, 0, "宋体", true));
    EXPECT_EQ(CFontCache::Font(30, 5, 0, "黑体", true)->charSet, canvas::GB2312_CHARSET);
    EXPECT_TRUE(CFontCache::Font(30, 5, 0, "ISOCP", true)->italic);
}

TEST(TextEscapement, RotatedAndMirroredPages)
{
    EXPECT_NEAR(TextEscapement(30, 1), 30, 1e-9);
    // A factor close to zero counts as a page turned on its side: 30 + 270 = 300. A negative one
    // below adds half a turn: 30 + 180 = 210.
    EXPECT_NEAR(TextEscapement(30, 0.005f), 300, 1e-9);
    EXPECT_NEAR(TextEscapement(30, -1), 210, 1e-9);
}

TEST_F(Render, FrameRectangleAndItsDiagonals)
{
    device.clear();
    {
        QPainter painter(&device);
        canvas::DeviceContext dc(painter);
        // A width of 0.05 is too small for a frame and draws nothing. The next one gives four
        // sides and two diagonals.
        doc.DrawFrameRect(dc, 10, 10, 10.05f, 50, 255);
        EXPECT_TRUE(device.calls().isEmpty());
        doc.DrawFrameRect(dc, 10, 10, 30, 50, 255);
    }
    EXPECT_EQ(Segments(device.calls()).size(), 6);
    EXPECT_EQ(device.calls()[0].pen.color(), QColor(255, 0, 0));
}

TEST_F(Render, StopRequestEndsThePageBeforeTheNextEntity)
{
    AddLine(0, 0, 10, 0);
    AddOpinion();
    // The request is set before drawing starts, so neither the line nor the opinion may appear.
    docs.m_bStopDrawing = true;
    EXPECT_TRUE(Draw().isEmpty());
}

TEST_F(Render, FramesHideWithTheShowFrameSwitch)
{
    // The frame mark ties this line to the switch: it is drawn at first and gone once m_bShowFrame
    // is off.
    AddLine(0, 0, 10, 0).m_nFrameMark = osd::FrameInner;
    EXPECT_EQ(Segments(Draw()).size(), 1);
    docs.m_bShowFrame = false;
    EXPECT_TRUE(Segments(Draw()).isEmpty());
}

TEST_F(Render, MissingTextPluginIsToldOnceAndTextsUseFonts)
{
    // Takes the place of the real message box and keeps the texts asked; the scope object limits
    // this to the test.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    docs.m_nDocKind = osd::KindDrawing;
    doc.m_strDrawingType = "DWG";
    AddText("AB", "宋体", 4);
    EXPECT_EQ(Count(Draw(), DrawCall::Kind::Text), 2);
    // The second drawing must not ask again: one prompt for both.
    Draw();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Pellion控件不能加载Glyvent.so，可能是dll文件不存在，或者缺少相关文件。");
    EXPECT_EQ(docs.m_strLastError, prompts.asked[0].text);
    EXPECT_FALSE(CGlyvent::Usable());
}

TEST(Glyvent, Callbacks)
{
    // Reads as X = 2x + 10 and Y = -2y + 300. TransformPoint rounds to whole units, while
    // InversePoint works on the exact values: (12.4 - 10)/2 = 1.2 and (300 - 293.4)/2 = 3.3.
    const double m[11] = {2, 0, 10, 0, -2, 300};
    double X = 0, Y = 0, x = 0, y = 0;
    CGlyvent::TransformPoint(1.2, 3.3, &X, &Y, m, 11);
    EXPECT_EQ(X, 12);  // 12.4 rounds to 12
    EXPECT_EQ(Y, 293);  // 293.4
    CGlyvent::InversePoint(&x, &y, 12.4, 293.4, m, 11);
    EXPECT_NEAR(x, 1.2, 1e-9);
    EXPECT_NEAR(y, 3.3, 1e-9);
}

TEST_F(ControlTest, ShowDimensionDrawsOverTheViewsPicture)
{
    const QString path = Fixture("dim.osd", osdtest::osdText({"[总体信息]", "图纸类型=OVG3X", "源版本号=1", "尺寸数目=1",
                                                              "[页信息]", "P1,0,0,100,100#0,0,1,1,"}));
    Show();
    ASSERT_EQ(Call(38, {path, ""}).toInt(), 1);
    COvBaseDoc& doc = control->Documents().m_baseDoc;
    ASSERT_EQ(control->Documents().m_nDocKind, osd::KindDrawing);
    // The text is added after opening and linked both ways: it carries the dimension's number, and
    // the dimension lists it as a member.
    osd::COsdText& t = doc.GetText(++doc.m_nTextCount);
    t.m_nView = 1;
    t.m_nDimension = 1;
    doc.m_nDimensionCount = 1;
    doc.GetDimension(1).m_members = {{osd::KindText, doc.m_nTextCount}};
    // The last argument switches the highlight on or off. On draws one overlay and remembers
    // dimension 1; off sets the remembered number back to -1.
    Call(12, {1, 0xFF, short(0), true});
    EXPECT_EQ(frame->view.overlays, 1);
    EXPECT_EQ(doc.m_nHighlightDim, 1);
    Call(12, {1, 0xFF, short(0), false});
    EXPECT_EQ(doc.m_nHighlightDim, -1);
}
