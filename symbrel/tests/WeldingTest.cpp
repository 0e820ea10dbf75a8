// The welding symbol: its glyph library, the stroke routines, the item preparations and the layout of
// template 801 in the library delivered beside the module.
#include "symbrel/GbkText.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/WeldGlyphs.h"
#include "symbrel/WeldingDriver.h"
#include "symbrel/WorkTable.h"
#include "TemplateFixture.h"

#include "platform/canvas/DeviceContext.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr float kU = 1.2f * 1.0f * 0.85f;  // text unit at size factor 1

// A glyph source of 40 glyphs, the given ones drawn, the others empty.
QByteArray glyphSource(const std::map<int, QByteArray>& drawn)
{
    QByteArray source;
    for (int k = 1; k <= symbrel::WeldGlyphCount; ++k)
        source += "glyph " + QByteArray::number(k) + " test\n" + (drawn.count(k) ? drawn.at(k) + '\n' : "");
    return source;
}

QString writeGlyphs(const QByteArray& bytes, const QString& name)
{
    const QString path = testkit::sandboxDir() + "/" + name;
    testkit::writeFile(path, bytes);
    return path;
}

symbrel::WeldGlyphLibrary openGlyphs(const QByteArray& bytes)
{
    symbrel::WeldGlyphLibrary lib;
    EXPECT_TRUE(lib.open(writeGlyphs(bytes, "glyphs.lib")));
    return lib;
}

QByteArray packed(const QByteArray& source)
{
    QString error;
    const auto bytes = symbrel::packWeldGlyphs(source, &error);
    EXPECT_TRUE(bytes.has_value()) << error.toStdString();
    return bytes.value_or(QByteArray());
}

double length(const CSymbolLine& l)
{
    return std::hypot(l.m_fEndX - l.m_fStartX, l.m_fEndY - l.m_fStartY);
}

}  // namespace

TEST(WeldGlyphLibrary, ReadsRecordsAsTheCStreamsWouldAndRefusesWhatLiesOutside)
{
    const QByteArray bytes = packed(glyphSource({{1, "l,1,2,3,4\nc,10,10,5\na,0,0,10,10,0,0,10"}}));
    symbrel::WeldGlyphLibrary lib = openGlyphs(bytes);
    const auto strokes = lib.strokesAt(lib.offset(1));
    ASSERT_TRUE(strokes.has_value());
    ASSERT_EQ(strokes->size(), 3);
    EXPECT_EQ((*strokes)[0].kind, 'l');
    EXPECT_EQ((*strokes)[0].v[3], 4);
    EXPECT_EQ((*strokes)[2].v[6], 10);
    EXPECT_EQ(lib.strokesAt(lib.offset(2))->size(), 0);

    // Glyph numbers outside 1..40 and offsets whose margin reaches the end are missing.
    EXPECT_EQ(lib.offset(0), -1);
    EXPECT_EQ(lib.offset(41), -1);
    EXPECT_FALSE(lib.strokesAt(-1).has_value());
    EXPECT_FALSE(lib.strokesAt(bytes.size() - 129).has_value());
    EXPECT_TRUE(lib.strokesAt(bytes.size() - 130).has_value());

    // Hand-written glyph areas: an unknown letter is a record of its own, a count beyond the records
    // stops at the end of the file, an unreadable count line adds nothing, a bad record adds nothing.
    // Hand-written glyph areas at offset 0: an unknown letter is a record of its own, a count beyond the
    // records stops at the end of the file, an unreadable count line gives no record, and a record that
    // does not read adds nothing (what is left of it is read as records).
    struct Case {
        QByteArray area;
        int strokes;
    } cases[] = {
        {"1,3\nxl,1,2,3,4\nc,1,1,1\n", 2},
        {"1,99999999\nl,1,2,3,4\n", 1},
        {"one,1\nl,1,2,3,4\n", 0},
        {"1,2\nl,1,2\nc,5,5,5\n", 0},
    };
    for (const Case& c : cases) {
        symbrel::WeldGlyphLibrary one = openGlyphs("0,\n" + QByteArray(150, ' ') + c.area + QByteArray(140, ' '));
        const auto read = one.strokesAt(0);
        ASSERT_TRUE(read.has_value()) << c.area.constData();
        EXPECT_EQ(read->size(), c.strokes) << c.area.constData();
    }
    const QByteArray header = "a,b,";  // two offsets, then the header stops reading
    symbrel::WeldGlyphLibrary partial = openGlyphs(header + "\n" + QByteArray(400, ' '));
    EXPECT_EQ(partial.offset(1), 0xa);
    EXPECT_EQ(partial.offset(2), 0xb);
    EXPECT_EQ(partial.offset(3), -1);
}

