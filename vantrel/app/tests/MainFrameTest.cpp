// The main frame with a task: output lines, dropped files, closing while the engine works.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/system/Clock.h"
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/framework/ViewPort.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/core/tests/RecordingTaskEvents.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/app/WaterMark.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/bomviews/tests/BomFixture.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"
#include "vantrel/layout/LayoutScreen.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/BrowseFileDlg.h"
#include "vantrel/panes/InforProperViewBar.h"
#include "vantrel/panes/InforTableViewBar.h"
#include "vantrel/panes/MultiProgressBarDlg.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"
#include "vantrel/print/PrintServices.h"
#include "vantrel/print/log/PrintLog.h"
#include "vantrel/print/log/PrintLogQueue.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QDialog>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QMenuBar>
#include <QThread>
#include <QTreeWidget>
#include <QToolButton>

using namespace apptest;

namespace {

// The sample drawing, named in upper case (the extension test ignores case).
QString SampleDrawing()
{
    const QString drawing = testkit::sandboxDir() + QStringLiteral("/A3.DXF");
    QFile::remove(drawing);
    EXPECT_TRUE(QFile::copy(testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/A3-title.dxf"), drawing));
    return drawing;
}

TEST(MainFrame, OutputLinesTakeTheColoursOfTheirKind)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CReport report;
    report.addRecord(2, QStringLiteral("文件打开错误"), QStringLiteral("a.dxf"));
    report.addRecord(27, QStringLiteral("警告"), QString(), QStringLiteral("x"));
    report.addRecord(-1, QStringLiteral("信息"));
    rig.Frame().OutPutMsg(&report);
    rig.Frame().OutPutMsg(QStringLiteral("文字"), 18);

    struct Expected {
        const char* text;
        QRgb colour;
    };
    const Expected expected[] = {
        {"E2:文件打开错误, a.dxf", qRgb(255, 0, 0)},
        {"W27:警告, , x", qRgb(8, 56, 255)},
        {"信息", qRgb(0, 0, 0)},
        {"W18:文字", qRgb(8, 56, 255)},
    };
    ASSERT_EQ(rig.Lines().count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.Lines().item(i)->text(), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(rig.Lines().item(i)->foreground().color().rgb(), expected[i].colour) << i;
    }

    rig.Frame().ClearOutputWnd();
    rig.Frame().OutPutMsg(QStringLiteral("错误"), 3);
    ASSERT_EQ(rig.Lines().count(), 1);
    EXPECT_EQ(rig.Lines().item(0)->foreground().color().rgb(), qRgb(255, 0, 0));
}

TEST(MainFrame, OutputLinesFromAnotherThreadArriveInOrder)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            rig.Frame().OutPutMsg(QString::number(i), -1);
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return rig.Lines().count() == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rig.Lines().item(i)->text(), QString::number(i));
}

TEST(MainFrame, DroppedDrawingIsAddedInABatchAndATextFileIsNot)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CVantrelDoc* task = rig.Frame().ActiveTask();
    ASSERT_NE(task, nullptr);

    const QString text = testkit::sandboxDir() + QStringLiteral("/notes.txt");
    testkit::writeFile(text, "text");
    rig.Frame().OnDropFiles({text});
    EXPECT_EQ(rig.Frame().BatchProgressDialog(), nullptr);  // no batch was opened
    EXPECT_EQ(rig.Lines().count(), 0);

    rig.Frame().OnDropFiles({SampleDrawing(), text});
    ASSERT_NE(rig.Frame().BatchProgressDialog(), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return !rig.Lines().findItems(QStringLiteral("累计"), Qt::MatchContains).isEmpty();
    }));
    EXPECT_EQ(task->GetDrawingFileCount(), 1);
    EXPECT_FALSE(rig.Frame().BatchProgressDialog()->isVisible());
    // The summary's counts stand on one line each, all of it shown.
    const QList<QListWidgetItem*> summary =
        rig.Lines().findItems(QStringLiteral("==========本次： 加载成功 文件 1 个，图纸 1 个，失败文件 0 个=========="), Qt::MatchExactly);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(rig.Lines().findItems(QStringLiteral("==========累计： 文件 1 个，图纸 1 个=========="), Qt::MatchExactly).size(), 1);
}

