// The drawing model: windows over view ports and information extraction from a frame's texts.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/InforExtractor.h"
#include "platform/framework/Progress.h"

#include <gmock/gmock.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {

// An A3 landscape frame at 1:2 with fixed texts.
class FakeViewPort : public CViewPort {
public:
    // The rectangles read left, top, right, bottom with y growing upwards, so the inner frame's
    // lower right corner is (830, 10). 840 by 594 units at 2 drawing units per paper unit match
    // the 420 by 297 paper size.
    FakeViewPort()
    {
        m_frame = {0, 594, 840, 0};
        m_innerFrame = {50, 584, 830, 10};
        m_strFormName = QStringLiteral("A3");
        m_dPaperUnits = 1;
        m_dDrawingUnits = 2;
        m_paperSize = {420, 297};
        m_strLabel = QStringLiteral("part");
    }
    QList<CDrawingText> Texts() const override { return texts; }
    QList<CDrawingText> texts;
};

// The edges are table coordinates in mm from the table's base point, not drawing units. At 1:2
// with the base at (830, 10), a box from -50 to 0 and 0 to 10 covers x 730 to 830 and y 10 to 30
// in the drawing.
CInforField field(const QString& name, double l, double b, double r, double t)
{
    CInforField f;
    f.m_strName = name;
    f.m_dLeft = l, f.m_dBottom = b, f.m_dRight = r, f.m_dTop = t;
    return f;
}

CInforTableConfig titleBlock()
{
    CInforTableConfig c;
    c.m_strName = QStringLiteral("标题栏");
    c.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    c.m_nDockPosition = 0;  // lower right
    c.m_fields = {field(QStringLiteral("图号"), -50, 0, 0, 10), field(QStringLiteral("名称"), -100, 0, -50, 10)};
    return c;
}

TEST(InforExtractor, AttributeFieldsTakeTheTextsInTheirBoxes)
{
    FakeViewPort vp;
    // Base point (830, 10); 2 drawing units per mm.
    vp.texts = {{QStringLiteral("GB-01"), {830 - 80, 10 + 5}},
                {QStringLiteral("齿轮"), {830 - 150, 10 + 8}},
                {QStringLiteral("箱体"), {830 - 190, 10 + 8}},
                {QStringLiteral("outside"), {830 + 1, 10 + 5}}};
    // Halving the distances from the base gives mm: GB-01 lies at (-40, 2.5) in the first box, 齿轮
    // at (-75, 4) and 箱体 at (-95, 4) in the second, and the last text at x 0.5, past the right
    // edge. 齿轮 is listed before 箱体, so the joined value shows an order by position, not by input.
    const CInforTable t = CInforExtractor(vp, vp.texts).Extract(titleBlock());
    ASSERT_EQ(t.GetRecordCount(), 1);
    EXPECT_EQ(t.Value(QStringLiteral("图号")), QStringLiteral("GB-01"));
    EXPECT_EQ(t.Value(QStringLiteral("名称")), QStringLiteral("箱体 齿轮"));  // left to right
}

TEST(InforExtractor, OffsetsDockCodesAndDirectionMoveTheTable)
{
    FakeViewPort vp;
    struct Case {
        int dock, direction;
        double offsetX, offsetY;
        QPointF textAt;
    } cases[] = {
        {0, 0, 0, 0, {830 - 10, 10 + 10}},
        {0, 0, -20, 30, {830 - 40 - 10, 10 + 60 + 10}},
        {1, 0, 0, 0, {830 - 10, 584 + 10}},       // above the upper-right corner
        {3, 0, 0, 0, {50 - 10, 584 + 10}},
        {4, 0, 0, 0, {50 - 10, 10 + 10}},
        {0, 1, 0, 0, {830 - 10, 10 - 10}},        // turned: table x runs up the drawing, table y leftwards
    };
    for (const Case& c : cases) {
        CInforTableConfig config;
        config.m_nFlags = CInforTableConfig::kAttributeTable;
        config.m_nDockPosition = c.dock;
        // With direction 1 the text at (-10, -10) units from the base has table x = -10, its
        // drawing y offset, and table y = 10, its x offset negated. That is (-5, 5) mm, inside the
        // box.
        config.m_nDirection = c.direction;
        // Offsets are in mm along the drawing's axes here: -20 and 30 move the base by -40 and 60
        // units, which is why the second case's text adds those amounts.
        config.m_dOffsetX = c.offsetX;
        config.m_dOffsetY = c.offsetY;
        // One 10 by 10 mm box up and to the left of the base. Each case puts its text 10 units, or
        // 5 mm, from the base on both axes, at the middle of the box, so a base wrong by more than
        // 5 mm loses the text.
        config.m_fields = {field(QStringLiteral("f"), -10, 0, 0, 10)};
        vp.texts = {{QStringLiteral("v"), c.textAt}};
        EXPECT_EQ(CInforExtractor(vp, vp.texts).Extract(config).Value(QStringLiteral("f")), QStringLiteral("v"))
            << "dock " << c.dock << " direction " << c.direction;
    }
}