TEST(WeldGlyphLibrary, PackerRefusesSourcesThatWouldMakeABrokenLibrary)
{
    for (const QByteArray& source : {glyphSource({}).replace("glyph 40 test\n", ""),
                                     glyphSource({{1, "l,1,2,3"}}), glyphSource({{1, "q,1"}}),
                                     "l,1,2,3,4\n" + glyphSource({}), glyphSource({}) + "glyph 41 x\n",
                                     glyphSource({}) + "glyph 4 again\n"}) {
        QString error;
        EXPECT_FALSE(symbrel::packWeldGlyphs(source, &error).has_value()) << source.left(60).constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(WeldingStrokes, GlyphRecordsArePlacedScaledAndMirrored)
{
    symbrel::WeldGlyphLibrary lib = openGlyphs(packed(glyphSource({{1, "c,10,10,5"}, {2, "a,0,0,10,10,0,0,10"}})));
    CSymbolTemplate t;
    t.m_weld.sizeFactor = 1;
    t.m_weld.lineWidthFactor = 1;
    ASSERT_EQ(t.ReadWeldGlyph(lib, lib.offset(1), 100, 100, 0, 1), 1);
    ASSERT_EQ(t.ReadWeldGlyph(lib, lib.offset(1), 100, 100, 1, 1), 1);
    ASSERT_EQ(t.m_arcPrimitives.count, 2);
    const CSymbolArc& below = t.m_arcPrimitives.at(1);
    EXPECT_FLOAT_EQ(below.m_fCentreX, 101);
    EXPECT_FLOAT_EQ(below.m_fCentreY, 99);
    EXPECT_FLOAT_EQ(below.m_fRadius, 0.5f);
    EXPECT_EQ(below.m_nFlags, 0x400u);
    EXPECT_EQ(below.m_nWidth, 187);
    EXPECT_EQ(below.m_nMarker, 1);
    EXPECT_FLOAT_EQ(t.m_arcPrimitives.at(2).m_fCentreY, 101);

    // A quarter arc from +x to +y; mirrored, it runs from -y to +x on the screen.
    ASSERT_EQ(t.ReadWeldGlyph(lib, lib.offset(2), 0, 0, 0, 1), 1);
    ASSERT_EQ(t.ReadWeldGlyph(lib, lib.offset(2), 0, 0, 1, 1), 1);
    EXPECT_NEAR(t.m_arcPrimitives.at(3).m_fStartAngle, 0, 1e-4);
    EXPECT_NEAR(t.m_arcPrimitives.at(3).m_fEndAngle, 90, 1e-4);
    EXPECT_NEAR(t.m_arcPrimitives.at(4).m_fStartAngle, -90, 1e-4);
    EXPECT_NEAR(t.m_arcPrimitives.at(4).m_fEndAngle, 0, 1e-4);

    EXPECT_EQ(t.ReadWeldGlyph(lib, lib.offset(41), 0, 0, 0, 1), 0);
    EXPECT_EQ(t.m_arcPrimitives.count, 4);
}

TEST(WeldingStrokes, EndMarksFollowTheMarkStyleAndTheLineLength)
{
    struct Case {
        int style;  // the mark-style word
        float x2;   // line from (0, 0) to (x2, 0)
        int marks;
        int lines, arcs;
    } cases[] = {
        {0x1B3, 5, 3, 0, 0},           // both ends on a line shorter than 10: nothing
        {0x1B3, 5, 2, 2, 0},           // end arrow: two strokes
        {0x1B3, 20, 1, 5, 0},          // start arrow: four strokes and the closing one
        {0x1B3 | 0x1000, 20, 2, 1, 0}, // end tick
        {0x1B3 | 0x2000, 20, 2, 0, 1}, // end dot
        {0x1B3 | 0x3000, 20, 2, 0, 0}, // end mark none
        {0x1B3 | 0x0800, 20, 1, 0, 1}, // start dot
        {0x1B3, 0.001f, 2, 0, 0},      // no direction
        {0x1B3, 5, 7, 7, 0},           // reversed: the length rule does not apply
    };
    for (const Case& c : cases) {
        CSymbolTemplate t;
        t.m_weld.markStyle = c.style;
        EXPECT_EQ(t.AddMarkedLine(0, 0, c.x2, 0, c.marks, 3), 0);
        EXPECT_EQ(t.m_linePrimitives.count, c.lines) << c.style << " " << c.x2 << " " << c.marks;
        EXPECT_EQ(t.m_arcPrimitives.count, c.arcs) << c.style << " " << c.x2 << " " << c.marks;
    }

    CSymbolTemplate end;
    end.m_weld.markStyle = 0x1B3;
    end.AddMarkedLine(0, 0, 5, 0, 2, 3);
    for (int i = 1; i <= 2; ++i) {
        const CSymbolLine& l = end.m_linePrimitives.at(i);
        EXPECT_NEAR(length(l), 4, 1e-5);
        EXPECT_FLOAT_EQ(l.m_fEndX, 5);
        EXPECT_NEAR(std::fabs(std::atan2(l.m_fEndY - l.m_fStartY, l.m_fEndX - l.m_fStartX)), 0.12, 1e-5);
        EXPECT_EQ(l.m_nColour, 3);
        EXPECT_EQ(l.m_nLineStyle, 1);
    }

    CSymbolTemplate start;
    start.m_weld.markStyle = 0x1B3;
    start.AddMarkedLine(0, 0, 20, 0, 1, 3);
    std::vector<double> angles;
    for (int i = 1; i <= 4; ++i) {
        const CSymbolLine& l = start.m_linePrimitives.at(i);
        EXPECT_NEAR(length(l), 6, 1e-4);
        EXPECT_NEAR(l.m_fEndX, 0, 1e-6);
        angles.push_back(std::atan2(l.m_fStartY, l.m_fStartX));
    }
    std::sort(angles.begin(), angles.end());
    const std::vector<double> expected{-0.12, -0.06, 0.06, 0.12};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(angles[i], expected[i], 1e-5);
    const CSymbolLine& closing = start.m_linePrimitives.at(5);
    EXPECT_NEAR(closing.m_fStartX, 6 * std::cos(0.12), 1e-4);
    EXPECT_NEAR(std::fabs(closing.m_fEndY - closing.m_fStartY), 12 * std::sin(0.12), 1e-4);
}

TEST(WeldingStrokes, BlankWeldingSymbolDrawsThinStrokes)
{
    CSymbolTemplate t;
    t.m_nId = 801;
    t.m_bEmptyWelding = 1;
    t.AddLinePrimitive(0, 0, 1, 0, 1, 0, 187);
    t.AddLinePrimitive(0, 0, 1, 0, 1, 2, 0);
    EXPECT_EQ(t.m_linePrimitives.at(1).m_nWidth, 62);
    EXPECT_EQ(t.m_linePrimitives.at(1).m_nLineStyle, 1);
    EXPECT_EQ(t.m_linePrimitives.at(2).m_nWidth, 43);
    EXPECT_EQ(t.m_linePrimitives.at(2).m_nLineStyle, 2);
    t.m_nId = 301;
    t.AddLinePrimitive(0, 0, 1, 0, 1, 0, 187);
    EXPECT_EQ(t.m_linePrimitives.at(3).m_nWidth, 187);
}

TEST(WeldingItems, ItemPointAndLetterFollowTheItemMode)
{
    CSymbolTemplate t;
    symbrel::WeldingWork& w = t.m_weld;
    for (const float d : {7.0f, 3.0f, 4.0f})
        w.dimensions.append() = d;
    w.items.count = 1;
    WELD_ITEM& item = w.items.at(1);
    item.m_nMode = 0x4002;
    item.m_nFirstDimension = 1;
    item.m_nMarkStyle = 0x1B3;
    item.m_cCode = '(';
    w.secondPoint = {5, 5};
    EXPECT_EQ(t.PrepareWeldItemPoint(1), 'y');
    EXPECT_FLOAT_EQ(w.referencePoint.y, 7);
    EXPECT_FLOAT_EQ(w.secondPoint.x, 0);
    EXPECT_FLOAT_EQ(w.itemPoint.x, 3);
    EXPECT_FLOAT_EQ(w.itemPoint.y, 4);
    EXPECT_EQ(w.markStyle, 0x1B3);
    EXPECT_EQ(w.itemType, '(');

    struct Case {
        std::vector<uint8_t> codes;
        char result, letter;
    } cases[] = {{{3, 9}, 'y', 'B'}, {{3, 4, 5}, 'n', 0}, {{8}, 'y', 'X'}, {{2}, 'y', 'E'}, {{14}, 'y', 'S'}};
    for (const Case& c : cases) {
        CSymbolTemplate one;
        symbrel::WeldingWork& m = one.m_weld;
        for (const uint8_t code : c.codes)
            m.codeRecords.append() = {code, 0};
        m.dimensions.append() = 2;
        m.dimensions.append() = 6;
        m.items.count = 1;
        m.items.at(1).m_nMode = 1;
        m.items.at(1).m_nFirstCodeRecord = 1;
        m.items.at(1).m_nFirstDimension = 1;
        m.secondPoint = {5, 5};
        EXPECT_EQ(one.PrepareWeldItemPoint(1), c.result);
        EXPECT_EQ(m.itemLetter, c.letter);
        const float second = c.letter == 'X' ? 5 : 0;
        if (c.result == 'y') {
            EXPECT_FLOAT_EQ(m.secondPoint.x, second);
            EXPECT_FLOAT_EQ(m.itemPoint.x, 2 + second);
            EXPECT_FLOAT_EQ(m.itemPoint.y, 6 + second);
        } else {
            EXPECT_FLOAT_EQ(m.secondPoint.x, 5);
        }
    }

    // An item's records end where the next item's begin.
    CSymbolTemplate two;
    for (const uint8_t code : {3, 9})
        two.m_weld.codeRecords.append() = {code, 0};
    two.m_weld.items.count = 2;
    two.m_weld.items.at(1).m_nMode = two.m_weld.items.at(2).m_nMode = 1;
    two.m_weld.items.at(1).m_nFirstCodeRecord = 1;
    two.m_weld.items.at(2).m_nFirstCodeRecord = 2;
    EXPECT_EQ(two.PrepareWeldItemPoint(1), 'n');
    EXPECT_EQ(two.PrepareWeldItemPoint(2), 'y');
}

TEST(WeldingItems, CodeCharactersSplitBackIntoTheWorkTable)
{
    CSymbolTemplate t;
    symbrel::WeldingWork& w = t.m_weld;
    for (const int c : {1, int('A'), int('B'), 4, int('C')})
        w.codeChars.append() = uint8_t(c);
    w.items.count = 1;
    w.items.at(1).m_nFirstCodeChar = 1;
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    table.setText(7, u"stale");
    t.SplitWeldItemTexts(1);
    EXPECT_EQ(table.bytes[1], "AB");
    EXPECT_EQ(table.length[1], 1);
    EXPECT_EQ(table.bytes[4], "C");
    EXPECT_EQ(table.length[4], 0);
    for (const int e : {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(table.length[size_t(e)], -1) << e;

    // Entry numbers above 13 end the filling; an entry named twice is filled no further than its 59 bytes.
    CSymbolTemplate over;
    over.m_weld.items.count = 1;
    over.m_weld.items.at(1).m_nFirstCodeChar = 1;
    for (int round = 0; round < 2; ++round) {
        over.m_weld.codeChars.append() = 2;
        for (int i = 0; i < 50; ++i)
            over.m_weld.codeChars.append() = 'x';
    }
    over.m_weld.codeChars.append() = 14;
    over.m_weld.codeChars.append() = 'y';
    over.SplitWeldItemTexts(1);
    EXPECT_EQ(table.bytes[2], QByteArray(59, 'x'));
    EXPECT_EQ(table.length[2], 58);

    // Items of type 7 and 8 keep the table.
    over.m_weld.items.at(1).m_cCode = 7;
    table.setText(3, u"kept");
    over.SplitWeldItemTexts(1);
    EXPECT_EQ(table.bytes[3], "kept");
}

TEST(WeldingItems, TextReservesAndSmallTextTests)
{
    CSymbolTemplate t;
    t.m_weld.sizeFactor = 2.5f;
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    for (int e = 0; e < symbrel::SymbolWorkTable::Entries; ++e)
        table.clear(e);
    EXPECT_FLOAT_EQ(t.WeldTextReserve(0), 0);
    EXPECT_FLOAT_EQ(t.WeldTextReserve(1), 0);
    table.setText(4, u"ABCDE");
    table.setText(2, u"AB");
    table.setText(7, u"ABC");
    EXPECT_NEAR(t.WeldTextReserve(0), 38.25, 1e-4);
    EXPECT_FLOAT_EQ(t.WeldTextReserve(5), 0);
    table.setText(9, u"AB");
    EXPECT_NEAR(t.WeldTextReserve(1), 3 * 2 * 2.55, 1e-4);
    table.setBytes(0, "\x80\x80\x80\x80\x90");  // byte 4 has bit 0x10
    EXPECT_NEAR(t.WeldTextReserve(1), 9 * 2.55, 1e-4);

    struct Case {
        uint8_t byte;
        int small;
    } cases[] = {{0x93, 1}, {0x97, 1}, {0x92, 0}, {0x98, 0}, {0x9C, 0}, {0x9F, 0}, {0x23, 1}};
    for (const Case& c : cases) {
        table.setBytes(0, QByteArray("\x80\x80") + char(c.byte) + char(c.byte));
        EXPECT_EQ(t.UsesSmallTextSide1(), c.small) << int(c.byte);
        EXPECT_EQ(t.UsesSmallTextSide2(), c.small) << int(c.byte);
    }
}

TEST(WeldingItems, ArrowLeaderReachesTheSymbolsHeightAndMovesItToTheOrigin)
{
    CSymbolTemplate t;
    t.m_weld.markStyle = 0x1B3;
    t.m_weld.lineWidthFactor = 1;
    t.AddLinePrimitive(10, 6, 30, 11, 1, 1, 125);  // reaches from y - 4 to y + 1
    t.AddWeldArrow(10, 10, 1, 11);
    ASSERT_EQ(t.m_linePrimitives.count, 7);  // the symbol, five arrow strokes, the leader
    const CSymbolLine& leader = t.m_linePrimitives.at(7);
    // Before the move the leader ran from (6, 14) to (10, 10); the minimum corner (6, 6) is now 0.
    EXPECT_FLOAT_EQ(leader.m_fStartX, 0);
    EXPECT_FLOAT_EQ(leader.m_fStartY, 8);
    EXPECT_FLOAT_EQ(leader.m_fEndX, 4);
    EXPECT_FLOAT_EQ(leader.m_fEndY, 4);
    EXPECT_EQ(leader.m_nWidth, 125);
    EXPECT_FLOAT_EQ(t.m_fMinX, 0);
    EXPECT_FLOAT_EQ(t.m_fMinY, 0);
    EXPECT_FLOAT_EQ(t.m_fMaxX, 24);
    EXPECT_FLOAT_EQ(t.m_fMaxY, 8);
}

namespace {

// Template 801 of the module's library, run with a code and the texts of entries 1..11; every glyph the
// layout reads is recorded by its number.
class WeldingLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AttachSymbrelModule(), 1);
        ASSERT_TRUE(symbrel::templateLibrary().weldingTemplatePresent());
        m_delivered = symbrel::weldGlyphLibraryPath();
        useGlyphs(m_delivered);
        symbrel::setWeldGlyphObserver([this](const symbrel::WeldGlyphCall& c) {
            int k = 0;
            for (int n = 1; n <= symbrel::WeldGlyphCount && !k; ++n)
                k = m_glyphs.offset(n) == c.offset ? n : 0;
            m_calls.push_back({k, c.x, c.y, c.orientation, weld().m_linePrimitives.count});
        });
    }
    void TearDown() override
    {
        symbrel::setWeldGlyphObserver({});
        symbrel::setWeldGlyphLibraryPath({});
    }

    void useGlyphs(const QString& path)
    {
        symbrel::setWeldGlyphLibraryPath(path);
        ASSERT_TRUE(m_glyphs.open(path));
    }

    // The delivered glyph library with glyph k's offset moved to the end of the file.
    QString withoutGlyph(int k)
    {
        QByteArray bytes = testkit::readFile(m_delivered);
        const QByteArray end = QByteArray::number(bytes.size(), 16).rightJustified(6, '0');
        bytes.replace((k - 1) * 7, 6, end);
        return writeGlyphs(bytes, QString("without-%1.lib").arg(k));
    }

    int run(const QByteArray& code, const std::map<int, QString>& texts = {})
    {
        m_calls.clear();
        CSymbolTemplate& t = weld();
        t.m_bEmptyWelding = 0;
        t.BindTemplateParam(1, QString::fromLatin1(code));
        for (int e = 1; e <= 11; ++e)
            t.BindTemplateParam(e + 1, texts.count(e) ? texts.at(e) : QString());
        return t.RunTemplate();
    }

    static CSymbolTemplate& weld() { return fixture::templateById(symbrel::templateLibrary(), 801); }

    // The reference line (horizontal, the line-width factor's width) and the identification line.
    static const CSymbolLine* line(int style)
    {
        CSymbolTemplate& t = weld();
        for (int i = 1; i <= t.m_linePrimitives.count; ++i) {
            const CSymbolLine& l = t.m_linePrimitives.at(i);
            if (l.m_fStartY == l.m_fEndY && l.m_nLineStyle == style && l.m_nWidth == (style == 1 ? 125 : 187))
                return &l;
        }
        return nullptr;
    }

    struct Call {
        int glyph;
        float x, y;
        int orientation;
        int linesBefore;  // the template's line primitives when the glyph was read
    };

    // The lines the layout made of a glyph call's strokes.
    std::vector<CSymbolLine> glyphLines(const Call& c) const
    {
        const auto strokes = m_glyphs.strokesAt(m_glyphs.offset(c.glyph));
        std::vector<CSymbolLine> lines;
        for (qsizetype i = 1; strokes && i <= strokes->size(); ++i)
            lines.push_back(weld().m_linePrimitives.at(c.linesBefore + int(i)));
        return lines;
    }
    std::vector<Call> m_calls;
    symbrel::WeldGlyphLibrary m_glyphs;
    QString m_delivered;
};

QByteArray code(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (const int v : bytes)
        b.append(char(v));
    return b;
}

}  // namespace

TEST_F(WeldingLayout, OneWeldSymbolOnTheArrowSide)
{
    ASSERT_EQ(run(code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0})), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].glyph, 3);
    EXPECT_NEAR(m_calls[0].x, 10 + 9 * kU, 1e-4);
    EXPECT_FLOAT_EQ(m_calls[0].y, 10);
    EXPECT_EQ(m_calls[0].orientation, 0);
    const CSymbolLine* reference = line(1);
    const CSymbolLine* identification = line(2);
    ASSERT_TRUE(reference && identification);
    EXPECT_NEAR(reference->m_fEndX - reference->m_fStartX, 27 * kU, 1e-4);  // to 37.54
    EXPECT_NEAR(identification->m_fEndX - identification->m_fStartX, 27 * kU, 1e-4);
    EXPECT_FLOAT_EQ(identification->m_fStartY - reference->m_fStartY, 2);  // at y 12
    EXPECT_FLOAT_EQ(weld().m_fMinX, 0);
    EXPECT_FLOAT_EQ(weld().m_fMinY, 0);

    // Symmetric: no identification line.
    ASSERT_EQ(run(code({0x81, 0x80, 0x93, 0x93, 0x80, 0x80, 0x80, 0x80, 0})), 1);
    EXPECT_EQ(line(2), nullptr);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_FLOAT_EQ(m_calls[1].y, 10);  // side 'x' stays on the reference line
    EXPECT_EQ(m_calls[1].orientation, 1);
}