// The batch end rebuilds the drawing list; 32963 (Ctrl+F) brings the first checked laid-out drawing into view
// and is enabled only while there is one; switching the extraction on leaves the list without a task.
TEST(MainFrame, DrawingListFollowsTheBatchAndSearchFindsTheCheckedDrawing)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc* task = frame.ActiveTask();
    CDrawingView& list = *frame.GetDrawingView();
    auto* search = frame.findChild<QAction*>(QStringLiteral("32963"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    frame.OnDropFiles({SampleDrawing()});
    ASSERT_TRUE(PumpUntil([&] { return !rig.Lines().findItems(QStringLiteral("累计"), Qt::MatchContains).isEmpty(); }));
    ASSERT_EQ(list.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = list.Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);  // the batch end rebuilt the page list: page 1
    EXPECT_FALSE(search->isEnabled());

    QList<QPoint> zooms;
    list.Commands().SetZoomTo([&](const QPoint& point, int) { zooms.append(point); });
    list.Model().CheckTreeItem(list.Model().Root(), true, true);
    frame.OnUpdateDrawingViewTree(task, 1);
    EXPECT_TRUE(search->isEnabled());
    search->trigger();
    EXPECT_EQ(zooms.size(), 1);

    task->DigInformation(1);
    EXPECT_EQ(list.Model().Task(), nullptr);
    EXPECT_EQ(list.Tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(search->isEnabled());
}

// A copy-number change leaves the layout without a selection, and the drawing list without ticks.
TEST(MainFrame, ACopyNumberChangeClearsTheDrawingListsTicks)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(AddSampleDrawing(frame, QStringLiteral("two-frames.dxf")));
    CLayoutDrawings& layout = *frame.ActiveTask()->GetQuenmarView();
    const auto ticked = [&] {
        int count = 0;
        frame.GetDrawingView()->Model().Root().Walk([&](const CDrawingTreeItem& item) { count += item.checked ? 1 : 0; });
        return count;
    };
    const auto shot = [&](const char* variable) {
        if (const QByteArray path = qgetenv(variable); !path.isEmpty()) {
            frame.resize(1100, 700);
            frame.show();
            QApplication::processEvents();
            frame.grab().save(QString::fromLocal8Bit(path));
        }
    };
    layout.OnSelectAll();
    ASSERT_FALSE(layout.SelectionList().isEmpty());
    ASSERT_GT(ticked(), 0);
    shot("MIXED_PNG");  // the properties of a mixed selection
    ASSERT_EQ(layout.SetCopyNum(2), 1);
    EXPECT_TRUE(layout.SelectionList().isEmpty());
    EXPECT_EQ(ticked(), 0);
    shot("COPYCHANGE_PNG");
}

// Print statistics (33084) pass the gate without a box: the active task's layout, the history without a task.
TEST(MainFrame, PrintStatisticsShowTheActiveTaskAndWaitForTheEngines)
{
    // The history is the user's print log, where earlier print tests of this process leave their rows.
    QFile::remove(CPrintLog::DefaultPath());
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    QAction* statistics = frame.findChild<QAction*>(QStringLiteral("33084"));
    ASSERT_NE(statistics, nullptr);
    QStringList shown;  // dialog id / mode / rows listed
    const auto run = [&] {
        settingstest::OnNextModal([&](QDialog& dialog) {
            const bool history = settingstest::Child<QRadioButton>(dialog, 40862)->isChecked();
            shown << dialog.objectName() + (history ? QStringLiteral("/history/") : QStringLiteral("/current/")) +
                         QString::number(settingstest::Child<QTableWidget>(dialog, 40869)->rowCount());
        });
        statistics->trigger();
    };
    run();
    frame.ActiveChildFrame()->View()->setCurrentIndex(1);  // the browser: no layout view is active
    run();
    frame.ActiveChildFrame()->View()->setCurrentIndex(0);

    sys::ScriptedClock clock;
    {
        const sys::ScopedClock scopedClock(clock);
        frame.OnDropFiles({SampleDrawing()});
        QDeadlineTimer deadline(20000);
        while (frame.Engine().HasWork() && !deadline.hasExpired())
            QThread::msleep(1);
        statistics->trigger();  // refused: the engine's results are not taken yet
    }
    EXPECT_EQ(clock.sleeps, (std::vector<int>{128, 128, 128, 116}));
    EXPECT_TRUE(rig.prompts.asked.empty()) << "no message box";
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));

    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    {
        // A row a print run has just handed to the log's writer is listed, though not yet written.
        CPrintLogQueue log;
        CPrintServices& services = InstalledPrintServices();
        services.printLog = [&log](const QDateTime& time, const QString& name, const QString& size) { log.Add(time, name, size); };
        services.printLogWritten = [&log] { log.Flush(); };
        services.printLog(QDateTime::currentDateTime(), QStringLiteral("/d/a.dxf"), QStringLiteral("A3"));
        run();
        services.printLog = nullptr;
        services.printLogWritten = nullptr;
    }
    EXPECT_EQ(shown, (QStringList{"372/current/0", "372/history/0", "372/history/1"}));
}

// Project packaging (1005): only with a task; the save dialog proposes its title (beside the task file once it
// has one), the dialog packs there, and
// the frame answers no product-structure view (the task's tabs have none), so the drawings stay out.
TEST(MainFrame, ProjectPackagingAsksWhereAndPacksTheActiveTask)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    QAction* pack = frame.findChild<QAction*>(QStringLiteral("1005"));
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->isEnabled());
    EXPECT_EQ(frame.ActiveProductStructureRows(), std::nullopt);
    rig.prompts.pathAnswers = {std::nullopt};
    pack->trigger();  // the save dialog cancelled: no packaging dialog
    ASSERT_EQ(rig.prompts.asked.size(), 1u);
    EXPECT_EQ(rig.prompts.asked[0].kind, QStringLiteral("save"));
    // A task opened from a file is titled with its ".vnt": the proposal and the packed task file drop it.
    const QString taskFolder = testkit::sandboxDir() + QStringLiteral("/tasks");
    const struct {
        const char* title;
        const char* path;  // in taskFolder
        const char* proposed;
        const char* taskEntry;
    } cases[] = {{"Task1", "", "Task1.zip", "Task1/Task1.vnt"},
                 {"Job.vnt", "", "Job.zip", "Job/Job.vnt"},
                 {"Job.vnt", "Job.vnt", "/Job.zip", "Job/Job.vnt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        frame.ActiveTask()->SetTitle(QString::fromUtf8(c.title));
        if (*c.path)
            frame.ActiveTask()->SetPathName(taskFolder + QLatin1Char('/') + QLatin1String(c.path));
        const QString location = testkit::sandboxDir() + QStringLiteral("/packed/") + QString::fromUtf8(c.proposed);
        QDir().mkpath(QFileInfo(location).absolutePath());
        rig.prompts.asked.clear();
        rig.prompts.pathAnswers = {location};
        QString shownLocation;
        settingstest::OnNextModal([&](QDialog& dialog) {
            shownLocation = settingstest::Child<QLineEdit>(dialog, 1458)->text();
            settingstest::Child<QPushButton>(dialog, 1)->click();
        });
        pack->trigger();
        ASSERT_EQ(rig.prompts.asked.size(), 1u);
        EXPECT_EQ(rig.prompts.asked[0].text, (*c.path ? taskFolder : QString()) + QString::fromUtf8(c.proposed));
        EXPECT_EQ(shownLocation, location);
        QByteArray entries;
        EXPECT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), location}, &entries), 0);
        EXPECT_TRUE(entries.split('\n').contains(c.taskEntry)) << entries.constData();
    }
    EXPECT_EQ(rig.Lines().findItems(QStringLiteral("结束项目打包"), Qt::MatchExactly).size(), 3);

    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    frame.UpdateCommandStates();
    EXPECT_FALSE(pack->isEnabled());
}

