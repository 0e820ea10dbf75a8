// The frame on a real X server (Xvfb): its own edit keys, which Qt's X11 key scheme lacks in part, and the
// lock panes read from the server's keyboard indicators.
#include "vantrel/app/tests/AppFixture.h"
#include "vantrel/app/tests/XkbLocks.h"

#include "vantrel/app/LockIndicators.h"
#include "vantrel/panes/OutputWnd.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

using namespace apptest;

namespace {

// The frame shown and active on the X server.
struct ShownFrame : FrameRig {
    ShownFrame()
    {
        // A rig that did not start leaves active false, so a test needs to assert only active to
        // cover both failures.
        if (!started)
            return;
        Frame().show();
        Frame().activateWindow();
        // Keyboard focus and shortcuts need an active window, and the X server grants that
        // asynchronously; the wait returns false when it times out.
        active = QTest::qWaitForWindowActive(&Frame());
    }
    bool active = false;
};

TEST(X11Frame, RunsOnAnXServer)
{
    // The other tests here depend on the xcb platform, so a wrong platform is reported by a test
    // of its own.
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb with QT_QPA_PLATFORM=xcb";
}

TEST(X11Frame, TheEditKeysCopyCutPasteAndUndoInALineEditOfTheFrame)
{
    ShownFrame rig;
    ASSERT_TRUE(rig.active);
    // The edit sits inside the frame, so its keys pass through the frame's shortcuts as well as
    // the edit's own handling.
    auto* edit = new QLineEdit(QStringLiteral("abc"), rig.Frame().statusBar());
    rig.Frame().statusBar()->addWidget(edit);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Frame()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text beforehand makes a copy that did nothing show up as "before".
    clipboard->setText(QStringLiteral("before"));
    edit->selectAll();

    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    clipboard->setText(QStringLiteral("bc"));
    // Start 1 and length 2 select "bc" of "abc", so the cut leaves "a" with the cursor behind it;
    // the paste of "XY" then gives "aXY".
    edit->setSelection(1, 2);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("bc"));
    clipboard->setText(QStringLiteral("XY"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("aXY"));
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "the paste undone";
}

TEST(X11Frame, CtrlInsertOnTheOutputListChangesNothing)
{
    ShownFrame rig;
    ASSERT_TRUE(rig.active);
    rig.Frame().OutPutMsg(QStringLiteral("a line"), -1);
    QListWidget& list = rig.Lines();
    // A current row gives the key something it could copy, so an unchanged clipboard means that
    // the list ignored it.
    list.setCurrentRow(0);
    list.setFocus();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    QTest::keyClick(&list, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(list.count(), 1);
}

TEST(X11Frame, TheLockPanesReadTheServersIndicators)
{
    ShownFrame rig;
    ASSERT_TRUE(rig.active);
    // The label is read anew on each call, so every check sees the text after the latest Refresh.
    const auto caps = [&] { return rig.Frame().findChild<QLabel*>(QStringLiteral("59137"))->text(); };
    // On comes first and off last, so a passing test leaves caps lock released on the server.
    for (bool on : {true, false}) {
        ASSERT_TRUE(xkbtest::LockCaps(on));
        // Refreshing by hand makes the pane follow the lock at once, without waiting for the frame
        // to notice the change.
        rig.Frame().LockIndicators().Refresh();
        EXPECT_EQ(caps(), on ? QStringLiteral("CAP") : QString()) << on;
    }
}

}  // namespace