TEST_F(WeldingLayout, SymmetricSpotWeldIsOneSymbolAcrossTheLine)
{
    ASSERT_EQ(run(code({0x81, 0x80, 0x9C, 0x9C, 0x80, 0x80, 0x80, 0x80, 0})), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].glyph, 12);
    EXPECT_FLOAT_EQ(m_calls[0].y, 13);
    EXPECT_EQ(m_calls[0].orientation, 0);
}

TEST_F(WeldingLayout, ContourBesideAFilletWeldAndSpecialExtension)
{
    ASSERT_EQ(run(code({0x80, 0x80, 0x9A, 0x80, 0xA2, 0x80, 0x80, 0x80, 0})), 1);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_EQ(m_calls[1].glyph, 30);
    ASSERT_EQ(run(code({0x80, 0x80, 0x93, 0x80, 0xA2, 0x80, 0x80, 0x80, 0})), 1);
    EXPECT_EQ(m_calls[1].glyph, 18);

    // The extension alone is drawn once; with a tail, the tail text comes after the glyph and the tail.
    ASSERT_EQ(run(code({0x84, 0x85, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0})), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].glyph, 38);
    EXPECT_NEAR(m_calls[0].x, 10 + 4 * kU, 1e-4);
    ASSERT_TRUE(line(1) && line(2));
    EXPECT_NEAR(line(1)->m_fEndX - line(1)->m_fStartX, 8 * kU, 1e-4);
    ASSERT_EQ(run(code({0x84, 0xC5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0}), {{1, "GB"}}), 1);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_EQ(m_calls[1].glyph, 24);
    ASSERT_FALSE(weld().m_glyphs.isEmpty());
    const float moved = line(1)->m_fStartX - 10;  // the symbol is moved to the origin after the layout
    EXPECT_GT(weld().m_glyphs[0].x - moved, m_calls[1].x);
}

