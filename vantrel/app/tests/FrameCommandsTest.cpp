// The frame's open and help commands (the open button and its shortcut, the help file opened only when it
// is there) and its answer to a change of the desktop's settings.
#include "vantrel/app/tests/AppFixture.h"

#include "vantrel/app/AboutDlg.h"
#include "vantrel/app/LockIndicators.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/panes/DialogBuilder.h"
#include "vantrel/panes/OutputWnd.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace apptest;

namespace {

// Runs both open commands on the same saved file with a scripted dialog answer, and checks that
// only one of them holds the shortcut.
TEST(FrameCommands, TheOpenButtonHoldsCtrlOAndOpensThroughTheFileDialog)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    QAction* open = Command(frame, 1004);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Two enabled actions with the same shortcut would be ambiguous to Qt, and the key would then
    // trigger neither.
    EXPECT_TRUE(Command(frame, 57601)->shortcut().isEmpty());
    EXPECT_TRUE(frame.findChild<QToolBar*>(QStringLiteral("59392"))->actions().contains(open));

    const QString path = testkit::sandboxDir() + QStringLiteral("/opened.vnt");
    ASSERT_TRUE(frame.ActiveTask()->SaveDoc(path));
    for (int id : {1004, 57601}) {
        // The answer is queued before the trigger, because the dialog asks for it while the
        // command runs.
        rig.prompts.pathAnswers.push_back(path);
        Command(frame, id)->trigger();
        EXPECT_EQ(rig.prompts.asked.back().kind, QStringLiteral("open")) << id;
        ASSERT_NE(frame.ActiveTask(), nullptr);
        EXPECT_EQ(frame.ActiveTask()->GetPathName(), path) << id;
    }
    // The starting task and the one from the first open make 2; a duplicate from the second open
    // would make 3.
    EXPECT_EQ(frame.GetDocCount(), 2) << "the second open finds the task open";
}

TEST(FrameCommands, EveryHelpCommandOpensTheHelpFileOnlyWhenItExists)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    const int helpCommands[] = {57667, 57670, 57671, 57669};
    for (int id : helpCommands)
        Command(frame, id)->trigger();
    // Looks only for the desktop kind, so a command may still show some other prompt when the file
    // is absent.
    for (const auto& prompt : rig.prompts.asked)
        EXPECT_NE(prompt.kind, QStringLiteral("desktop")) << "no help file, nothing opened";

    // The rig empties its program folder before starting, so no help file from an earlier run can
    // spoil the first pass. Writing it only now also shows that the commands look for it when
    // triggered, not at start.
    const QString help = testkit::sandboxDir() + QStringLiteral("/frame/Language/Vantrel.chm");
    testkit::writeFile(help, "help");
    for (int id : helpCommands) {
        // Cleared for each command, so the count of 1 below belongs to that command alone.
        rig.prompts.asked.clear();
        Command(frame, id)->trigger();
        ASSERT_EQ(rig.prompts.asked.size(), 1u) << id;
        EXPECT_EQ(rig.prompts.asked[0].kind, QStringLiteral("desktop")) << id;
        EXPECT_EQ(rig.prompts.asked[0].text, help) << id;
    }
}

TEST(FrameCommands, AThemeChangeGivesTheOutputListAndMenusTheGeneralFontAgain)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Nine points larger than the general font, so the comparisons can tell a reset font from an
    // untouched one.
    QFont other = general;
    other.setPointSize(general.pointSize() + 9);
    rig.Lines().setFont(other);
    QApplication::setFont(other, "QMenu");
    ASSERT_NE(rig.Lines().font(), general);

    QEvent change(QEvent::ThemeChange);
    // sendEvent returns after the event has been handled, so the fonts can be compared at once.
    QApplication::sendEvent(&rig.Frame(), &change);
    EXPECT_EQ(rig.Lines().font(), general);
    EXPECT_EQ(QApplication::font("QMenu"), general);
}