// The engine is not idle until the user-interface thread has taken its results: closing before that waits
// 500 ms, reports code 39 and leaves the frame open.
TEST(MainFrame, ClosingIsRefusedWhileTheEngineWorks)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    sys::ScriptedClock clock;
    const sys::ScopedClock scopedClock(clock);
    rig.Frame().OnDropFiles({SampleDrawing()});
    QDeadlineTimer deadline(20000);
    while (rig.Frame().Engine().HasWork() && !deadline.hasExpired())
        QThread::msleep(1);

    EXPECT_FALSE(rig.Frame().close());
    EXPECT_TRUE(rig.Frame().isVisible());
    EXPECT_EQ(clock.sleeps, (std::vector<int>{128, 128, 128, 116}));
    const auto busy = rig.Lines().findItems(QStringLiteral("W39:"), Qt::MatchStartsWith);
    ASSERT_EQ(busy.size(), 1);
    EXPECT_EQ(busy[0]->foreground().color().rgb(), qRgb(8, 56, 255));

    ASSERT_TRUE(PumpUntil([&] { return rig.Frame().Engine().IsIdle(); }));
    // The task changed: closing asks to save it; Cancel keeps the frame, No closes without saving.
    rig.prompts.messageAnswers = {sys::IDCANCEL, sys::IDNO};
    EXPECT_FALSE(rig.Frame().close());
    EXPECT_TRUE(rig.Frame().close());
    EXPECT_EQ(rig.prompts.asked.back().style & sys::MB_BUTTONMASK, unsigned(sys::MB_YESNOCANCEL));
}

TEST(MainFrame, ClosingIsRefusedWhileAnAutomationClientHoldsTheApplication)
{
    struct Client : CAutoApp {
        void BeginExit() override { ++exits; }
        int exits = 0;
    } client;
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    rig.app.AddAutoApp(&client);
    EXPECT_FALSE(rig.Frame().close());
    EXPECT_EQ(client.exits, 1);
    rig.app.RemoveAutoApp(&client);
    EXPECT_TRUE(rig.Frame().close());
}

// The application's activation reaches the clients, not the frame's: a dialog taking the focus is no change.
TEST(MainFrame, ApplicationStateNotTheFramesActivationFiresAppEvents)
{
    struct Client : CAutoApp {
        void AppActivate() override { log << "AppActivate"; }
        void AppDeactivate() override { log << "AppDeactivate"; }
        QStringList log;
    } client;
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    rig.app.AddAutoApp(&client);
    QDialog dialog(&rig.Frame());
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    dialog.close();
    EXPECT_FALSE(client.log.contains(QStringLiteral("AppDeactivate")));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);  // what the platform reports
    EXPECT_EQ(client.log.count(QStringLiteral("AppDeactivate")), 1);
    rig.app.RemoveAutoApp(&client);
}

// A task's automation object hears its view going and coming with a tab change, and its closing.
TEST(MainFrame, TaskEventsFollowTabChangesAndClosing)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc* first = frame.ActiveTask();
    ASSERT_NE(first, nullptr);
    CRecordingTaskEvents events;
    first->SetAutoTask(&events);
    ASSERT_NE(frame.NewTask(), nullptr);
    auto* mdi = frame.findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    mdi->activatePreviousSubWindow();
    ASSERT_EQ(frame.ActiveTask(), first);
    EXPECT_EQ(events.log, (QStringList{QStringLiteral("Deactivate"), QStringLiteral("Activate")}));
    events.log.clear();
    frame.CloseTaskWithoutAsking(*first);
    EXPECT_EQ(events.Named(QStringLiteral("BeginClose")).size(), 1);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
}

// The close command closes the active task: a changed task is asked about first, and Cancel keeps it. Close,
// save and save as are enabled only while there is a task.
TEST(MainFrame, CloseCommandClosesTheActiveTask)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    auto* close = frame.findChild<QAction*>(QStringLiteral("57602"));
    ASSERT_NE(close, nullptr);
    const QList<QAction*> taskCommands{close, frame.findChild<QAction*>(QStringLiteral("57603")),
                                       frame.findChild<QAction*>(QStringLiteral("57604"))};
    for (QAction* command : taskCommands)
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();

    frame.ActiveTask()->SetModifiedFlag(true);
    rig.prompts.messageAnswers = {sys::IDCANCEL};
    close->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.GetDocCount(), 1);
    EXPECT_EQ(rig.prompts.asked.size(), 1u);

    EXPECT_EQ(frame.GetDrawingView()->Model().Task(), frame.ActiveTask());
    frame.ActiveTask()->SetModifiedFlag(false);
    close->trigger();
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    EXPECT_EQ(frame.ActiveTask(), nullptr);
    EXPECT_EQ(frame.GetDrawingView()->Model().Task(), nullptr);  // the list keeps no closed task
    for (QAction* command : taskCommands)
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_EQ(rig.prompts.asked.size(), 1u);  // an unchanged task closes without asking
}

// A task that becomes active brings its units system and its watermark picture (made from its own print
// settings, here copied from the user's defaults when the task was made).
TEST(MainFrame, ActivatingATaskTakesItsUnitsAndWatermark)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    const QString file = testkit::sandboxDir() + QStringLiteral("/mark.png");
    ASSERT_TRUE(picture.save(file));
    const CPrintSettingConfig saved = MainUserPreference::m_cPrintSettingConfig;
    MainUserPreference::m_cPrintSettingConfig.m_nUnit = 0;
    MainUserPreference::m_cPrintSettingConfig.m_cWaterMarkConfig.m_nWaterMarkType = 1;
    MainUserPreference::m_cPrintSettingConfig.m_cWaterMarkConfig.m_strPictureFile = file;

    ASSERT_NE(rig.Frame().NewTask(), nullptr);
    EXPECT_EQ(CSharedGlobals::GetCurrentUnitsSystem(), 0);
    ASSERT_NE(CSharedGlobals::GetWaterMarkBitmap(1), nullptr);
    EXPECT_EQ(CSharedGlobals::GetWaterMarkBitmap(1)->size(), QSize(10, 30));

    MainUserPreference::m_cPrintSettingConfig = saved;
    CSharedGlobals::SetCurrentUnitsSystem(1);
    FreeWaterMarkBitmap();
}

