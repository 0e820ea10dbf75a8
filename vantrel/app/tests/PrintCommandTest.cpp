// The print command of the main frame on the active task: its export run with the program's printing,
// shown in the export progress dialog.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/Configs.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/export/ExportProgressDlg.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/print/setup/PrintingSetup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>

using namespace apptest;

TEST(PrintCommand, PlotsTheActiveTaskIntoItsFolderWithProgressAndIsHeldDuringTheRun)
{
    const CPrintingSetup printing;
    sys::ScriptedPromptService prompts;
    sys::setPrompts(&prompts);
    CVantrelApp app(ProgramFolder(QStringLiteral("print"), true), QStringLiteral("/opt/vantrel/vantrel"));
    ASSERT_EQ(app.InitInstance({}), CVantrelApp::Start::Run);
    CMainFrame& frame = *app.MainFrame();
    const auto pump = [](const std::function<bool()>& done) {
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    const QString drawing = testkit::sandboxDir() + QStringLiteral("/print-A3.dxf");
    QFile::remove(drawing);
    QFile::copy(testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/A3-title.dxf"), drawing);
    frame.OnDropFiles({drawing});
    CVantrelDoc* task = frame.ActiveTask();
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(pump([&] { return task->GetDrawingFileCount() == 1 && !frame.BatchLevel(); }));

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
    ASSERT_TRUE(pump([] { return !CExportStepQueue::IsAnyRunActive(); }));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.PLT")}, QDir::Files).size(), 1);
    EXPECT_NE(frame.findChild<CExportProgressDlg*>(), nullptr) << "the run showed its progress";
    frame.UpdateCommandStates();
    EXPECT_TRUE(command->isEnabled());
    sys::setPrompts(nullptr);
}
