// The view's stock-event relay, cursor rule, command table and keyboard menu.
#include "ControlFixture.h"
#include "platform/system/Prompt.h"

#include "pellion/PellionView.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using namespace pellion;
using namespace pelliontest;

namespace {

// Builds mouse events by hand and delivers them with sendEvent, which returns only after the view
// has handled them, so a test can check the result on its next line.
class ViewInput : public ShownControlView {
protected:
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {})
    {
        // Qt lists the buttons still down after the event: a release no longer counts its own
        // button. A move is sent with no button at all, so the button argument has no effect for
        // it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent e(type, p, view->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(view, &e);
    }
};

}  // namespace

TEST_F(ViewInput, StockEventsCarryTheViewsPointButtonAndShiftState)
{
    QSignalSpy down(&control, &CPellionCtrl::MouseDown), up(&control, &CPellionCtrl::MouseUp),
        move(&control, &CPellionCtrl::MouseMove), click(&control, &CPellionCtrl::Click),
        dbl(&control, &CPellionCtrl::DblClick);

    // This has to come first, while no press is pending.
    Send(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(up.size(), 0) << "a release without a press raises nothing";

    Send(QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(down.size(), 1);
    // The first two values are the button, 1 for left, and the shift state, 3 for Shift and Ctrl
    // together; Alt alone gives 4 below.
    EXPECT_EQ(down[0], (QVariantList{short(1), short(3), 30, 40}));
    // The event itself carries no button, so the 1 expected next has to come from the press before
    // it.
    Send(QEvent::MouseMove, {31, 41}, Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(move.size(), 1);
    EXPECT_EQ(move[0], (QVariantList{short(1), short(4), 31, 41})) << "the held button is in the button state";
    Send(QEvent::MouseButtonRelease, {32, 42});
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0], (QVariantList{short(1), short(0), 32, 42}));
    EXPECT_EQ(click.size(), 0) << "the view raises no Click";

    // No press is sent ahead of the double-click, so the release after it is relayed on the
    // strength of the double-click alone.
    Send(QEvent::MouseButtonDblClick, {32, 42});
    EXPECT_EQ(dbl.size(), 1);
    Send(QEvent::MouseButtonRelease, {32, 42});
    EXPECT_EQ(up.size(), 2) << "the double-click's release is relayed";

    // Right buttons are the control's own: they reach its handlers in the control's coordinates.
    const int before = down.size();
    // The count is compared with the one taken just before, so it doesn't matter whether the
    // double-click raised a MouseDown too.
    Send(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton);
    ASSERT_EQ(down.size(), before + 1);
    EXPECT_EQ(down.last()[0].value<short>(), 2);
}

TEST_F(ViewInput, CursorFollowsRectangleModeAndTheHandleUnderIt)
{
    // One opinion, box (40, 60)-(100, 40), selected by a click inside it.
    const QString ops = dir.filePath("a.ops");
    ASSERT_EQ(control.NewOPSFile(ops, ""), 1);
    ASSERT_EQ(control.LoadOPSFile(ops, "a", "a", "RGB(255,0,0)", 1, 1, 1, 1, 1, ""), 1);
    CPostilOpinion o;
    o.m_nFileId = 0;
    o.m_fLeft = 40, o.m_fTop = 60, o.m_fRight = 100, o.m_fBottom = 40;
    control.Documents().ActivePostil().AddOpinion(o, 0, 1);
    QCoreApplication::processEvents();
    view->repaint();
    // Reads the transform afresh on each call, so the points follow the page wherever the paint
    // above has placed it.
    const auto at = [this](double x, double y) { return control.Documents().m_baseDoc.m_transform.Device(x, y); };
    Send(QEvent::MouseButtonPress, at(70, 50));
    Send(QEvent::MouseButtonRelease, at(70, 50));
    // Page y grows upwards, so (40, 60) is the box's top left corner and (70, 60) the middle of
    // its top edge. (150, 90) lies outside the box, and (70, 50) is its centre.
    const struct {
        QPointF page;
        Qt::CursorShape shape;
    } table[] = {{{150, 90}, Qt::ArrowCursor},   {{70, 50}, Qt::SizeAllCursor},  {{40, 60}, Qt::SizeFDiagCursor},
                 {{100, 40}, Qt::SizeFDiagCursor}, {{70, 60}, Qt::SizeVerCursor},  {{70, 40}, Qt::SizeVerCursor},
                 {{100, 60}, Qt::SizeBDiagCursor}, {{40, 40}, Qt::SizeBDiagCursor}, {{100, 50}, Qt::SizeHorCursor},
                 {{40, 50}, Qt::SizeHorCursor}};
    for (const auto& row : table) {
        // The selecting click was released before, so these moves hover and drag nothing.
        Send(QEvent::MouseMove, at(row.page.x(), row.page.y()));
        EXPECT_EQ(view->cursor().shape(), row.shape) << row.page.x() << "," << row.page.y();
    }
    EXPECT_EQ(control.CursorLocation(), CPellionCtrl::CursorOverView);
    control.OnCommand(32942);  // rectangle mode wins over a handle
    // The same point gave the move cursor in the table, so the change comes from the mode alone.
    Send(QEvent::MouseMove, at(70, 50));
    EXPECT_EQ(view->cursor().shape(), CPellionView::RectModeCursor);
}

TEST_F(ViewInput, CommandTableDiffersFromTheControlsWhereItSays)
{
    // 32781 zooms in on the view, while the control's own 32781 starts the rectangle mode.
    const float zoom = control.Zoom();
    view->OnCommand(32781);
    EXPECT_FLOAT_EQ(control.Zoom(), zoom * 2);
    EXPECT_EQ(control.RectMode(), 0);
    // The mode is switched on through the control so that the view's 32774 has something it could
    // wrongly reset; sending 32942 again switches it off.
    control.OnCommand(32942);
    view->OnCommand(32774);  // the view's pick state does nothing
    EXPECT_EQ(control.RectMode(), 1);
    control.OnCommand(32942);

    // Page commands are the control's.
    QSignalSpy pages(&control, &CPellionCtrl::PageExchanged);
    // One command has to show in three places: the page mode, the check state reported for the
    // same number, and a single signal.
    view->OnCommand(32775);
    EXPECT_EQ(control.Documents().m_baseDoc.m_nPageMode, 1);
    EXPECT_EQ(view->UpdateCommand(32775).checked, true);
    EXPECT_EQ(pages.size(), 1);

    // A markup command without a selection does nothing.
    sys::ScriptedPromptService prompts;
    // While the scope lives, a question asked by the command would be recorded in prompts, so an
    // empty list shows that none was asked.
    sys::ScopedPrompts scope(prompts);
    EXPECT_NO_THROW(view->OnCommand(32883));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ViewInput, KeyboardMenuOffersTheZoomMarkAndAGreyFilterEntry)
{
    // The caller owns the menu. Its actions are found by object name, which holds the command
    // number in decimal.
    std::unique_ptr<QMenu> menu(view->BuildContextMenu());
    EXPECT_EQ(menu->objectName(), "214");
    QAction* mark = menu->findChild<QAction*>("32941");
    QAction* filter = menu->findChild<QAction*>("65535");
    ASSERT_TRUE(mark && filter);
    EXPECT_TRUE(mark->isChecked()) << "the mark starts set";
    EXPECT_FALSE(filter->isEnabled());
    mark->trigger();
    EXPECT_FALSE(view->UpdateCommand(32941).checked);
    // The old menu is destroyed here and its actions with it, so mark and filter must not be used
    // afterwards. The new menu shows that the mark is kept in the view and not in the menu.
    menu.reset(view->BuildContextMenu());
    EXPECT_FALSE(menu->findChild<QAction*>("32941")->isChecked());
}
