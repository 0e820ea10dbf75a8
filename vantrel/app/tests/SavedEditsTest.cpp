// Edits made in the panes and the layout view's menus change what the task saves: the task is marked
// changed, 文件 → 保存 writes them and the reopened task holds them.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/panes/PropertiesWnd.h"

#include <gtest/gtest.h>

#include <QComboBox>

using namespace apptest;

namespace {

// Changes a saved task through the property grid and the layout menus, then follows each edit to
// disk: it must mark the task changed, the save command must clear the mark, and the reopened task
// must hold the new value. SavedTaskRig lays out the sample and saves it first, so each test
// starts from an unchanged task that has a file. Its Reopen closes that task, so references to it
// are dead from then on and values needed later are copied beforehand. The helpers read the
// project's objects, not what the panes show.
HlSmartPtr<CDrawingWindow> FirstLaidOut(CVantrelDoc& task)
{
    return HlSmartPtr<CDrawingWindow>(task.GetQuenmarView()->LayoutList().value(0).SafeOpenObject(0));
}

int SavedAlignment(CVantrelDoc& task)
{
    // Reads the settings object of the open project, so the value may not be in the file yet; only
    // after Reopen does it prove what was written.
    return HlSmartPtr<CPrintSettingConfig>(task.Project().PrintSettingConfig().SafeOpenObject(0))->m_nAlignment;
}

struct SavedTaskRig : FrameRig {
    // A3-title laid out in a task saved at `path` through the save command.
    bool Ready()
    {
        if (!started || !AddSampleDrawing(Frame()))
            return false;
        // The task has no path yet, so the first save asks for one. Later saves go to the same
        // file and need no further answer.
        prompts.pathAnswers = {path};
        Save();
        return QFileInfo::exists(path) && !Frame().ActiveTask()->IsModified();
    }
    void Save() { Command(Frame(), 57603)->trigger(); }
    // Null when the old task does not go away in time or the file does not open, so callers check
    // the result.
    CVantrelDoc* Reopen()
    {
        // Drops whatever was not saved without a question, so the reopened task can show only what
        // Save wrote.
        Frame().CloseTaskWithoutAsking(*Frame().ActiveTask());
        // Closing finishes in the event loop; the path is opened again only when no task is left.
        if (!PumpUntil([&] { return Frame().GetDocCount() == 0; }))
            return nullptr;
        CVantrelDoc* task = Frame().OpenTask(path);
        // Opening goes on after OpenTask returns, so this waits until no batch is loading and the
        // frame can go idle.
        if (task)
            PumpUntil([&] { return !Frame().BatchLevel() && Frame().TryEnterIdle(0); });
        return task;
    }

