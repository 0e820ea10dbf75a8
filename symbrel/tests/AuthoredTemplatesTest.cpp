// The template library as delivered: every authored template loads, runs and draws something that the
// symbol object can scale.
#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RecordingDevice.h"
#include "symbrel/LibraryCodec.h"
#include "symbrel/TemplateLibrary.h"
#include "TemplateFixture.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

symbrel::TemplateLibrary& authored()
{
    static std::unique_ptr<symbrel::TemplateLibrary> library = [] {
        QFile f(testkit::sourceDir() + "/symbrel/templates/Ov0ff32.txt");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return fixture::loadSource(QString::fromUtf8(f.readAll()));
    }();
    return *library;
}

CSymbolTemplate& byId(int id)
{
    return fixture::templateById(authored(), id);
}

void bind(CSymbolTemplate& t, const QStringList& params)
{
    for (int i = 0; i < params.size(); ++i)
        t.BindTemplateParam(i + 1, params[i]);
    ASSERT_EQ(t.RunTemplate(), 1);
}

}  // namespace

TEST(AuthoredTemplates, EveryChooserIdHasATemplateThatDraws)
{
    std::set<int> expected;
    for (const auto& [first, last] : {std::pair{101, 106}, {201, 204}, {301, 306}, {401, 401}, {501, 515},
                                      {601, 601}, {701, 701}, {801, 801}, {901, 912}, {1001, 1001}, {1101, 1126}, {1201, 1209}})
        for (int id = first; id <= last; ++id)
            expected.insert(id);
    symbrel::TemplateLibrary& lib = authored();
    std::set<int> found;
    for (int i = 1; i <= lib.templateCount(); ++i) {
        CSymbolTemplate& t = lib.GetTemplateAt(i);
        found.insert(t.m_nId);
        ASSERT_EQ(t.RunTemplate(), 1) << t.m_nId;
        EXPECT_EQ(t.m_fMinX, 0) << t.m_nId;
        EXPECT_EQ(t.m_fMinY, 0) << t.m_nId;
        EXPECT_GT(t.m_fMaxX, 1) << t.m_nId;
        EXPECT_GT(t.m_fMaxY, 1) << t.m_nId;
        EXPECT_LT(t.m_fMaxX, 200) << t.m_nId;
        EXPECT_GT(t.m_linePrimitives.count + t.m_arcPrimitives.count + t.m_textPrimitives.count, 0) << t.m_nId;
    }
    EXPECT_EQ(found, expected);
}

TEST(AuthoredTemplates, ToleranceFrameGrowsWithItsTextsAndDatums)
{
    CSymbolTemplate& t = byId(303);
    bind(t, {"8", "0.02M", "A", "B-C"});
    EXPECT_EQ(t.m_graphElements.at(1).number, 8);
    EXPECT_EQ(t.m_textElements.at(2).text, "0.02 M ");
    EXPECT_EQ(t.m_circleElements.count, 1);  // round the M
    // Compartment edges are lines 5, 6 and 7: one datum letter gets a square compartment.
    EXPECT_FLOAT_EQ(t.m_lineElements.at(6).bx - t.m_lineElements.at(5).bx, 9);
    const float wide = t.m_fMaxX;
    bind(t, {"8", "0.02M", "A", "B-C-D"});
    EXPECT_NEAR(t.m_fMaxX - wide, 2 * 0.6f * 5, 0.01);  // two characters more
}

TEST(AuthoredTemplates, FreeStateValuesAreCentredOnEachOther)
{
    CSymbolTemplate& t = byId(306);
    bind(t, {"2", "+0.02", "-0.1"});
    const BoxF& up = t.m_textElements.at(1).laidOut;
    const BoxF& down = t.m_textElements.at(2).laidOut;
    EXPECT_NEAR((up.bx + up.ex) / 2, (down.bx + down.ex) / 2, 1e-4);
}

TEST(AuthoredTemplates, RoughnessValueLineFollowsTheText)
{
    CSymbolTemplate& t = byId(102);
    bind(t, {"3.2"});
    EXPECT_FLOAT_EQ(t.m_lineElements.at(4).ex, 30 - 6);  // at least 30, before the move to the origin by 6
    bind(t, {"Ra 12.5 max 25"});
    EXPECT_FLOAT_EQ(t.m_lineElements.at(4).ex, t.m_textElements.at(1).laidOut.ex + 1);
}

TEST(AuthoredTemplates, WeldSeamNumbersAreWrittenGlyphByGlyph)
{
    CSymbolTemplate& t = byId(1001);
    bind(t, {"A12"});
    EXPECT_EQ(t.m_textPrimitives.count, 3);
    EXPECT_EQ(t.m_textPrimitives.at(1).m_strFace, "黑体");
}

