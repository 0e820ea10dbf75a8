// The window manager (166) of the frame: activating one task window, closing several through the frame's
// close of a task.
#include "vantrel/app/tests/AppFixture.h"

#include "vantrel/app/VantrelView.h"
#include "vantrel/app/WindowsManagerDlg.h"
#include "vantrel/core/VantrelDoc.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

using namespace apptest;

namespace {

// Runs the window manager from the frame's command; `drive` works the shown dialog, which then ends.
void RunWindowManager(CMainFrame& frame, const std::function<void(CWindowsManagerDlg&)>& drive)
{
    // The timer must be queued before the command is triggered: the modal dialog holds trigger()
    // until it ends, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CWindowsManagerDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        drive(*dialog);
        // drive may already have ended the dialog through one of its buttons; one left open would
        // keep trigger() from returning.
        if (dialog->isVisible())
            dialog->reject();
    });
    QAction* command = frame.findChild<QAction*>(QStringLiteral("166"));
    ASSERT_NE(command, nullptr);
    command->trigger();
}

void Select(CWindowsManagerDlg& dialog, const QStringList& titles)
{
    // Each row is set on or off, so the selection ends as exactly the listed titles; a title that
    // is not in the list is ignored.
    dialog.List()->clearSelection();
    for (int row = 0; row < dialog.List()->count(); ++row)
        dialog.List()->item(row)->setSelected(titles.contains(dialog.List()->item(row)->text()));
}

// Titles come in row order, so comparing the whole list also checks the order of the tasks.
QStringList Titles(const CWindowsManagerDlg& dialog)
{
    QStringList titles;
    for (int row = 0; row < dialog.List()->count(); ++row)
        titles << dialog.List()->item(row)->text();
    return titles;
}

TEST(WindowsManager, ActivatesTheThirdTaskAndClosesTwoSelectedOnes)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_NE(frame.NewTask(), nullptr);
    ASSERT_NE(frame.NewTask(), nullptr);
    // The last new task would otherwise be the active one, and the later check for Task3 would
    // pass without the Activate button doing anything.
    frame.findChild<QMdiArea*>()->setActiveSubWindow(frame.findChild<QMdiArea*>()->subWindowList().front());
    ASSERT_EQ(frame.ActiveTask()->GetTitle(), QStringLiteral("Task1"));

    // The dialog is gone once RunWindowManager returns, so the callback copies what it sees into
    // these locals for the checks below.
    QStringList listed;
    bool activateAlone = false;
    RunWindowManager(frame, [&](CWindowsManagerDlg& dialog) {
        listed = Titles(dialog);
        Select(dialog, {QStringLiteral("Task1"), QStringLiteral("Task3")});
        activateAlone = !dialog.ActivateButton()->isEnabled();
        Select(dialog, {QStringLiteral("Task3")});
        dialog.ActivateButton()->click();
    });
    EXPECT_EQ(listed, QStringList({QStringLiteral("Task1"), QStringLiteral("Task2"), QStringLiteral("Task3")}));
    EXPECT_TRUE(activateAlone) << "two selected: nothing to activate";
    ASSERT_NE(frame.ActiveTask(), nullptr);
    EXPECT_EQ(frame.ActiveTask()->GetTitle(), QStringLiteral("Task3"));

    // Task2 is changed: asked about, answered Cancel it stays; answered No it closes with Task1.
    QStringList afterCancel, afterNo;
    auto* area = frame.findChild<QMdiArea*>();
    // subWindowList gives the windows in creation order, so index 1 is Task2.
    static_cast<CChildFrame*>(area->subWindowList()[1])->Document().SetModifiedFlag(true);
    // The answers are used up in order: Cancel for the first Close click, No for the second.
    rig.prompts.messageAnswers = {sys::IDCANCEL, sys::IDNO};
    RunWindowManager(frame, [&](CWindowsManagerDlg& dialog) {
        Select(dialog, {QStringLiteral("Task2")});
        dialog.CloseButton()->click();
        // The list is read while the dialog is still open, which shows what each Close click
        // leaves in it.
        afterCancel = Titles(dialog);
        Select(dialog, {QStringLiteral("Task1"), QStringLiteral("Task2")});
        dialog.CloseButton()->click();
        afterNo = Titles(dialog);
    });
    EXPECT_EQ(afterCancel, QStringList({QStringLiteral("Task1"), QStringLiteral("Task2"), QStringLiteral("Task3")}));
    EXPECT_EQ(afterNo, QStringList({QStringLiteral("Task3")}));
    // Two questions for two Close clicks: Task1 is unmodified and goes without one, so both must
    // name Task2.
    ASSERT_EQ(rig.prompts.asked.size(), 2u) << "only the changed task is asked about";
    for (const auto& prompt : rig.prompts.asked)
        EXPECT_TRUE(prompt.text.contains(QStringLiteral("Task2"))) << prompt.text.toStdString();
    // The count is waited for with events running, since the closed windows need not be gone as
    // soon as the dialog ends.
    EXPECT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    EXPECT_EQ(frame.ActiveTask()->GetTitle(), QStringLiteral("Task3"));
}

TEST(WindowsManager, SavesTheSelectedTasksThroughTheirSaveCommand)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.ActiveTask()->SetModifiedFlag(true);
    // The task has no file yet, so its save command asks for a path and receives this one.
    const QString path = testkit::sandboxDir() + QStringLiteral("/managed.vnt");
    rig.prompts.pathAnswers = {path};
    QStringList listed;
    RunWindowManager(frame, [&](CWindowsManagerDlg& dialog) {
        Select(dialog, {QStringLiteral("Task1")});
        dialog.SaveButton()->click();
        listed = Titles(dialog);
    });
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(frame.ActiveTask()->IsModified());
    // Once saved, the task is listed under its file name instead of Task1, and the list shows it
    // before the dialog closes.
    EXPECT_EQ(listed, QStringList({QStringLiteral("managed.vnt")}));
}

}  // namespace