// The lower groove angle stands under the ends of the lower symbol's strokes (4 units below its place), as
// the upper one stands over them, in an X weld and on a weld below the line alike.
TEST_F(WeldingLayout, TheLowerGrooveAngleKeepsClearOfTheStrokes)
{
    const std::pair<QByteArray, float> cases[] = {{code({0x81, 0x80, 0x93, 0x93, 0x80, 0x80, 0x80, 0x80, 0}), 10 + 4},
                                                  {code({0x80, 0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0}), 12 + 4}};
    for (const auto& [bytes, top] : cases) {
        ASSERT_EQ(run(bytes, {{11, "60"}}), 1);
        ASSERT_EQ(weld().m_glyphs.size(), 2);
        const float moved = line(1)->m_fStartX - 10;
        const Call& lower = m_calls.back();
        EXPECT_EQ(lower.orientation, 1);
        EXPECT_NEAR(weld().m_glyphs[0].y - line(1)->m_fStartY + 10, top, 1e-4);
        EXPECT_NEAR(weld().m_glyphs[0].x - moved, lower.x - 1.5f, 1e-4);
    }
}

namespace {

// Lines with their ends moved so that the lowest x and y are 0, each from its lower end, in order: equal
// pictures compare equal wherever they stand.
struct Extent {
    float x0, y0, y1;  // the lowest x and y of the lines' ends, and the highest y
};

Extent extentOf(const std::vector<CSymbolLine>& lines)
{
    Extent e{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (const CSymbolLine& l : lines) {
        e.x0 = std::min({e.x0, l.m_fStartX, l.m_fEndX});
        e.y0 = std::min({e.y0, l.m_fStartY, l.m_fEndY});
        e.y1 = std::max({e.y1, l.m_fStartY, l.m_fEndY});
    }
    return e;
}

std::vector<std::array<float, 4>> shape(const std::vector<CSymbolLine>& lines)
{
    const auto [x0, y0, y1] = extentOf(lines);
    std::vector<std::array<float, 4>> result;
    const auto near = [](float v) { return std::round(v * 1000) / 1000; };
    for (const CSymbolLine& l : lines) {
        std::array<float, 4> a{near(l.m_fStartX - x0), near(l.m_fStartY - y0), near(l.m_fEndX - x0), near(l.m_fEndY - y0)};
        if (std::pair(a[0], a[1]) > std::pair(a[2], a[3]))
            a = {a[2], a[3], a[0], a[1]};
        result.push_back(a);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// The lines drawn by the library at 20 pixels a template unit, black on white, then the separate runs of ink
// along the row a third of the picture's height above its bottom (y grows downwards).
int inkRunsAcrossTheLowerLetters(std::vector<CSymbolLine> lines)
{
    constexpr float kPixels = 20;
    const auto [x0, y0, y1] = extentOf(lines);
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        CSymbolTemplate t;
        t.m_fScale = kPixels;
        symbrel::PlacementTransform m;
        t.BuildPlacementTransform(m, 100 - x0 * kPixels, 100 - y0 * kPixels, kPixels);
        for (CSymbolLine& l : lines)
            l.Output(&dc, m, 1, 1);
    }
    const int row = 100 + int((y1 - y0) * kPixels * 2 / 3);
    int runs = 0;
    bool inInk = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool ink = qGray(image.pixel(x, row)) < 128;
        runs += ink && !inInk;
        inInk = ink;
    }
    return runs;
}

}  // namespace

// The lettered glyph MR (supplementary symbol 4) above the line and below it: the same upright letters both
// times (mirrored below, they stood on their heads), and at the symbol's own stroke width they stay apart: a
// row through the lower half of the letters crosses the frame, both stems of M, the stem and leg of R and the
// frame again as six separate strokes (the strokes ran together into one black patch).
TEST_F(WeldingLayout, TheLetteredGlyphIsUprightAndReadableOnEitherSide)
{
    const QByteArray above = code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x84, 0x80, 0});
    const QByteArray below = code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x84, 0});
    std::vector<std::vector<CSymbolLine>> drawn;
    for (const auto& [side, bytes] : {std::pair("above", above), std::pair("below", below)}) {
        ASSERT_EQ(run(bytes), 1) << side;
        ASSERT_EQ(m_calls.size(), 2u);
        ASSERT_EQ(m_calls[0].glyph, symbrel::LetteredWeldGlyph);  // the supplementary symbol comes first
        drawn.push_back(glyphLines(m_calls[0]));
        ASSERT_FALSE(drawn.back().empty());
        EXPECT_EQ(inkRunsAcrossTheLowerLetters(drawn.back()), 6) << side;
    }
    EXPECT_EQ(shape(drawn[1]), shape(drawn[0]));
}