TEST(InforExtractor, ColumnTableReadsRowsAboveTheHeaderUntilAnEmptyRow)
{
    FakeViewPort vp;
    CInforTableConfig config;
    config.m_strName = QStringLiteral("明细表");
    config.m_nFlags = CInforTableConfig::kPartsList | CInforTableConfig::kNormalOrder;
    config.m_dOffsetY = 50;
    config.m_dHeaderHeight = 10;
    config.m_dRowHeight = 7;
    // Only the left and right edges matter for a column; the header and row heights supply the
    // vertical extent, so bottom and top stay 0.
    config.m_fields = {field(QStringLiteral("序号"), -180, 0, -170, 0), field(QStringLiteral("名称"), -170, 0, -100, 0)};
    const double baseY = 10 + 100;  // 50 mm above the corner
    // Places a text 3 mm above the lower edge of a 7 mm row, after the 10 mm header. Row 0 gives
    // 110 + 13 * 2 = 136, row 1 gives 150 and row 3 gives 178; row 2, from 158 to 172, stays
    // empty.
    auto rowY = [&](int row) { return baseY + (10 + row * 7 + 3) * 2; };
    vp.texts = {{QStringLiteral("1"), {830 - 350, rowY(0)}}, {QStringLiteral("轴"), {830 - 300, rowY(0)}},
                {QStringLiteral("2"), {830 - 350, rowY(1)}}, {QStringLiteral("套"), {830 - 300, rowY(1)}},
                {QStringLiteral("after gap"), {830 - 350, rowY(3)}}};
    // Reading has to stop at the empty row 2, so the text in row 3 does not become a third record.
    CInforTable t = CInforExtractor(vp, vp.texts).Extract(config);
    ASSERT_EQ(t.GetRecordCount(), 2);
    EXPECT_EQ(t.Value(QStringLiteral("名称"), 0), QStringLiteral("轴"));
    EXPECT_EQ(t.Value(QStringLiteral("序号"), 1), QStringLiteral("2"));

    // The same two rows are read, but the record numbering turns round, so the upper row becomes
    // record 0.
    config.m_nFlags &= ~CInforTableConfig::kNormalOrder;  // reversed
    t = CInforExtractor(vp, vp.texts).Extract(config);
    EXPECT_EQ(t.Value(QStringLiteral("序号"), 0), QStringLiteral("2"));

    config.m_nFlags |= CInforTableConfig::kSegmented;  // one row per segment: the second row is not read
    config.m_nSegmentRows = 1;
    EXPECT_EQ(CInforExtractor(vp, vp.texts).Extract(config).GetRecordCount(), 1);

    config.m_dRowHeight = 0;  // unusable configuration: no rows, no endless loop
    EXPECT_EQ(CInforExtractor(vp, vp.texts).Extract(config).GetRecordCount(), 0);
}

TEST(DrawingDoc, DigInformationFailsWhenNoActiveTableFindsAValue)
{
    CDrawingDoc doc;
    // The raw pointer is kept so that the texts can be changed later; the document holds the view
    // port through its smart pointer, and the pointer is good only while that lasts.
    auto* vp = new FakeViewPort;
    doc.AddViewPort(HlSmartPtr<CViewPort>(vp));
    CInforDiggerConfig config;
    config.m_tables = {titleBlock()};
    // The table is active but the view port has no texts yet, so the result is negative, as it is
    // for a null configuration.
    EXPECT_LT(doc.DigInformation(1, &config, nullptr), 0);
    EXPECT_LT(doc.DigInformation(1, nullptr, nullptr), 0);

    // Texts set after a failed call must be seen by the next one, so digging reads the view port
    // afresh.
    vp->texts = {{QStringLiteral("GB-01"), {830 - 80, 15}}};
    EXPECT_EQ(doc.DigInformation(1, &config, nullptr), 1);
    QList<HlSmartPtr<CDrawingWindow>> windows;
    doc.CreateDefaultDrawingWindow(windows, 1);
    ASSERT_EQ(windows.size(), 1);
    QString value;
    EXPECT_TRUE(windows[0]->GetDrawingProperties(QStringLiteral("图号"), value, &config));
    EXPECT_EQ(value, QStringLiteral("GB-01"));
    // Here 0 means the property was found, while GetDrawingProperties reports success as true. The
    // scale text comes from the view port's 1 paper unit to 2 drawing units.
    EXPECT_EQ(windows[0]->GetSysProperty(QStringLiteral("-Scale-"), value), 0);
    EXPECT_EQ(value, QStringLiteral("1:2"));
    EXPECT_TRUE(windows[0]->IsReferenced(&doc));

    // GB-01 is still in its box, so the 0 comes from the table being switched off, not from a
    // failed search.
    config.m_tables[0].m_nFlags |= CInforTableConfig::kInactive;  // nothing to read is no failure
    EXPECT_EQ(doc.DigInformation(1, &config, nullptr), 0);
}