    const QString path = testkit::sandboxDir() + QStringLiteral("/edited.vnt");
};

TEST(SavedEdits, PropertyPaneEditsMarkTheTaskAndAreWrittenBySave)
{
    SavedTaskRig rig;
    ASSERT_TRUE(rig.Ready());
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = *frame.ActiveTask();
    const QByteArray before = testkit::readFile(rig.path);
    const QMSize a3Size = FirstLaidOut(task)->GetSize(0);
    // Selects the laid-out drawing, so that the grid has something to show and edit.
    task.GetQuenmarView()->OnSelectAll();
    CDrawingPropGridCtrl& grid = *frame.GetPropertiesWnd()->Grid();
    const double shownBefore = grid.Value(CDrawingPropGridCtrl::kOutputScale).toDouble();
    ASSERT_GT(shownBefore, 0);

    // 输出幅面 A3 → A4, chosen from the list.
    auto* form = qobject_cast<QComboBox*>(grid.cellWidget(CDrawingPropGridCtrl::kOutputForm, 1));
    ASSERT_NE(form, nullptr);
    const int a4 = form->findText(QStringLiteral("A4"));
    ASSERT_GE(a4, 0);
    form->setCurrentIndex(a4);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit form->activated(a4);
    EXPECT_TRUE(task.IsModified()) << "a form change is an edit of the task";
    const QMSize a4Size = FirstLaidOut(task)->GetSize(0);
    // Compares the longer sides, so a turned sheet does not matter.
    ASSERT_LT(std::max(a4Size.cx, a4Size.cy), std::max(a3Size.cx, a3Size.cy));
    // The drawing now goes out smaller than at its own form: the grid shows that scale, not the one before.
    const double factor = std::max(a4Size.cx, a4Size.cy) / std::max(a3Size.cx, a3Size.cy);
    // For example, with plain sheet sizes the factor is 297 / 420, about 0.707, so a shown scale
    // of 1 has to become about 0.71.
    EXPECT_NEAR(grid.Value(CDrawingPropGridCtrl::kOutputScale).toDouble(), shownBefore * factor, 0.051);

    rig.Save();
    EXPECT_FALSE(task.IsModified());
    EXPECT_NE(testkit::readFile(rig.path), before) << "保存 wrote the form change";

    // 输出比例 typed into the grid.
    grid.item(CDrawingPropGridCtrl::kOutputScale, 1)->setText(QStringLiteral("0.5"));
    EXPECT_TRUE(task.IsModified()) << "an output scale typed is an edit of the task";
    // Saved apart from the form change, so each edit has to set the mark anew.
    rig.Save();
    EXPECT_FALSE(task.IsModified());

    CVantrelDoc* reopened = rig.Reopen();
    ASSERT_NE(reopened, nullptr);
    const HlSmartPtr<CDrawingWindow> window = FirstLaidOut(*reopened);
    ASSERT_TRUE(window);
    // The size was noted before the scale was typed: a scale of 0.5 must leave the sheet itself at
    // A4.
    EXPECT_NEAR(window->GetSize(0).cx, a4Size.cx, 1e-6);
    EXPECT_NEAR(window->GetSize(0).cy, a4Size.cy, 1e-6);
    EXPECT_DOUBLE_EQ(window->GetOutputScale(), 0.5);
    // Loading the stored values must not count as an edit.
    EXPECT_FALSE(reopened->IsModified());
}

TEST(SavedEdits, AlignmentAndSortChosenInTheLayoutMenusAreWrittenBySaveAndAskedAboutOnClose)
{
    SavedTaskRig rig;
    ASSERT_TRUE(rig.Ready());
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = *frame.ActiveTask();
    // With 3 already set, choosing bottom right below would change nothing and prove nothing.
    ASSERT_NE(SavedAlignment(task), 3);

    // A choice that changes nothing is no edit.
    QAction* topLeft = frame.findChild<QAction*>(QStringLiteral("356"), Qt::FindChildrenRecursively);
    ASSERT_NE(topLeft, nullptr);
    const int alignment = SavedAlignment(task);
    // Holds only for a task already aligned to the top left; from another value the choice would
    // be a real edit.
    if (alignment == 0) {
        topLeft->trigger();
        EXPECT_FALSE(task.IsModified());
    }

    QAction* bottomRight = frame.findChild<QAction*>(QStringLiteral("359"));
    ASSERT_NE(bottomRight, nullptr);
    bottomRight->trigger();
    ASSERT_EQ(SavedAlignment(task), 3);
    EXPECT_TRUE(task.IsModified()) << "右下对齐 is an edit of the task";

    // Closing asks; 取消 keeps the task open and changed.
    rig.prompts.asked.clear();
    rig.prompts.messageAnswers = {sys::IDCANCEL};
    Command(frame, 57602)->trigger();
    // Lets a close that went ahead despite the answer take effect, so that the count below would
    // show it.
    QApplication::processEvents();
    ASSERT_EQ(rig.prompts.asked.size(), 1u) << "closing a changed task asks";
    EXPECT_TRUE(rig.prompts.asked[0].text.contains(QStringLiteral("edited.vnt"))) << rig.prompts.asked[0].text.toStdString();
    EXPECT_EQ(frame.GetDocCount(), 1);
    EXPECT_TRUE(task.IsModified());

    // The task must still save normally after the cancelled close; this writes the alignment.
    rig.Save();
    EXPECT_FALSE(task.IsModified());
    QAction* descending = frame.findChild<QAction*>(QStringLiteral("32941"));
    ASSERT_NE(descending, nullptr);
    descending->trigger();
    EXPECT_TRUE(task.IsModified()) << "a sort order is an edit of the task";
    rig.Save();

    CVantrelDoc* reopened = rig.Reopen();
    ASSERT_NE(reopened, nullptr);
    // The alignment was written by the save before last, so it must also outlast the save of the
    // sort order.
    EXPECT_EQ(SavedAlignment(*reopened), 3);
    EXPECT_EQ(HlSmartPtr<CPrintSettingConfig>(reopened->Project().PrintSettingConfig().SafeOpenObject(0))->m_nSortOrder, 2);
}

}  // namespace