TEST_F(WeldingLayout, LeftTextsReserveTheirLongestText)
{
    ASSERT_EQ(run(code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0}), {{2, "5"}, {4, "12"}}), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_NEAR(m_calls[0].x, 10 + 9 * kU + 6 * kU, 1e-4);
    EXPECT_EQ(weld().m_textPrimitives.count, 3);
}

TEST_F(WeldingLayout, MissingRequiredGlyphFailsAndAMissingOptionalOneIsSkipped)
{
    useGlyphs(withoutGlyph(3));
    EXPECT_EQ(run(code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0})), 0);
    EXPECT_EQ(line(1), nullptr);

    useGlyphs(withoutGlyph(27));
    ASSERT_EQ(run(code({0x80, 0x80, 0x23, 0x80, 0x80, 0x80, 0x80, 0x80, 0})), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].glyph, 27);
    EXPECT_NE(line(1), nullptr);

    symbrel::setWeldGlyphLibraryPath(testkit::sandboxDir() + "/no-such.lib");
    EXPECT_EQ(run(code({0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0})), 0);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(WeldingLayout, AgreesWithTheIndependentModel)
{
    REQUIRE_TOOL("python3");
    struct Case {
        std::vector<int> code;
        std::map<int, QString> texts;
    } cases[] = {
        {{0x80, 0x80, 0x93, 0x80, 0x80, 0x80, 0x80, 0x80, 0}, {}},
        {{0x81, 0x80, 0x93, 0x93, 0x80, 0x80, 0x80, 0x80, 0}, {{10, "60"}, {11, "60"}}},
        {{0x81, 0x80, 0x9C, 0x9C, 0x80, 0x80, 0x80, 0x80, 0}, {{2, "5"}}},
        {{0x80, 0x80, 0x9A, 0x80, 0xA2, 0x80, 0x80, 0x80, 0}, {{2, "6"}, {3, "100"}, {8, "2"}}},
        {{0x82, 0xF0, 0x95, 0x97, 0xA1, 0xA3, 0x83, 0x84, 0xAA}, {{1, "GB"}, {4, "88"}, {5, "7"}, {9, "4x"}}},
        {{0x80, 0xC0, 0x23, 0x42, 0x80, 0x80, 0x86, 0x80, 0}, {{6, "f"}, {7, "gg"}}},
        {{0x84, 0xC5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0}, {{1, "tail"}}},
        {{0x85, 0x86, 0x9A, 0x80, 0xA4, 0x80, 0x80, 0x80, 0}, {{3, "b"}}},
        {{0x80, 0xB0, 0x80, 0x9A, 0x80, 0xA1, 0x80, 0x85, 0}, {{5, "55"}}},
        {{0x83, 0x80, 0x9D, 0x9B, 0x80, 0xA3, 0x80, 0x82, 0xAA}, {{5, "d"}, {8, "hhh"}}},
    };
    QJsonArray input;
    for (const Case& c : cases) {
        QJsonArray bytes;
        QJsonObject texts;
        for (const int b : c.code)
            bytes.append(b);
        for (const auto& [e, text] : c.texts)
            texts[QString::number(e)] = text;
        input.append(QJsonObject{{"code", bytes}, {"texts", texts}, {"s", 1}, {"f", 0.85}});
    }
    QByteArray out;
    ASSERT_EQ(testkit::runTool("python3", {testkit::sourceDir() + "/symbrel/tests/weld_layout_model.py"}, &out,
                               QJsonDocument(input).toJson()),
              0);
    const QJsonArray expected = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(expected.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        QByteArray bytes;
        for (const int b : cases[i].code)
            bytes.append(char(b));
        ASSERT_EQ(run(bytes, cases[i].texts), 1) << i;
        const QJsonObject e = expected[qsizetype(i)].toObject();
        const QJsonArray glyphs = e["glyphs"].toArray();
        ASSERT_EQ(m_calls.size(), size_t(glyphs.size())) << i;
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            const QJsonArray want = glyphs[g].toArray();
            const Call& got = m_calls[size_t(g)];
            EXPECT_EQ(got.glyph, want[0].toInt()) << i << ":" << g;
            EXPECT_NEAR(got.x, want[1].toDouble(), 1e-4) << i << ":" << g;
            EXPECT_NEAR(got.y, want[2].toDouble(), 1e-4) << i << ":" << g;
            EXPECT_EQ(got.orientation, want[3].toInt()) << i << ":" << g;
        }
        ASSERT_NE(line(1), nullptr) << i;
        EXPECT_NEAR(line(1)->m_fEndX - line(1)->m_fStartX, e["W"].toDouble(), 1e-4) << i;
    }
}