TEST(FrameCommands, F6AndShiftF6GoRoundTheViewAndTheVisiblePanes)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.show();
    frame.activateWindow();
    // Qt reports a focus widget only for the active window, so the focus checks below need the
    // frame to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QWidget* view = frame.ActiveChildFrame()->View();
    // Focus usually lands on a child, such as the list in a pane, so descendants count as inside
    // too.
    const auto inside = [](const QWidget* pane) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };
    qsizetype visiblePanes = 0;
    for (QDockWidget* dock : frame.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        visiblePanes += dock->isVisible() ? 1 : 0;
    // With a single visible pane, the last pane would be the output pane itself and the backward
    // check below would fail.
    ASSERT_GT(visiblePanes, 1);

    QAction* next = Command(frame, 57680);
    QAction* previous = Command(frame, 57681);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    view->setFocus();
    next->trigger();
    EXPECT_TRUE(inside(frame.OutputPane())) << "the output pane is the frame's first";
    previous->trigger();
    EXPECT_TRUE(inside(view));
    previous->trigger();
    EXPECT_FALSE(inside(view) || inside(frame.OutputPane())) << "backwards: the last visible pane";
    next->trigger();
    EXPECT_TRUE(inside(view));
    // The ring is the view plus the visible panes: with 3 panes, three steps stay outside the view
    // and the fourth returns to it.
    for (qsizetype i = 0; i < visiblePanes; ++i) {
        next->trigger();
        EXPECT_FALSE(inside(view)) << i;
    }
    next->trigger();
    EXPECT_TRUE(inside(view)) << "round";
}

// The lock panes show their texts while the scripted locks are on, read again after a key and an activation.
TEST(FrameCommands, TheLockPanesFollowTheLocksAfterKeysAndActivation)
{
    // Keeps a reference to the test's states, so assigning to them changes what the next Read
    // returns without setting a new reader.
    struct ScriptedLocks : CLockIndicatorReader {
        explicit ScriptedLocks(const CLockStates& s) : states(s) {}
        CLockStates Read() const override { return states; }
        const CLockStates& states;
    };
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    // Gathers the three texts in the order Caps, Num, Scroll, matching the fields of the states.
    const auto panes = [&] {
        QStringList texts;
        for (int id : {59137, 59138, 59139})
            texts << frame.findChild<QLabel*>(QString::number(id))->text();
        return texts;
    };
    ASSERT_EQ(panes(), QStringList({QString(), QString(), QString()})) << "no X server: blank";

    CLockStates states{true, false, false};
    // Setting the reader updates the panes at once, with no key or activation needed.
    frame.LockIndicators().SetReader(std::make_unique<ScriptedLocks>(states));
    EXPECT_EQ(panes(), QStringList({QStringLiteral("CAP"), QString(), QString()}));
    states = {false, true, true};
    // A is not a lock key, so this shows that the panes are read again after ordinary keys too.
    QTest::keyClick(&frame, Qt::Key_A);
    EXPECT_EQ(panes(), QStringList({QString(), QStringLiteral("NUM"), QStringLiteral("SCRL")}));
    states = {};
    // Sent to the application object, as Qt does when the program becomes active; locks may have
    // changed while another program had the keyboard.
    QEvent activate(QEvent::ApplicationActivate);
    QApplication::sendEvent(qApp, &activate);
    EXPECT_EQ(panes(), QStringList({QString(), QString(), QString()}));
}

// The About box's hot regions (a hand over them) and buttons open the makers' web page and support contact
// through the desktop's handler; OK closes it.
TEST(AboutBox, HotRegionsAndButtonsOpenTheMakersAddresses)
{
    // The scripted service records each request to the desktop, so no browser or mail program
    // starts.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    CAboutDlg dialog;
    dialog.show();
    const QStringList expected{QString::fromLatin1(kMakerWebPage), QString::fromLatin1(kSupportContact)};
    ASSERT_EQ(dialog.HotRegions().size(), 2);
    ASSERT_EQ(dialog.LinkButtons().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QLabel* region = dialog.HotRegions()[i];
        EXPECT_EQ(region->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(region, Qt::RightButton);  // only the left button opens
        QTest::mouseClick(region, Qt::LeftButton);
        dialog.LinkButtons()[i]->click();
        // Each round adds two requests, the region's and then the button's: 2 after the first, 4
        // after the second, at indexes 2i and 2i+1. A right click that opened something would make
        // the count 3 and stop the test here.
        ASSERT_EQ(prompts.asked.size(), size_t(2 * (i + 1)));
        for (const auto& asked : {prompts.asked[2 * i], prompts.asked[2 * i + 1]}) {
            EXPECT_EQ(asked.kind, QStringLiteral("desktop"));
            EXPECT_EQ(asked.text, expected[i]);
        }
    }
    // Opening a link must leave the box open; only the OK button, named 1, ends it.
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