// The browser tab brings the browse toolbar and, for a task that extracts information, the two information
// panes; the layout tab brings the standard toolbar back and hides them.
// The layout view's commands whose handlers live with the panes are connected: a window back to its
// recommended size through 33122.
TEST(MainFrame, LayoutViewCommandsOfThePanesAreConnected)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CQuenmarView* view = rig.Frame().ActiveChildFrame()->View()->LayoutView();
    for (const char* id : {"1002", "1326", "33122", "33135", "33112"}) {
        auto* command = view->findChild<QAction*>(QString::fromLatin1(id));
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(command->isEnabled()) << id;
    }
    CVantrelDoc& task = *rig.Frame().ActiveTask();
    auto* document = new CDrawingDoc;
    document->SetFileName(testkit::sandboxDir() + QStringLiteral("/a.dxf"));
    auto* viewPort = new CViewPort;
    viewPort->m_paperSize = {297, 210};
    document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    task.AddDrawingDoc(document, 1);
    const CInforDbObjectID laidOut = task.GetQuenmarView()->LayoutList().first();
    HlSmartPtr<CDrawingWindow> window(laidOut.SafeOpenObject(1));
    window->SetRotated(0, 1);
    window->SetSize({5, 5});
    task.GetQuenmarView()->OnSelectDrawing(window.get(), 1, 0);
    view->findChild<QAction*>(QStringLiteral("33122"))->trigger();
    EXPECT_EQ(window->GetSize(0), (QMSize{297, 210}));
}

// 1002 and 32932 of the file menu run their dialogs: the add-file dialog starts in the folder last added
// from, the browse dialog collects a folder's drawing, and each choice is added in a batch.
TEST(MainFrame, AddCommandsRunTheirDialogsAndAddWhatWasChosen)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CVantrelDoc* task = rig.Frame().ActiveTask();
    const QString folder = testkit::sandboxDir() + QStringLiteral("/adds");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/more"));
    const QString sample = testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/A3-title.dxf");
    ASSERT_TRUE(QFile::copy(sample, folder + QStringLiteral("/a.dxf")));
    ASSERT_TRUE(QFile::copy(sample, folder + QStringLiteral("/more/b.dxf")));
    const QString remembered = std::exchange(MainUserPreference::m_strDefaultAddFilePath, folder);
    const auto addedFiles = [&](int count) {
        return PumpUntil([&] { return rig.Frame().Engine().IsIdle() && task->GetDrawingFileCount() == count; });
    };

    QAction* add = rig.Frame().findChild<QAction*>(QStringLiteral("1002"));
    ASSERT_TRUE(add && add->isEnabled());
    QString startedIn;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        startedIn = dialog->directory().absolutePath();
        dialog->selectFile(QStringLiteral("a.dxf"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    add->trigger();
    EXPECT_EQ(startedIn, folder);
    ASSERT_TRUE(addedFiles(1));

    QAction* browse = rig.Frame().findChild<QAction*>(QStringLiteral("32932"));
    ASSERT_TRUE(browse && browse->isEnabled());
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QStringLiteral("369"))
            return;
        auto* dialog = static_cast<CBrowseFileDlg*>(modal);
        const QString more = folder + QStringLiteral("/more");
        if (PumpUntil([&] { return dialog->ShellList()->ListedPaths().contains(more); }))
            dialog->ShellList()->selectionModel()->select(dialog->ShellList()->IndexOf(more),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog->OnAdd();
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    browse->trigger();
    EXPECT_TRUE(rig.prompts.asked.empty()) << "no subfolder: no question";
    ASSERT_TRUE(addedFiles(2));
    EXPECT_EQ(MainUserPreference::m_strDefaultAddFilePath, folder);
    MainUserPreference::m_strDefaultAddFilePath = remembered;
}

// With the node property pane visible, an activated task gives it its scale options and title group.
TEST(MainFrame, ActivatingATaskFillsTheVisibleNodePropertyPane)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.show();
    CInforProperViewBar* pane = frame.GetInforPropertiesBar();
    pane->show();
    // Ratio scales and a title table in the defaults the task takes.
    const int notation = std::exchange(MainUserPreference::m_cPrintSettingConfig.m_nScaleNotation, 1);
    const CInforDiggerConfig extraction = MainUserPreference::m_cInforDiggerConfig;
    MainUserPreference::m_cInforDiggerConfig = config();
    CVantrelDoc* task = frame.NewTask();
    MainUserPreference::m_cPrintSettingConfig.m_nScaleNotation = notation;
    MainUserPreference::m_cInforDiggerConfig = extraction;
    ASSERT_NE(task, nullptr);
    const HlSmartPtr<CProportionList> scales(task->Project().ProportionList().SafeOpenObject(0));
    const HlSmartPtr<CPrintSettingConfig> print(task->Project().PrintSettingConfig().SafeOpenObject(0));
    ASSERT_TRUE(scales && print);
    QStringList expected;
    for (const CDrawingProportion& scale : scales->m_proportions)
        if (scale.m_strName.contains(print->m_nScaleNotation ? ':' : '='))
            expected.append(scale.m_strName);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(pane->ScaleOptions(), expected);
    EXPECT_NE(pane->Item(CInforProperViewBar::kTitleGroup), nullptr);
}

TEST(MainFrame, ToolbarsAndPanesFollowTheActiveView)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_NE(frame.ActiveChildFrame(), nullptr);
    CVantrelView* view = frame.ActiveChildFrame()->View();
    auto visible = [&](const char* name) { return frame.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); };
    EXPECT_TRUE(visible("59392"));
    EXPECT_FALSE(visible("59394"));
    EXPECT_FALSE(visible("179"));

    view->setCurrentIndex(1);
    EXPECT_FALSE(visible("59392"));
    EXPECT_TRUE(visible("59394"));
    EXPECT_TRUE(visible("179"));
    EXPECT_TRUE(visible("185"));
    EXPECT_TRUE(visible("171"));

    view->setCurrentIndex(0);
    EXPECT_TRUE(visible("59392"));
    EXPECT_FALSE(visible("59394"));
    EXPECT_FALSE(visible("179"));
}