TEST(WeldingRun, FirstRunOfTheProcessSetsTheScale)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    CSymbolTemplate& t = fixture::templateById(symbrel::templateLibrary(), 801);
    symbrel::weldingRunCounter() = 1;
    t.m_fScale = 1;
    t.RunTemplate();
    EXPECT_FLOAT_EQ(t.m_fScale, 5.0f);
    EXPECT_EQ(symbrel::weldingRunCounter(), 2);
    t.m_fScale = 3;
    t.RunTemplate();
    EXPECT_FLOAT_EQ(t.m_fScale, 3.0f);
}

TEST(WeldingRun, OverlongTextsExtraSlotsAndUnknownNibblesStayInBounds)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    QStringList declared;
    for (int i = 1; i <= 20; ++i)
        declared << QString("T%1").arg(i);
    fixture::OneTemplate weld(801, "焊接符号标注", "焊接符号", "P," + declared.join(',') + ",", {});
    CSymbolTemplate& t = weld.t();
    ASSERT_EQ(t.m_nParamCount, 20);
    // Every nibble 15: glyph numbers beyond 40 are missing, so the required ones fail the layout.
    t.BindTemplateParam(1, QString(70, QChar(0xFF)));
    for (int n = 2; n <= 20; ++n)
        t.BindTemplateParam(n, QString(n, u'\t') + QString(40, QChar(0x710A)));  // control bytes and "焊"
    EXPECT_EQ(t.RunTemplate(), 0);
    const symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    for (int e = 0; e < symbrel::SymbolWorkTable::Entries; ++e)
        EXPECT_LE(table.bytes[size_t(e)].size(), 59) << e;

    // A code that lays out, with texts cut at a character boundary.
    t.BindTemplateParam(1, QString::fromLatin1(code({0x87, 0xCF, 0x9F, 0x9F, 0xAF, 0xAF, 0x80, 0x80, 0xAA})));
    for (int n = 2; n <= 20; ++n)
        t.BindTemplateParam(n, QString(40, QChar(0x710A)));
    EXPECT_EQ(t.RunTemplate(), 1);
    t.LoadWeldingStrings();
    EXPECT_EQ(table.bytes[1].size(), 58);
    EXPECT_EQ(table.text(1), QString(29, QChar(0x710A)));
    EXPECT_EQ(table.length[13], 57);
}

TEST(WeldingRun, CalculatingASymbolMakesItsTemplateTheLibrarysCurrentOne)
{
    ASSERT_EQ(AttachSymbrelModule(), 1);
    COvSymbolObject o;
    SET_TEMPLATE_INFO info;
    info.id = 801;
    info.count = 12;
    info.params[1] = "809080938080808000";
    ASSERT_EQ(o.SetTemplateParam1(info), 1);
    EXPECT_EQ(symbrel::templateLibrary().currentTemplate(), &fixture::templateById(symbrel::templateLibrary(), 801));
    EXPECT_GT(o.GetWidth(), 20);
}