namespace {

// The box of what a laid-out template draws: lines (the invisible corner marks among them), arcs walked
// along their sweep, fills and glyphs.
struct Ink {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    void add(float x, float y)
    {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
};

Ink drawnInk(CSymbolTemplate& t)
{
    Ink ink;
    for (int i = 1; i <= t.m_linePrimitives.count; ++i) {
        const CSymbolLine& p = t.m_linePrimitives.at(i);
        ink.add(p.m_fStartX, p.m_fStartY);
        ink.add(p.m_fEndX, p.m_fEndY);
    }
    for (int i = 1; i <= t.m_arcPrimitives.count; ++i) {
        const CSymbolArc& p = t.m_arcPrimitives.at(i);
        if (p.m_nFlags == 0xFFF0)
            continue;
        float s = p.m_fStartAngle, e = p.m_fEndAngle;
        if (p.m_nFlags & 0x100)
            std::swap(s, e);
        if (p.m_nFlags & 0x400)
            s = 0, e = 360;
        while (e <= s)
            e += 360;
        for (int k = 0; k <= 360; ++k) {
            const double a = (s + (e - s) * k / 360.0) * 3.14159265358979 / 180;
            ink.add(float(p.m_fCentreX + p.m_fRadius * std::cos(a)), float(p.m_fCentreY - p.m_fRadius * std::sin(a)));
        }
    }
    for (int i = 1; i <= t.m_fillPrimitives.count; ++i)
        for (const SymbolPointF& pt : t.m_fillPrimitives.at(i).m_points)
            ink.add(pt.x, pt.y);
    float x0, y0, x1, y1;
    if (t.GetGlyphExtents(x0, y0, x1, y1)) {
        ink.add(x0, y0);
        ink.add(x1, y1);
    }
    return ink;
}

// The extents hold everything drawn, and every side of them is reached by ink, a text box or the circle
// of an arc.
void expectExtentsFitInk(CSymbolTemplate& t)
{
    constexpr float kSlack = 1;
    const Ink ink = drawnInk(t);
    Ink reached = ink;
    for (int i = 1; i <= t.m_textElements.count; ++i) {
        const BoxF& b = t.m_textElements.at(i).laidOut;
        reached.add(b.bx, b.by);
        reached.add(b.ex, b.ey);
    }
    // An arc may keep room for its whole circle.
    for (int i = 1; i <= t.m_arcPrimitives.count; ++i) {
        const CSymbolArc& p = t.m_arcPrimitives.at(i);
        if (p.m_nFlags != 0xFFF0) {
            reached.add(p.m_fCentreX - p.m_fRadius, p.m_fCentreY - p.m_fRadius);
            reached.add(p.m_fCentreX + p.m_fRadius, p.m_fCentreY + p.m_fRadius);
        }
    }
    EXPECT_GE(ink.minX, t.m_fMinX - kSlack);
    EXPECT_GE(ink.minY, t.m_fMinY - kSlack);
    EXPECT_LE(ink.maxX, t.m_fMaxX + kSlack);
    EXPECT_LE(ink.maxY, t.m_fMaxY + kSlack);
    EXPECT_LE(reached.minX, t.m_fMinX + kSlack);
    EXPECT_LE(reached.minY, t.m_fMinY + kSlack);
    EXPECT_GE(reached.maxX, t.m_fMaxX - kSlack);
    EXPECT_GE(reached.maxY, t.m_fMaxY - kSlack);
}

}  // namespace

// Through the symbol object as a host uses it (the packed library; laid out, collected, drawn, collected),
// twice: a symbol's layout never depends on the layouts before it.
CSymbolTemplate* hostLayout(int id)
{
    COvSymbolObject o;
    if (o.SetTemplateParam1(fixture::info(id, {})) != 1 || o.MakeOutData(0, 0, 100, 0) != 1)
        return nullptr;
    canvas::RecordingDevice device(QSize(500, 500));
    QPainter painter(&device);
    canvas::DeviceContext dc(painter);
    if (o.Draw(&dc, 10, 10, 100, 0) != 1 || o.MakeOutData(10, 10, 100, 90) != 1)
        return nullptr;
    return symbrel::templateLibrary().currentTemplate();
}

TEST(AuthoredTemplates, EveryTemplateFillsItsExtents)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    symbrel::TemplateLibrary& lib = authored();
    for (int i = 1; i <= lib.templateCount(); ++i) {
        const int id = lib.GetTemplateAt(i).m_nId;
        SCOPED_TRACE(id);
        CSymbolTemplate* t = hostLayout(id);
        ASSERT_TRUE(t && t->m_nId == id);
        const std::array<float, 4> first{t->m_fMinX, t->m_fMinY, t->m_fMaxX, t->m_fMaxY};
        t = hostLayout(id);
        ASSERT_TRUE(t && t->m_nId == id);
        EXPECT_EQ((std::array<float, 4>{t->m_fMinX, t->m_fMinY, t->m_fMaxX, t->m_fMaxY}), first);
        expectExtentsFitInk(*t);
    }
}

// A text longer than its box is squeezed into it: the fraction's glyphs, laid out and as the host collects
// them, end where its bar does.
TEST(AuthoredTemplates, ALineWiderThanItsBoxIsSqueezedIntoIt)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    for (const QString& denominator : {QString(40, QChar(0x57FA)), QString(60, u'8'), QStringLiteral("g6")}) {
        SCOPED_TRACE(denominator.size());
        COvSymbolObject o;
        ASSERT_EQ(o.SetTemplateParam1(fixture::info(701, {"H7", denominator})), 1);
        ASSERT_EQ(o.MakeOutDataFloat(0, 0, 100, 0), 1);
        CSymbolTemplate& t = *symbrel::templateLibrary().currentTemplate();
        expectExtentsFitInk(t);
        float barEnd = 0;
        for (int n = 1; n <= o.GetLineCount(); ++n) {
            SYMBOL_LINE line;
            o.GetLineItem(n, line);
            barEnd = std::max({barEnd, line.x1, line.x2});
        }
        ASSERT_GT(o.GetWordCount(), 1);
        SYMBOL_WORD last, before;
        o.GetWordItem(o.GetWordCount(), last);
        o.GetWordItem(o.GetWordCount() - 1, before);
        // A glyph is drawn no wider than the step from one glyph to the next.
        EXPECT_LE(last.x + (last.x - before.x), barEnd + 0.5f) << "the last glyph ends by the bar's end";
    }
}