// The task's BOM configuration with the fixture's definition and two more.
void ThreeDefinitions(CVantrelDoc& task, const CBomDefine& define)
{
    const HlSmartPtr<CBOMConfig> config(task.Project().BomConfig().SafeOpenObject(1));
    CBomDefine second = define, third = define;
    second.m_strName = QStringLiteral("Std");
    third.m_strName = QStringLiteral("外购件");
    config->m_bomDefines = {define, second, third};
}

// A frame whose task holds the fixture's product structure and three BOM definitions.
struct BomRig : FrameRig {
    BomRig() : task(*Frame().ActiveTask()), fixture(&task.Project()) { ThreeDefinitions(task, fixture.define); }
    CVantrelDoc& task;
    BomFixture fixture;
};

QStringList TabLabels(const CVantrelView& view)
{
    QStringList labels;
    for (int i = 0; i < view.count(); ++i)
        labels << view.tabText(i);
    return labels;
}

TEST(MainFrame, BomTabsAreNamedUniquelyOpenedByDefinitionAndRemovedBy344)
{
    BomRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = rig.task;
    CVantrelView* view = frame.ActiveChildFrame()->View();

    task.NewBomView(rig.fixture.define);
    task.NewBomView(rig.fixture.define);
    EXPECT_EQ(TabLabels(*view).mid(2), (QStringList{"零件清单", "零件清单1"}));
    EXPECT_EQ(task.Project().m_bomTables.size(), 2);
    EXPECT_EQ(frame.GetUserBomView(QStringLiteral("零件清单1")), view->BomViewAt(3));
    EXPECT_EQ(frame.GetActiveUserBomView(), view->BomViewAt(3));
    EXPECT_EQ(view->BomViewAt(3)->Grid().GetRowCount(), 5);  // the header and four subtotals

    task.OnBomOperation(29005);
    EXPECT_EQ(view->count(), 4);
    task.OnBomOperation(29001);
    EXPECT_EQ(TabLabels(*view).mid(2), (QStringList{"零件清单", "零件清单1", "Std"}));
    EXPECT_EQ(frame.GetUserBomView(QStringLiteral("STD")), view->BomViewAt(4));

    EXPECT_FALSE(view->TabMenuAt(view->tabBar()->tabRect(1).center()));
    const CInforDbObjectID removed = view->BomViewAt(2)->GetBomTable()->ObjectId();
    std::unique_ptr<QMenu> menu = view->TabMenuAt(view->tabBar()->tabRect(2).center());
    ASSERT_TRUE(menu);
    menu->findChild<QAction*>(QStringLiteral("344"))->trigger();
    EXPECT_EQ(TabLabels(*view).mid(2), (QStringList{"零件清单1", "Std"}));
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_TRUE(removed.IsErased());
    EXPECT_FALSE(task.Project().m_bomTables.contains(removed));
    EXPECT_EQ(task.GetBomViewFromName(QStringLiteral("零件清单")), nullptr);
}

TEST(MainFrame, ABomTabShowsTheBomToolbarAndFillsTheInformationTables)
{
    BomRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.show();
    CVantrelDoc& task = rig.task;
    CVantrelView* view = frame.ActiveChildFrame()->View();
    task.NewBomView(rig.fixture.define);
    task.OnBomOperation(29002);
    auto visible = [&](const char* name) { return frame.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); };
    EXPECT_TRUE(visible("59395"));
    EXPECT_FALSE(visible("59392"));
    EXPECT_TRUE(visible("185"));
    ASSERT_NE(frame.findChild<QAction*>(QStringLiteral("33066"))->menu(), nullptr);

    view->BomViewAt(2)->Grid().SetFocusCell(1, 1);
    view->setCurrentIndex(0);
    EXPECT_FALSE(visible("59395"));
    view->setCurrentIndex(2);
    EXPECT_TRUE(visible("59395"));
    CInforTableViewBar* tables = frame.GetInforTableViewBar();
    ASSERT_EQ(tables->Combo()->count(), 1);
    EXPECT_EQ(tables->Combo()->itemText(0), QStringLiteral("小计凭证清单"));
    EXPECT_GT(tables->List()->topLevelItemCount(), 0);
    if (const QByteArray path = qgetenv("BOMTABS_PNG"); !path.isEmpty()) {
        frame.resize(1100, 700);
        tables->raise();
        QApplication::processEvents();
        frame.grab().save(QString::fromLocal8Bit(path));
    }
}

// Closing a task keeps the other tasks whole in their tabs; closing the last task on a BOM tab gives the
// frame the layout of no view, with nothing of the closed task in the information tables.
TEST(MainFrame, ClosingTasksKeepsTheOthersWholeAndTheLastLeavesNoBomLayout)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.show();
    CVantrelDoc& first = *frame.ActiveTask();
    ASSERT_NE(frame.NewTask(), nullptr);
    frame.CloseTaskWithoutAsking(*frame.ActiveTask());
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    ASSERT_EQ(frame.ActiveTask(), &first);
    EXPECT_TRUE(frame.ActiveChildFrame()->isMaximized()) << "the remaining task is no small floating window";

    {
        BomFixture fixture(&first.Project());
        first.NewBomView(fixture.define);
    }
    auto visible = [&](const char* name) { return frame.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); };
    ASSERT_TRUE(visible("59395"));
    ASSERT_TRUE(visible("185"));
    frame.CloseTaskWithoutAsking(first);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    EXPECT_TRUE(visible("59392")) << "the standard bar is back";
    EXPECT_FALSE(visible("59395"));
    EXPECT_FALSE(visible("185")) << "no information pane of the closed task";
    EXPECT_EQ(frame.GetInforTableViewBar()->Combo()->count(), 0);
}

TEST(MainFrame, ATaskSavedWithTwoBomTabsReopensWithBoth)
{
    BomRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc& task = rig.task;
    task.OnBomOperation(29002);
    task.OnBomOperation(29000);
    const QString path = testkit::sandboxDir() + QStringLiteral("/bom.vnt");
    ASSERT_TRUE(task.SaveDoc(path));
    CVantrelDoc* reopened = frame.OpenTask(path);
    ASSERT_NE(reopened, nullptr);
    CVantrelView* view = frame.ActiveChildFrame()->View();
    EXPECT_EQ(&frame.ActiveChildFrame()->Document(), reopened);
    EXPECT_EQ(TabLabels(*view).mid(2), (QStringList{"外购件", "零件清单"}));
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_NE(reopened->GetBomViewFromName(QStringLiteral("外购件")), nullptr);
}

