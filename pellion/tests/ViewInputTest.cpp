// The view's stock-event relay, cursor rule, command table and keyboard menu.
#include "ControlFixture.h"

#include "pellion/PellionView.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using namespace pellion;
using namespace pelliontest;

namespace {

// A markup tool that reports one handle under the cursor and may fail its commands.
class HandleTool : public CPostilToolSite {
public:
    void DrawOpinions(canvas::DeviceContext&, const CPageTransform&) override {}
    void Reset(CPellionCtrl&) override {}
    bool HasSelectedOpinion() const override { return handle >= 0; }
    bool SelectedOpinionAllowsReply() const override { return true; }
    void OnCommand(int id) override
    {
        commands.push_back(id);
        if (fail)
            throw std::runtime_error("markup failure");
    }
    CmdState UpdateCommand(int) const override { return {}; }
    int HandleUnderCursor(QPointF) const override { return handle; }

    int handle = -1;
    bool fail = false;
    std::vector<int> commands;
};

class ViewInput : public testing::Test {
protected:
    void SetUp() override
    {
        control.SetPostilTool(&tool);
        control.resize(500, 400);
        control.show();
        ASSERT_EQ(control.LoadOSDFile(writeFile(dir.filePath("card.osd"), processCards("GXK")), ""), 1);
        view = control.findChild<CPellionView*>();
        ASSERT_TRUE(view);
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent e(type, p, view->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(view, &e);
    }
    QTemporaryDir dir;
    HandleTool tool;
    CPellionCtrl control;
    CPellionView* view = nullptr;
};

}  // namespace

TEST_F(ViewInput, StockEventsCarryTheViewsPointButtonAndShiftState)
{
    QSignalSpy down(&control, &CPellionCtrl::MouseDown), up(&control, &CPellionCtrl::MouseUp),
        move(&control, &CPellionCtrl::MouseMove), click(&control, &CPellionCtrl::Click),
        dbl(&control, &CPellionCtrl::DblClick);

    Send(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(up.size(), 0) << "a release without a press raises nothing";

    Send(QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0], (QVariantList{short(1), short(3), 30, 40}));
    Send(QEvent::MouseMove, {31, 41}, Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(move.size(), 1);
    EXPECT_EQ(move[0], (QVariantList{short(1), short(4), 31, 41})) << "the held button is in the button state";
    Send(QEvent::MouseButtonRelease, {32, 42});
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0], (QVariantList{short(1), short(0), 32, 42}));
    EXPECT_EQ(click.size(), 0) << "the view raises no Click";

    Send(QEvent::MouseButtonDblClick, {32, 42});
    EXPECT_EQ(dbl.size(), 1);
    Send(QEvent::MouseButtonRelease, {32, 42});
    EXPECT_EQ(up.size(), 2) << "the double-click's release is relayed";

    // Right buttons are the control's own: they reach its handlers in the control's coordinates.
    const int before = down.size();
    Send(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton);
    ASSERT_EQ(down.size(), before + 1);
    EXPECT_EQ(down.last()[0].value<short>(), 2);
}

TEST_F(ViewInput, CursorFollowsRectangleModeAndTheHandleUnderIt)
{
    const struct {
        int handle;
        Qt::CursorShape shape;
    } table[] = {{-1, Qt::ArrowCursor},      {0, Qt::SizeAllCursor},   {1, Qt::SizeFDiagCursor},
                 {5, Qt::SizeFDiagCursor},   {2, Qt::SizeVerCursor},   {6, Qt::SizeVerCursor},
                 {3, Qt::SizeBDiagCursor},   {7, Qt::SizeBDiagCursor}, {4, Qt::SizeHorCursor},
                 {8, Qt::SizeHorCursor}};
    for (const auto& row : table) {
        tool.handle = row.handle;
        Send(QEvent::MouseMove, {100, 100});
        EXPECT_EQ(view->cursor().shape(), row.shape) << row.handle;
    }
    EXPECT_EQ(control.CursorLocation(), CPellionCtrl::CursorOverView);
    control.OnCommand(32942);  // rectangle mode wins over a handle
    Send(QEvent::MouseMove, {100, 100});
    EXPECT_EQ(view->cursor().shape(), CPellionView::RectModeCursor);
}

TEST_F(ViewInput, CommandTableDiffersFromTheControlsWhereItSays)
{
    // 32781 zooms in on the view, while the control's own 32781 starts the rectangle mode.
    const float zoom = control.Zoom();
    view->OnCommand(32781);
    EXPECT_FLOAT_EQ(control.Zoom(), zoom * 2);
    EXPECT_EQ(control.RectMode(), 0);
    control.OnCommand(32942);
    view->OnCommand(32774);  // the view's pick state does nothing
    EXPECT_EQ(control.RectMode(), 1);
    control.OnCommand(32942);

    // Page commands are the control's.
    QSignalSpy pages(&control, &CPellionCtrl::PageExchanged);
    view->OnCommand(32775);
    EXPECT_EQ(control.Documents().m_baseDoc.m_nPageMode, 1);
    EXPECT_EQ(view->UpdateCommand(32775).checked, true);
    EXPECT_EQ(pages.size(), 1);

    // A failing markup command is swallowed.
    tool.fail = true;
    EXPECT_NO_THROW(view->OnCommand(32883));
    EXPECT_EQ(tool.commands, std::vector<int>{32883});
}

TEST_F(ViewInput, KeyboardMenuOffersTheZoomMarkAndAGreyFilterEntry)
{
    std::unique_ptr<QMenu> menu(view->BuildContextMenu());
    EXPECT_EQ(menu->objectName(), "214");
    QAction* mark = menu->findChild<QAction*>("32941");
    QAction* filter = menu->findChild<QAction*>("65535");
    ASSERT_TRUE(mark && filter);
    EXPECT_TRUE(mark->isChecked()) << "the mark starts set";
    EXPECT_FALSE(filter->isEnabled());
    mark->trigger();
    EXPECT_FALSE(view->UpdateCommand(32941).checked);
    menu.reset(view->BuildContextMenu());
    EXPECT_FALSE(menu->findChild<QAction*>("32941")->isChecked());
}
