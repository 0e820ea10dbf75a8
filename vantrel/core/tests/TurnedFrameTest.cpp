// A frame inserted as a turned or mirrored block: the drawing enters the task with its title block read on
// the frame's own sides, as an upright frame's does. The drawings are made by ezdxf.
#include "DocFixture.h"

#include "platform/testkit/TestEnv.h"
#include "platform/framework/InforTable.h"

using namespace doctest;

namespace {

// An A3 frame block (binding edge on its left, title block texts at its lower right) inserted once.
const char* const kFrameDrawing = R"(import ezdxf, sys
doc = ezdxf.new()
frame = doc.blocks.new('FRAME')
frame.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
frame.add_lwpolyline([(25, 5), (415, 5), (415, 292), (25, 292)], close=True)
frame.add_text('GB-01', dxfattribs={'insert': (390, 10), 'height': 3.5})
frame.add_text('齿轮', dxfattribs={'insert': (340, 10), 'height': 3.5})
frame.add_text('outside', dxfattribs={'insert': (30, 280), 'height': 3.5})
doc.modelspace().add_blockref('FRAME', (1000, 2000), dxfattribs={
    'rotation': float(sys.argv[2]), 'xscale': float(sys.argv[3])})
doc.saveas(sys.argv[1])
)";

// Edges are offsets from the docking corner, so a negative left lies to the corner's left; every
// field made here spans 0 to 10 upward.
CInforField Field(const QString& name, double left, double right)
{
    CInforField field;
    field.m_strName = name;
    field.m_dLeft = left, field.m_dRight = right, field.m_dBottom = 0, field.m_dTop = 10;
    return field;
}

// With the corner at (415, 5) in the block, 图号 covers x 365 to 415 and 名称 x 315 to 365, both at y
// 5 to 15. GB-01 at (390, 10) and 齿轮 at (340, 10) fall inside, while "outside" at (30, 280) falls
// in neither.
CInforTableConfig TitleBlock()
{
    CInforTableConfig config;
    config.m_strName = QStringLiteral("标题栏");
    config.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    config.m_nDockPosition = 0;  // the inner frame's lower right corner
    config.m_fields = {Field(QStringLiteral("图号"), -50, 0), Field(QStringLiteral("名称"), -100, -50)};
    return config;
}

}  // namespace

class TurnedFrameTest : public DocFixture {};

TEST_F(TurnedFrameTest, ATurnedOrMirroredFrameEntersWithItsTitleBlock)
{
    REQUIRE_TOOL(testkit::python());
    // The assignment replaces the whole table list, so this title block is the only table searched
    // for.
    HlSmartPtr<CInforDiggerConfig>(doc.Project().InforDiggerConfig().SafeOpenObject(1))->m_tables = {TitleBlock()};
    doc.Project().m_bDigInformation = true;
    // The insert scales x before it rotates, and the paper swaps its sides at 90 and 270 degrees
    // but not when mirrored. GB-01, at (390, 10) in the block, lands at (1390, 2010) upright,
    // (990, 2390) turned by 90 and (610, 2010) mirrored.
    const struct {
        const char* name;
        int rotation;
        int xscale;
        QSizeF paper;
    } cases[] = {
        {"upright", 0, 1, {420, 297}},          {"turned90", 90, 1, {297, 420}},
        {"turned180", 180, 1, {420, 297}},      {"turned270", 270, 1, {297, 420}},
        {"mirrored", 0, -1, {420, 297}},        {"mirrored90", 90, -1, {297, 420}},
        {"mirrored270", 270, -1, {297, 420}},
    };
    // All cases go into the same document, one drawing after another. A failed ASSERT ends the
    // whole test, so later cases don't run, while a failed EXPECT lets them continue.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.dxf").arg(QString::fromUtf8(c.name)));
        QByteArray out;
        // With -c, Python puts "-c" in sys.argv[0], so the path, rotation and xscale arrive as
        // argv[1] to argv[3], in the order the script reads them.
        ASSERT_EQ(testkit::runTool(testkit::python(), {"-c", QString::fromUtf8(kFrameDrawing), path,
                                                       QString::number(c.rotation), QString::number(c.xscale)},
                                   &out),
                  0)
            << out.constData();
        // Lines left from the previous case would otherwise be searched for W28 again and be
        // printed with this case's failures.
        pane.lines.clear();
        ASSERT_EQ(doc.AddDrawing(path), 2) << pane.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(pane.lines.filter(QStringLiteral("W28:")).isEmpty()) << pane.lines.join('\n').toStdString();
        // Earlier cases' windows stay in the project, so the drawing just added is looked up as
        // the last one.
        const CDrawingWindow* window = Window(doc.Project().m_drawingWindows.last());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetViewPort()->m_paperSize, (QMSize{c.paper.width(), c.paper.height()}));
        const CInforTable* title = window->GetInforTableFromName(QStringLiteral("标题栏"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->Value(QStringLiteral("图号")), QStringLiteral("GB-01"));
        EXPECT_EQ(title->Value(QStringLiteral("名称")), QStringLiteral("齿轮"));
    }
}