// A large task's drawing reads are posted over several turns of the event loop while the engine already
// runs (a batch ran before): a drawing read before the posting ends is bound, though the task has no tab yet.
TEST(MainFrame, ALargeTaskOpensWholeWhenItsFirstDrawingsComeBeforeItsTab)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    const QString folder = testkit::sandboxDir() + QStringLiteral("/large");
    QDir().mkpath(folder);
    QStringList drawings;
    for (int i = 0; i < 400; ++i) {
        drawings << folder + QStringLiteral("/d%1.dxf").arg(i);
        enginetest::WriteDxf(drawings.last(), 5);
    }
    auto idle = [&] { return !frame.BatchLevel() && frame.Engine().IsIdle(); };
    CVantrelDoc* task = frame.NewTask();
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(task->AddDrawings(drawings));
    ASSERT_TRUE(PumpUntil(idle));
    const qsizetype laidOut = task->GetQuenmarView()->LayoutList().size();
    ASSERT_EQ(laidOut, drawings.size());
    const QString path = folder + QStringLiteral("/large.vnt");
    ASSERT_TRUE(task->SaveDoc(path));
    const int tasks = frame.GetDocCount();
    frame.CloseTaskWithoutAsking(*task);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() < tasks; }));

    CVantrelDoc* reopened = frame.OpenTask(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(PumpUntil(idle));
    EXPECT_EQ(reopened->GetQuenmarView()->LayoutList().size(), laidOut);
}

// The texts of the drawing list's items, all levels.
QStringList DrawingListTexts(CMainFrame& frame)
{
    QStringList texts;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            texts << item->child(i)->text(0);
            walk(item->child(i));
        }
    };
    walk(frame.GetDrawingView()->Tree()->invisibleRootItem());
    return texts;
}

// A task opened while another is open comes up active and maximised with its own drawings, its tab the current
// one, though its drawings are still being read when its window is shown: the engine's work is its own.
TEST(MainFrame, ATaskOpenedBesideAnotherComesUpActiveWithItsDrawings)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.show();
    const QString folder = testkit::sandboxDir() + QStringLiteral("/two");
    QDir().mkpath(folder);
    auto idle = [&] { return !frame.BatchLevel() && frame.TryEnterIdle(0); };
    QStringList paths;
    for (const char* name : {"first", "second"}) {
        const QString drawing = folder + QStringLiteral("/%1.dxf").arg(QLatin1String(name));
        enginetest::WriteDxf(drawing, 5);
        CVantrelDoc* task = frame.NewTask();
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(task->AddDrawings({drawing}));
        ASSERT_TRUE(PumpUntil(idle));
        paths << folder + QStringLiteral("/%1.vnt").arg(QLatin1String(name));
        ASSERT_TRUE(task->SaveDoc(paths.last()));
        frame.CloseTaskWithoutAsking(*task);
    }
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    ASSERT_TRUE(frame.OpenTask(paths[0]));
    ASSERT_TRUE(PumpUntil(idle));
    rig.Frame().ClearOutputWnd();

    rig.prompts.pathAnswers = {paths[1]};
    QAction* open = Command(frame, 57601);
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_TRUE(PumpUntil(idle));
    ASSERT_EQ(frame.GetDocCount(), 3);
    CVantrelDoc* second = frame.ActiveTask();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPathName(), paths[1]);
    auto* mdi = frame.findChild<QMdiArea*>();
    EXPECT_EQ(mdi->activeSubWindow(), frame.ActiveChildFrame());
    EXPECT_TRUE(frame.ActiveChildFrame()->isMaximized()) << "no small window floating over the other task";
    EXPECT_EQ(mdi->findChild<QTabBar*>()->currentIndex(), 2);
    EXPECT_EQ(frame.windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("second.vnt"));
    EXPECT_EQ(frame.GetDrawingView()->Model().Task(), second);
    const QStringList listed = DrawingListTexts(frame);
    EXPECT_TRUE(listed.join(u'|').contains(QStringLiteral("second"))) << listed.join(u'|').toStdString();
    EXPECT_FALSE(listed.join(u'|').contains(QStringLiteral("first")));
    EXPECT_TRUE(rig.Lines().findItems(QStringLiteral("W38:"), Qt::MatchStartsWith).isEmpty());
    EXPECT_EQ(second->GetDrawingFileCount(), 1);
}