// All calls go into one list, so a single comparison checks their order and number together.
// Labels are dropped and cannot disturb that comparison.
struct RecordingMeter : CHostAppProgressMeter {
    void Start(const QString& text) override { calls.append("start " + text); }
    void Stop() override { calls.append("stop"); }
    void MeterProgress() override { calls.append("step"); }
    void SetLimit(int count) override { calls.append(QStringLiteral("limit %1").arg(count)); }
    void SetLabel(const QString&) override {}
    QStringList calls;
};

TEST(DrawingDoc, DigInformationMetersOneStepPerViewPort)
{
    CDrawingDoc doc;
    doc.SetFileName(QStringLiteral("/d/pump.dxf"));
    doc.AddViewPort(HlSmartPtr<CViewPort>(new FakeViewPort));
    doc.AddViewPort(HlSmartPtr<CViewPort>(new FakeViewPort));
    CInforDiggerConfig config;
    config.m_tables = {titleBlock()};
    RecordingMeter meter;
    CDiggerContex context(nullptr, nullptr, &meter);
    // Neither view port has texts, so no value is found; the meter must still take both steps and
    // be stopped. The start text is the file name without its folder.
    doc.DigInformation(1, &config, &context);
    EXPECT_EQ(meter.calls, (QStringList{"start pump.dxf", "limit 2", "step", "step", "stop"}));
}

TEST(DrawingWindow, MapsTheFrameOntoItsSizeUprightAndRotated)
{
    HlSmartPtr<CViewPort> vp(new FakeViewPort);
    CDrawingWindow w(vp, QStringLiteral("/d/part.dxf"), 1);
    EXPECT_EQ(w.GetSize(1), (QMSize{420, 297}));
    EXPECT_EQ(w.GetOutputFormName(), QStringLiteral("A3"));
    // Drawing y grows upwards and device y downwards, so the mapping flips y: 594 goes to 20 and 0
    // goes to 20 + 594. The 420 mm width at 2 device units per mm gives 840.
    QTransform t = w.DrawingToDevice(10, 20, 2);  // 2 device units per mm; frame 840 x 594 units at 1:2
    EXPECT_EQ(t.map(QPointF(0, 594)), QPointF(10, 20));        // top left
    EXPECT_EQ(t.map(QPointF(840, 0)), QPointF(10 + 840, 20 + 594));

    // A quarter turn clockwise: device x is drawing y / 2 and device y is drawing x / 2, so 594
    // becomes 297.
    w.SetRotated(1, 0);
    EXPECT_EQ(w.GetSize(1), (QMSize{297, 420}));
    t = w.DrawingToDevice(0, 0, 1);
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 0));            // bottom left becomes top left
    EXPECT_EQ(t.map(QPointF(0, 594)), QPointF(297, 0));        // top left becomes top right
}

TEST(DrawingWindow, KeyBriefInformationGripsAndHighlight)
{
    auto* vp = new FakeViewPort;
    vp->texts = {{QStringLiteral("GB-01"), {830 - 80, 15}}, {QStringLiteral("齿轮"), {830 - 150, 18}}};
    CDrawingDoc doc;
    doc.AddViewPort(HlSmartPtr<CViewPort>(vp));
    CInforDiggerConfig config;
    config.m_tables = {titleBlock()};
    config.m_tables[0].m_fields[0].m_nOptions = CInforField::kKey;  // 图号
    doc.DigInformation(1, &config, nullptr);
    // A second smart pointer is made from the same raw pointer while the document holds one, which
    // needs the reference count to live in the view port itself.
    CDrawingWindow w(HlSmartPtr<CViewPort>(vp), QStringLiteral("part.dxf"), 1);
    EXPECT_EQ(w.GetKey(), QStringLiteral("part"));  // the label until updated
    w.UpdateKey(&config);
    // The summary joins the field values with a space, here in the order the fields are
    // configured, although 名称 lies left of 图号 on the sheet.
    w.UpdateDeclare(&config);
    EXPECT_EQ(w.GetKey(), QStringLiteral("GB-01"));
    EXPECT_EQ(w.GetDeclare(), QStringLiteral("GB-01 齿轮"));

    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage shares its pixels until one copy is written to, so painting on image detaches it and
    // this copy stays white.
    const QImage blank = image;
    w.SetLogRectOnScreen(QRect(20, 20, 50, 40));
    QPainter painter(&image);
    w.DrawGrip(&painter, 1);
    w.Hilight(&painter);
    // The painter has to be ended before the image is compared, so that no painting is still under
    // way on it.
    painter.end();
    EXPECT_NE(image, blank);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));  // a grip on the corner
    painter.begin(&image);
    // A second highlight undoes the first, and the grip call with 0 undoes the one with 1. The
    // steps are undone in reverse order and must leave each pixel as it was.
    w.Hilight(&painter);
    w.DrawGrip(&painter, 0);
    painter.end();
    EXPECT_EQ(image, blank);
}

}  // namespace
