// Task paths in the frame: the recent tasks of the file menu, titles that follow a path, and the list kept
// from one start to the next.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/AppProfile.h"
#include "platform/system/Registry.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QTabBar>

using namespace apptest;

namespace {

void ForgetRecentFiles()
{
    // The list is kept in the registry between starts, so this has to run before a FrameRig is
    // built, or entries of an earlier test would be read at its start-up.
    sys::Registry::deleteKey(sys::RegRoot::CurrentUser, AppProfileKey() + QStringLiteral("\\Recent File List"));
}

QString SandboxPath(const char* name) { return testkit::sandboxDir() + QLatin1Char('/') + QLatin1String(name); }

TEST(RecentFiles, SavedAndOpenedTasksAreListedAndTitledByTheirFile)
{
    ForgetRecentFiles();
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Task1 - HarluneVantrel"));
    // Entries take consecutive numbers from 57616, newest first. The first one exists even when
    // the list is empty; the later ones exist only while they have a path.
    ASSERT_NE(Command(frame, 57616), nullptr);
    EXPECT_FALSE(Command(frame, 57616)->isEnabled()) << "an empty list shows a disabled entry";

    const QString saved = SandboxPath("t.vnt");
    // A file left by an earlier run must not affect the saving.
    QFile::remove(saved);
    // Queued before the trigger, because the command asks for its path while it runs.
    rig.prompts.pathAnswers.push_back(saved);
    Command(frame, 57604)->trigger();  // Save As
    CVantrelDoc* task = frame.ActiveTask();
    EXPECT_EQ(task->GetTitle(), QStringLiteral("t.vnt"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("t.vnt - HarluneVantrel"));
    EXPECT_EQ(frame.ActiveChildFrame()->windowTitle(), QStringLiteral("t.vnt"));
    const QTabBar* tabs = frame.findChild<QMdiArea*>()->findChild<QTabBar*>();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("t.vnt"));
    EXPECT_EQ(tabs->tabToolTip(0), saved);
    EXPECT_EQ(Command(frame, 57616)->text(), QStringLiteral("&1 ") + saved);
    EXPECT_TRUE(Command(frame, 57616)->isEnabled());

    const QString other = SandboxPath("u.vnt");
    // This only provides a second file. The first task keeps its own path, so opening the copy
    // makes a second task and puts `other` above `saved`.
    ASSERT_TRUE(task->SaveDoc(other));
    ASSERT_NE(frame.OpenTask(other), nullptr);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("u.vnt - HarluneVantrel"));
    EXPECT_EQ(Command(frame, 57616)->text(), QStringLiteral("&1 ") + other);
    EXPECT_EQ(Command(frame, 57617)->text(), QStringLiteral("&2 ") + saved);

    // Choosing an entry opens it; one whose file is gone leaves the list, its reason in the output pane.
    frame.CloseTaskWithoutAsking(*task);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    // The second entry is `saved`, whose task was just closed, so choosing it opens the file anew
    // and swaps the two entries.
    Command(frame, 57617)->trigger();
    EXPECT_EQ(frame.GetDocCount(), 2);
    EXPECT_EQ(frame.ActiveTask()->GetPathName(), saved);
    EXPECT_EQ(Command(frame, 57616)->text(), QStringLiteral("&1 ") + saved) << "the reopened one moves up";
    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    ASSERT_TRUE(QFile::remove(saved));
    // Emptied first, so that any line found afterwards comes from the failed opening.
    frame.ClearOutputWnd();
    Command(frame, 57616)->trigger();
    EXPECT_EQ(frame.GetDocCount(), 1);
    EXPECT_GT(frame.OutputLineCount(), 0);
    EXPECT_EQ(Command(frame, 57616)->text(), QStringLiteral("&1 ") + other);
    // With `saved` dropped, `other` moves up to the first number and the second entry disappears
    // altogether, not merely disabled.
    EXPECT_EQ(Command(frame, 57617), nullptr);

    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("HarluneVantrel"));
}

TEST(RecentFiles, ASecondStartReadsWhatTheFirstWroteAtExit)
{
    ForgetRecentFiles();
    const QString path = SandboxPath("kept.vnt");
    {
        FrameRig first;
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.Frame().ActiveTask()->DoSave(path));
        // Called explicitly, as leaving the program would, because this is the step that writes
        // the list.
        first.app.ExitInstance();
    }
    FrameRig second;
    ASSERT_TRUE(second.started);
    ASSERT_NE(Command(second.Frame(), 57616), nullptr);
    EXPECT_EQ(Command(second.Frame(), 57616)->text(), QStringLiteral("&1 ") + path);
}

}  // namespace