// A task's drawings are extracted with its own configuration, on the workers or at once (an automation client's
// open, a recovered task): a configuration without tables gives no extraction warning, though the user's
// default would warn on that drawing.
TEST(MainFrame, AnOpenedTaskExtractsItsDrawingsWithItsOwnConfiguration)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    auto idle = [&] { return !frame.BatchLevel() && frame.TryEnterIdle(0); };
    auto warned = [&] { return !rig.Lines().findItems(QStringLiteral("W28:"), Qt::MatchStartsWith).isEmpty(); };
    // A title block's attribute the drawing has not: extracting with it warns.
    CInforTableConfig title;
    title.m_strName = QStringLiteral("标题栏");
    title.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    CInforField code;
    code.m_strName = QStringLiteral("图号");
    title.m_fields = {code};
    const QString drawing = testkit::sandboxDir() + QStringLiteral("/plain.dxf");
    enginetest::WriteDxf(drawing, 5);
    CVantrelDoc* task = frame.ActiveTask();
    task->Project().m_bDigInformation = true;
    const auto ownTables = [&](const QList<CInforTableConfig>& tables) {
        const HlSmartPtr<CInforDiggerConfig> own(task->Project().InforDiggerConfig().SafeOpenObject(1));
        ASSERT_TRUE(own);
        own->m_tables = tables;
    };
    ownTables({});
    ASSERT_TRUE(task->AddDrawings({drawing}));
    ASSERT_TRUE(PumpUntil(idle));
    const QString path = testkit::sandboxDir() + QStringLiteral("/own.vnt");
    ASSERT_TRUE(task->SaveDoc(path));
    const QList<CInforTableConfig> defaults = std::exchange(MainUserPreference::m_cInforDiggerConfig.m_tables, {title});
    const auto restore = qScopeGuard([&] { MainUserPreference::m_cInforDiggerConfig.m_tables = defaults; });
    {
        CVantrelDoc* other = frame.NewTask();  // takes the default's table
        ASSERT_NE(other, nullptr);
        other->Project().m_bDigInformation = true;
        ASSERT_TRUE(other->AddDrawings({drawing}));
        ASSERT_TRUE(PumpUntil(idle));
        ASSERT_TRUE(warned()) << "the default's table finds nothing on the drawing";
        frame.CloseTaskWithoutAsking(*other);
        ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 1; }));
    }

    for (const DrawingReading reading : {DrawingReading::OnWorkers, DrawingReading::AtOnce}) {
        SCOPED_TRACE(reading == DrawingReading::AtOnce ? "at once" : "on the workers");
        frame.CloseTaskWithoutAsking(*frame.ActiveTask());
        ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
        frame.ClearOutputWnd();
        CVantrelDoc* opened = frame.OpenTask(path, reading);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(PumpUntil(idle));
        EXPECT_EQ(opened->GetDrawingFileCount(), 1);
        EXPECT_FALSE(warned()) << frame.OutputLinesFrom(0).toStdString();
        EXPECT_TRUE(frame.OutputLinesFrom(0).contains(QStringLiteral("图纸信息提取成功"))) << frame.OutputLinesFrom(0).toStdString();
    }
}

}  // namespace

// Settings commands wait for idle engines; on OK the current settings go back to the task.
TEST(MainFrame, SettingsCommandsTakeTheRoad)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CVantrelDoc* task = rig.Frame().ActiveTask();
    ASSERT_NE(task, nullptr);
    {
        sys::ScriptedClock clock;
        const sys::ScopedClock scopedClock(clock);
        rig.Frame().OnDropFiles({SampleDrawing()});
        QDeadlineTimer deadline(20000);
        while (rig.Frame().Engine().HasWork() && !deadline.hasExpired())
            QThread::msleep(1);
        bool ran = false;
        EXPECT_FALSE(rig.Frame().SettingsRoad().RunCommand(32875, [&] { return ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_EQ(rig.Lines().findItems(QStringLiteral("W39:"), Qt::MatchStartsWith).size(), 1);
        EXPECT_TRUE(rig.prompts.asked.empty());
    }
    ASSERT_TRUE(PumpUntil([&] { return rig.Frame().Engine().IsIdle(); }));

    MainUserPreference::m_cBomConfig.m_bomDefines = {CBomDefine{}};
    settingstest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "368");
        auto* list = dialog.findChild<QListWidget*>("1110");
        EXPECT_EQ(list->count(), 0);  // the task's summary tables, not the current ones
        settingstest::OnNextModal([](QDialog& define) {
            define.findChild<QLineEdit*>("1118")->setText(QStringLiteral("新表"));
            define.accept();
        });
        dialog.findChild<QPushButton*>("1111")->click();
        EXPECT_EQ(list->count(), 1);
        dialog.accept();
    });
    rig.Frame().OnSetBomTable();
    MainUserPreference::m_cBomConfig.m_bomDefines.clear();
    task->SyncConfigsTo(QString());
    ASSERT_EQ(MainUserPreference::m_cBomConfig.m_bomDefines.size(), 1);
    EXPECT_EQ(MainUserPreference::m_cBomConfig.m_bomDefines[0].m_strName, "新表");
    MainUserPreference::m_cBomConfig.m_bomDefines.clear();

    CWaterMarkConfig& mark = MainUserPreference::m_cPrintSettingConfig.m_cWaterMarkConfig;
    const CWaterMarkConfig saved = mark;
    settingstest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "1474");
        dialog.findChild<QRadioButton*>("1049")->click();
        dialog.accept();
    });
    rig.Frame().OnSetWaterMark();
    mark.m_nWaterMarkType = 0;
    task->SyncConfigsTo(QString());
    EXPECT_EQ(mark.m_nWaterMarkType, 2);  // the edited defaults reached the task
    mark = saved;
}

