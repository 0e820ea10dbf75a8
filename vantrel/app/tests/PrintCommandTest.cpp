// The print command of the main frame on the active task: its export run with the program's printing,
// shown in the export progress dialog; the frame during a job; the print options of a printer job.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/Configs.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/PrintOptionsDlg.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/export/ExportProgressDlg.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/setup/PrintingSetup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>

using namespace apptest;

namespace {

// The active task holding the sample drawing, copied to `name` in the sandbox; null when it did not load.
CVantrelDoc* TaskWithTheSample(CMainFrame& frame, const QString& name)
{
    return AddSampleDrawing(frame, QStringLiteral("A3-title.dxf"), name) ? frame.ActiveTask() : nullptr;
}

}  // namespace

TEST(PrintCommand, PlotsTheActiveTaskIntoItsFolderWithProgressAndIsHeldDuringTheRun)
{
    const CPrintingSetup printing;
    sys::ScriptedPromptService prompts;
    const sys::ScopedPrompts scopedPrompts(prompts);
    CVantrelApp app(ProgramFolder(QStringLiteral("print"), true), QStringLiteral("/opt/vantrel/vantrel"));
    ASSERT_EQ(app.InitInstance({}), CVantrelApp::Start::Run);
    CMainFrame& frame = *app.MainFrame();
    CVantrelDoc* task = TaskWithTheSample(frame, QStringLiteral("print-A3.dxf"));
    ASSERT_NE(task, nullptr);

    const QString folder = testkit::sandboxDir() + QStringLiteral("/print-out");
    QDir(folder).removeRecursively();
    CPrintSettingConfig& settings = task->GetQuenmarView()->ExportHost().PrintSettings();
    settings.m_bPlotFile = 1;
    settings.m_strPrinterName = kPlotterPrinterName;
    settings.m_bSpecifiedFolder = 1;
    settings.m_strSpecifiedFolder = folder;

    auto* command = frame.findChild<QAction*>(QStringLiteral("57607"));
    ASSERT_NE(command, nullptr);
    frame.UpdateCommandStates();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(CExportStepQueue::IsAnyRunActive());
    frame.UpdateCommandStates();
    EXPECT_FALSE(command->isEnabled()) << "one export run at a time";
    ASSERT_TRUE(PumpUntil([] { return !CExportStepQueue::IsAnyRunActive(); }));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.PLT")}, QDir::Files).size(), 1);
    EXPECT_NE(frame.findChild<QDialog*>(QString::number(CExportProgressDlg::IDD)), nullptr)
        << "the run showed its progress";
    frame.UpdateCommandStates();
    EXPECT_TRUE(command->isEnabled());
}

// A job that cannot start: the frame takes no input while it runs, its message among it, and gets the input
// back after it.
TEST(PrintCommand, FrameTakesNoInputDuringAJobAndGetsItBackAfterAFailure)
{
    const CPrintingSetup printing;
    CVantrelApp app(ProgramFolder(QStringLiteral("print-fails"), true), QStringLiteral("/opt/vantrel/vantrel"));
    struct FramePrompts : sys::ScriptedPromptService {
        int messageBox(const QString& text, const QString& caption, unsigned style) override
        {
            menusDuringBox.append(frame && frame->menuBar()->isEnabled());
            return ScriptedPromptService::messageBox(text, caption, style);
        }
        CMainFrame* frame = nullptr;
        QList<bool> menusDuringBox;
    } prompts;
    const sys::ScopedPrompts scopedPrompts(prompts);
    ASSERT_EQ(app.InitInstance({}), CVantrelApp::Start::Run);
    // After the start-up, which reads the user defaults an earlier test of this process may have saved.
    const QScopedValueRollback<int> direct(MainUserPreference::m_nShowPrintOptionDlg, 0);
    CMainFrame& frame = *app.MainFrame();
    prompts.frame = &frame;
    CVantrelDoc* task = TaskWithTheSample(frame, QStringLiteral("print-fails-A3.dxf"));
    ASSERT_NE(task, nullptr);
    CPrintSettingConfig& settings = task->GetQuenmarView()->ExportHost().PrintSettings();
    settings.m_bPlotFile = 0;
    settings.m_strPrinterName = kPdfProgramPrinter;  // selectable, but no printer job can start on it

    frame.UpdateCommandStates();
    frame.findChild<QAction*>(QStringLiteral("57607"))->trigger();
    ASSERT_TRUE(PumpUntil([] { return !CExportStepQueue::IsAnyRunActive(); }));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("无法开始打印作业。"));
    EXPECT_EQ(prompts.menusDuringBox, QList<bool>{false});
    EXPECT_TRUE(frame.menuBar()->isEnabled());
    EXPECT_TRUE(frame.centralWidget()->isEnabled());
    EXPECT_TRUE(frame.isEnabled());
}

TEST(PrintOptionsDlg, WritesThePagesCopiesAndPrintToFileOnlyOnOk)
{
    CPrintInfo info;
    info.SetPageRange(3);
    // Pages 3 to 2 of three, to a file, ended by the button `button`.
    const auto answer = [&info](const char* button) {
        CPrintOptionsDlg dlg(info, QStringLiteral("P"));
        EXPECT_FALSE(dlg.findChild<QSpinBox*>(QStringLiteral("1152"))->isEnabled()) << "all pages at first";
        dlg.findChild<QCheckBox*>(QStringLiteral("1040"))->setChecked(true);
        dlg.findChild<QRadioButton*>(QStringLiteral("1058"))->setChecked(true);
        dlg.findChild<QSpinBox*>(QStringLiteral("1152"))->setValue(3);
        dlg.findChild<QSpinBox*>(QStringLiteral("1153"))->setValue(2);
        QSpinBox* copies = dlg.findChild<QSpinBox*>(QStringLiteral("1154"));
        EXPECT_EQ(copies ? copies->value() : 0, 1) << "one copy at first";
        if (copies)
            copies->setValue(3);
        dlg.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return dlg.result();
    };
    EXPECT_EQ(answer("2"), QDialog::Rejected);
    EXPECT_FALSE(info.m_bPrintToFile);
    EXPECT_EQ(info.m_nToPage, 3);
    EXPECT_EQ(info.m_nCopies, 1);
    EXPECT_EQ(answer("1"), QDialog::Accepted);
    EXPECT_TRUE(info.m_bPrintToFile);
    EXPECT_EQ(info.m_nFromPage, 2);
    EXPECT_EQ(info.m_nToPage, 3);
    EXPECT_EQ(info.m_nCopies, 3);
}
