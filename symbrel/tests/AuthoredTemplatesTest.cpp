// The template library as delivered: every authored template loads, runs and draws something that the
// symbol object can scale.
#include "symbrel/LibraryCodec.h"
#include "symbrel/TemplateLibrary.h"
#include "TemplateFixture.h"

#include <QFile>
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