// The page settings dialog runs from its menu command, and before a new task when the settings ask for it:
// cancelled there, no task is made. The file output command edits the current settings on the road.
TEST(MainFrame, PageSettingsRunFromTheirCommandAndBeforeANewTask)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame.Engine().IsIdle(); }));
    QString opened;
    settingstest::OnNextModal([&](QDialog& dialog) { opened = dialog.objectName(); });
    auto* command = frame.findChild<QAction*>(QStringLiteral("33081"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_EQ(opened, "338");
    settingstest::OnNextModal([&](QDialog& dialog) { opened = dialog.objectName(); });
    frame.findChild<QAction*>(QStringLiteral("32873"))->trigger();
    EXPECT_EQ(opened, "1480");

    // The file output settings edit the current settings themselves, and on OK the task takes them.
    settingstest::OnNextModal([](QDialog& output) {
        EXPECT_EQ(output.objectName(), "1301");
        output.findChild<QRadioButton*>(QStringLiteral("1303"))->click();
        output.accept();
    });
    frame.findChild<QAction*>(QStringLiteral("32862"))->trigger();
    CPrintSettingConfig& print = MainUserPreference::m_cPrintSettingConfig;
    EXPECT_EQ(print.m_nFileOutputMode, 1);
    print.m_nFileOutputMode = 0;
    frame.ActiveTask()->SyncConfigsTo(QString());
    EXPECT_EQ(print.m_nFileOutputMode, 1);
    print = CPrintSettingConfig{};

    const int tasks = frame.GetDocCount();
    MainUserPreference::m_bShowSettingDlgWhileNewTask = 1;
    opened.clear();
    settingstest::OnNextModal([&](QDialog& dialog) { opened = dialog.objectName(); });
    EXPECT_EQ(frame.NewTask(), nullptr);
    MainUserPreference::m_bShowSettingDlgWhileNewTask = 0;
    EXPECT_EQ(opened, "338");
    EXPECT_EQ(frame.GetDocCount(), tasks);
}

TEST(MainFrame, ReportCommandsNeedATaskAndTheReportMenuListsTheDefinitions)
{
    BomRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    auto* report = frame.findChild<QAction*>(QStringLiteral("33085"));
    auto* button = frame.findChild<QAction*>(QStringLiteral("1012"));
    ASSERT_TRUE(report && button);
    frame.UpdateCommandStates();
    EXPECT_TRUE(report->isEnabled() && button->isEnabled());
    // While the task's export run is under way the report command waits (the run's begin is posted, not run).
    rig.task.GetQuenmarView()->ExportQueue().OnPrintBegin();
    frame.UpdateCommandStates();
    EXPECT_FALSE(report->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !rig.task.GetQuenmarView()->ExportQueue().IsRunActive(); }));
    frame.UpdateCommandStates();
    EXPECT_TRUE(report->isEnabled());

    QMenu* popup = report->associatedObjects().isEmpty() ? nullptr : qobject_cast<QMenu*>(report->associatedObjects().front());
    ASSERT_NE(popup, nullptr);
    frame.OnShowPopupMenu(popup);
    frame.OnShowPopupMenu(popup);  // shown twice: still one item per definition
    QStringList ids;
    for (QAction* action : popup->actions())
        ids << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(ids, (QStringList{"29000", "29001", "29002", "-", "33085"}));
    popup->actions()[1]->trigger();
    CVantrelView* view = frame.ActiveChildFrame()->View();
    EXPECT_EQ(view->tabText(view->currentIndex()), QStringLiteral("Std"));

    frame.ActiveTask()->SetModifiedFlag(false);
    frame.findChild<QAction*>(QStringLiteral("57602"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    EXPECT_FALSE(report->isEnabled() || button->isEnabled());
}

// Menu titles are template texts: the string ids 1001 to 1003 belong to commands and prompts, and the
// bundle's texts for them never rename the menus.
TEST(MainFrame, MenuTitlesAreTheirOwnTexts)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    QStringList titles;
    for (QAction* menu : rig.Frame().menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, (QStringList{"文件(&F)", "视图(&V)", "设置(&S)", "报表及汇总", "窗口(&W)", "帮助(&H)"}));
    // Ids 1001-1003 are commands in the bundle; a menu must not take its title from them.
    for (int id : {1001, 1002, 1003})
        EXPECT_FALSE(titles.contains(CResourceString(id, "-").Text())) << "a menu is titled by id " << id;
}

// The standard toolbar's zoom box and its three menu buttons act on the active task's layout view only.
TEST(MainFrame, TheToolbarsLayoutControlsActOnTheActiveTask)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    CVantrelDoc* first = frame.ActiveTask();
    CVantrelDoc* second = frame.NewTask();
    ASSERT_TRUE(first && second);
    CQuenmarView* view = frame.GetActiveQuenmarView();
    ASSERT_EQ(&view->Document(), second);
    const double firstZoom = frame.GetQuenmarView()->Zoom();
    auto* zoom = frame.findChild<QComboBox*>(QStringLiteral("353"));
    ASSERT_NE(zoom, nullptr);
    emit zoom->activated(zoom->findText(QStringLiteral("20%")));
    EXPECT_DOUBLE_EQ(view->Zoom(), 0.2);

    auto menuOf = [&](const char* button) {
        if (auto* tool = frame.findChild<QToolButton*>(QString::fromLatin1(button)))
            return tool->menu();
        return frame.findChild<QAction*>(QString::fromLatin1(button))->menu();
    };
    const struct {
        const char* button;
        const char* item;
        int CPrintSettingConfig::*setting;
        int value;
    } choices[] = {{"33079", "32948", &CPrintSettingConfig::m_nArrangeMode, 2},
                   {"350", "359", &CPrintSettingConfig::m_nAlignment, 3},
                   {"33066", "32941", &CPrintSettingConfig::m_nSortOrder, 2}};
    auto setting = [](CVantrelDoc* task, int CPrintSettingConfig::*member) {
        return HlSmartPtr<CPrintSettingConfig>(task->Project().PrintSettingConfig().SafeOpenObject(0)).get()->*member;
    };
    for (const auto& choice : choices) {
        QMenu* menu = menuOf(choice.button);
        ASSERT_NE(menu, nullptr) << choice.button;
        auto* item = menu->findChild<QAction*>(QString::fromLatin1(choice.item));
        ASSERT_NE(item, nullptr) << choice.item;
        item->trigger();
        EXPECT_EQ(setting(second, choice.setting), choice.value) << choice.item;
        EXPECT_EQ(setting(first, choice.setting), 0) << "the other task keeps its setting";
        emit menu->aboutToShow();
        EXPECT_TRUE(item->isChecked()) << choice.item;
    }
    frame.findChild<QMdiArea*>()->activatePreviousSubWindow();
    ASSERT_EQ(frame.ActiveTask(), first);
    EXPECT_DOUBLE_EQ(frame.GetQuenmarView()->Zoom(), firstZoom);
    EXPECT_EQ(zoom->currentText(), layout::ZoomText(firstZoom)) << "the box shows the active view's zoom";
}

// The panes stay in view after the frame was made as small as it goes and large again: the properties pane
// keeps room for its rows.
TEST(MainFrame, PanesComeBackAfterTheSmallestSize)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.resize(1200, 780);
    frame.show();
    QApplication::processEvents();
    CPropertiesWnd& properties = *frame.GetPropertiesWnd();
    const int rows = 3 * properties.Grid()->verticalHeader()->defaultSectionSize();
    ASSERT_GE(properties.Grid()->height(), rows);
    frame.resize(frame.minimumSizeHint());
    QApplication::processEvents();
    frame.resize(1200, 780);
    QApplication::processEvents();
    EXPECT_TRUE(properties.isVisible());
    EXPECT_GE(properties.Grid()->height(), rows);
    EXPECT_GE(frame.GetDrawingView()->height(), rows);
}
