/*
 * Runs the main window: it builds the tabbed task area, the panes and the tool bars, and directs
 * commands to the active task. Settings dialogs share one settings road, where an HlError becomes
 * a report record. Output lines and progress messages from other threads are queued to the
 * user-interface thread. Printing and preview check m_preview and the export queue's state before
 * they start, and closing must pass the automation clients and the command gate. The constructor
 * installs process-wide hooks that point into the frame, and the destructor takes them back.
 */
#include "vantrel/app/MainFrame.h"

#include "platform/framework/HlError.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/OutputLine.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Memory.h"
#include "platform/system/Prompt.h"
#include "vantrel/app/AfterModalLoops.h"
#include "vantrel/app/AutoApp.h"
#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/LockIndicators.h"
#include "vantrel/app/PreviewView.h"
#include "vantrel/app/PrintOptionsDlg.h"
#include "vantrel/app/RecoveryCopies.h"
#include "vantrel/app/ToolbarCustomizeDlg.h"
#include "vantrel/app/ToolbarCustomizer.h"
#include "vantrel/app/WaterMark.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/app/ViewKindLayout.h"
#include "vantrel/bomviews/TableOutputDlg.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/engine/DiggerTask.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/layout/export/ExportProgressDlg.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/layout/view/LayoutToolbarControls.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/print/PrintRun.h"
#include "vantrel/print/PrintServices.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/panes/AddFileDialog.h"
#include "vantrel/panes/BrowseFileDlg.h"
#include "vantrel/panes/InforProperViewBar.h"
#include "vantrel/panes/InforTableViewBar.h"
#include "vantrel/panes/MultiProgressBarDlg.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"
#include "vantrel/res/CommandIcons.h"
#include "vantrel/res/ResourceBundle.h"
#include "vantrel/settings/BomSettingDlg.h"
#include "vantrel/settings/BomTableSetDlg.h"
#include "vantrel/settings/DrawingSetDlg.h"
#include "vantrel/settings/FrameListEditDlg.h"
#include "vantrel/settings/PageSetDlg.h"
#include "vantrel/settings/PltOutputSetingsDlg.h"
#include "vantrel/settings/ScaleListEditDlg.h"
#include "vantrel/settings/SetPageSizeDlg.h"
#include "vantrel/settings/WaterMarkSetDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <utility>
#include <QToolBar>

namespace {

// The command gate's own waiting time, in milliseconds, used for commands, dropped files and
// closing alike.
constexpr int kCommandWaitMs = CExclusiveCommandGate::kCommandWaitMs;

// True on the thread that owns the object; for the frame that is the user-interface thread, the
// one on which its widgets may be touched.
bool OnUiThread(const QObject* object) { return QThread::currentThread() == object->thread(); }

}  // namespace

// The order of the body matters: m_viewMenu must exist before CreateDockingWindows adds the pane
// toggles to it, and the tool bars must exist before the customizer takes them and the icons are
// applied.
CMainFrame::CMainFrame(CAutoAppList& autoApps, const QString& moduleFolder, CBrowserEngine& browser,
                       CDiggerEngineOptions engineOptions)
    : m_autoApps(autoApps),
      m_moduleFolder(moduleFolder),
      m_mailbox(this),
      m_notifier(m_mailbox),
      m_engine(&m_mailbox, std::move(engineOptions)),
      m_browser(browser),
      m_batch(m_engine, *this),
      m_gate(m_engine, m_browser),
      m_statusProgress(*this)
{
    setObjectName(QStringLiteral("124"));
    setWindowTitle(CResourceString(40908, "HarluneVantrel"));
    QGuiApplication::setWindowIcon(QIcon(CResourceBundle::IconPath(QStringLiteral("vantrel"))));  // every window's
    setAcceptDrops(true);
    resize(1200, 780);
    m_afterModalLoops = new CAfterModalLoops(this);
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setDocumentMode(true);
    m_mdi->setTabsClosable(true);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnApplicationStateChanged(state); });
    CreateMenus();
    UpdateCommandStates();
    CreateStatusBar();
    CreateDockingWindows();
    m_toolbars = new CToolbarCustomizer(*this, {m_standardBar, m_browseBar, m_bomBar});
    connect(m_toolbars->CustomizeCommand(), &QAction::triggered, this,
            [this] { CToolbarCustomizeDlg(*m_toolbars, this).exec(); });
    for (QToolBar* bar : {m_standardBar, m_browseBar, m_bomBar})
        CCommandIcons::Apply(*bar);
    for (QAction* top : menuBar()->actions())  // a menu command shows the image of the button that runs it
        if (top->menu())
            CCommandIcons::Apply(*top->menu());
    UpdateViewRelativeToolbarAndMenu();
    SetHostMainWindow(this);
    InstalledPrintServices().progress = &m_exportProgress;
    // The grid's requests go to the active task's current table view.
    SetGridRequestHook([this](unsigned msg, qint64 wParam, qint64 lParam) -> long {
        // The frame and view are looked up at each request, not captured, so the hook follows tab
        // changes. With no task window or no current table view the request is answered with 0.
        CChildFrame* frame = ActiveChildFrame();
        CTableView* view = frame ? frame->View()->CurrentTableView() : nullptr;
        return view ? view->OnGridRequest(msg, wParam, lParam) : 0;
    });
    InstalledPrintServices().printOptions = [this](CPrintInfo& info, const QString& printer) {
        return CPrintOptionsDlg(info, printer, this).exec() == QDialog::Accepted;
    };
    m_recovery = std::make_unique<CRecoveryCopies>([this] {
        // The list is built anew at each call, so tasks opened or closed after the constructor are
        // taken into account. The pointers are borrowed; m_tasks keeps the ownership.
        std::vector<CVantrelDoc*> tasks;
        for (const auto& task : m_tasks)
            tasks.push_back(task.get());
        return tasks;
    });
}

CMainFrame::~CMainFrame()
{
    SetHostMainWindow(nullptr);
    // The progress pointer tells whose hooks are installed. If another object has put its own
    // there, both hooks are left alone; otherwise both are cleared, since printOptions captures
    // this frame.
    if (InstalledPrintServices().progress == &m_exportProgress) {
        InstalledPrintServices().progress = nullptr;
        InstalledPrintServices().printOptions = nullptr;
    }
    m_engine.Cancel(true);
    // The task windows go after the frame's members: none of their signals may reach the frame then.
    QObject::disconnect(m_mdi, nullptr, this, nullptr);
    // The cast relies on each window in the MDI area being a CChildFrame; a window of another
    // class added there would break this loop.
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        QObject::disconnect(static_cast<CChildFrame*>(window)->View(), nullptr, this, nullptr);
    SetGridRequestHook(nullptr);
    // The task windows' views are registered with their documents, which are members: they go first.
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        delete window;
}

bool CMainFrame::InitialParallelDiggerManager()
{
    // Initial answers 0 for success. Dispatching starts only after that, and a false result tells
    // the caller that the engine is not running.
    if (m_engine.Initial() != 0)
        return false;
    m_engine.StartDispatching();
    return true;
}

// ---- panes, menus, status bar ---------------------------------------------------------------------------

void CMainFrame::CreateDockingWindows()
{
    m_output = new COutputWnd(this);
    m_output->setWindowIcon(QIcon(CResourceBundle::IconPath(QStringLiteral("output"))));
    addDockWidget(Qt::BottomDockWidgetArea, m_output);
    QDockWidget* list = m_drawingList = new CDrawingView(this);
    addDockWidget(Qt::LeftDockWidgetArea, list);
    m_drawingListTree.view = m_drawingList;
    list->setWindowIcon(QIcon(CResourceBundle::IconPath(QStringLiteral("drawinglist"))));
    m_properties = new CPropertiesWnd(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_properties);
    splitDockWidget(list, m_properties, Qt::Vertical);
    // The sizes are weights as much as pixels: equal values give the drawing list and the
    // properties equal height in the shared left column.
    resizeDocks({list, m_properties}, {200, 200}, Qt::Vertical);
    resizeDocks({list, m_output}, {260, 160}, Qt::Horizontal);
    resizeDocks({m_output}, {160}, Qt::Vertical);
    ConnectPanes();
    QDockWidget* node = m_nodeProperties = new CInforProperViewBar(this);
    addDockWidget(Qt::RightDockWidgetArea, node);
    QDockWidget* table = m_informationTables = new CInforTableViewBar(this);
    addDockWidget(Qt::RightDockWidgetArea, table);
    // Puts both information panes on one dock place as tabs, so they share the space at the right.
    tabifyDockWidget(node, table);
    // The view menu's toggles, checked while their pane is visible.
    const std::pair<QDockWidget*, int> toggles[] = {
        {m_properties, 32855}, {table, 32891}, {m_output, 32856}, {list, 33139}, {node, 33143}};
    for (auto [pane, id] : toggles) {
        // The dock widget owns this action and keeps its check mark in step with the pane. Here it
        // only gets the command number as its object name and a place in the menu.
        QAction* toggle = pane->toggleViewAction();
        toggle->setObjectName(QString::number(id));
        m_viewMenu->addAction(toggle);
    }
}

// ---- settings -----------------------------------------------------------------------------------------------

void CMainFrame::SyncActiveTaskConfigs() { ActiveTask()->SyncConfigsTo(QString()); }

void CMainFrame::ApplyConfigsToActiveTask() { ActiveTask()->ApplyConfigs(QString()); }

// Maps the command number to its kind of settings road. A number without a kind returns false and
// the dialog is never opened, so a new settings command must be known to KindOf first.
bool CMainFrame::RunSettingsCommand(int command, const QString& where, const std::function<bool()>& dialog)
{
    const std::optional<CSettingsRoad::Kind> kind = CSettingsRoad::KindOf(command);
    return kind && RunOnRoad(*kind, where, dialog);
}

// Runs the dialog on the given road and returns the road's answer. An HlError thrown on the way is
// reported with its code, its text and the name in where, and then counts as false, just like a
// cancelled dialog. Other exceptions pass through to the caller.
bool CMainFrame::RunOnRoad(CSettingsRoad::Kind kind, const QString& where, const std::function<bool()>& dialog)
{
    try {
        return m_settingsRoad.Run(kind, dialog);
    } catch (const HlError& error) {
        CDiggerReport report;
        report.addRecord(error.Code(), error.Text(), where);
        report.Flush();
        return false;
    }
}

bool CMainFrame::RunPageSettingsDialog() { return CPageSetDlg(this).exec() == QDialog::Accepted; }

void CMainFrame::OnPrintPdfOutputSetting()
{
    RunSettingsCommand(33081, QStringLiteral("CMainFrame::OnPrintPdfOutputSetting"),
                       [this] { return RunPageSettingsDialog(); });
}

void CMainFrame::OnSetPLTFileOutput()
{
    RunFileOutputSettings(32862, true, MainUserPreference::m_cPrintSettingConfig);
}

void CMainFrame::OnSetPDFFileOutput()
{
    RunFileOutputSettings(32865, false, MainUserPreference::m_cPdfConvertConfig);
}

template <class Config>
void CMainFrame::RunFileOutputSettings(int command, bool pltMode, Config& config)
{
    // The edited object is referenced while the dialog runs.
    const HlSmartPtr<Config> held(&config);
    RunSettingsCommand(command, QStringLiteral("CMainFrame::RunFileOutputSettings"), [&] {
        return CPltOutputSetingsDlg(pltMode, config, this).exec() == QDialog::Accepted;
    });
}

void CMainFrame::OnSetDrawing()
{
    RunSettingsCommand(32873, QStringLiteral("CMainFrame::OnSetDrawing"),
                       [this] { return CCurDrawingSetDlg(this).exec() == QDialog::Accepted; });
}

void CMainFrame::OnSetBomTable()
{
    RunSettingsCommand(32875, QStringLiteral("CMainFrame::OnSetBomTable"),
                       [this] { return CCurBomTableSetDlg(this).exec() == QDialog::Accepted; });
}

void CMainFrame::OnSetWaterMark()
{
    const bool confirmed = RunSettingsCommand(32871, QStringLiteral("CMainFrame::OnSetWaterMark"),
                                              [this] { return CCurWaterMarkSetDlg(this).exec() == QDialog::Accepted; });
    // Refreshed only after the road has returned, when the run as a whole has answered true; a
    // cancelled dialog or a reported error leaves the task's water mark as it was.
    if (confirmed && ActiveTask())
        RefreshTaskWaterMark(*ActiveTask());
}

void CMainFrame::OnSetDWGDisassem() { RunPluginSettings(33150, DWGUserPreference::ChangeDwgOutputSetting); }

void CMainFrame::OnSetDWGFilePrint() { RunPluginSettings(32861, DWGUserPreference::ChangeSetting); }

void CMainFrame::OnSetPDFFilePrint() { RunPluginSettings(32867, PDFUserPreference::ChangeSetting); }

void CMainFrame::RunPluginSettings(int command, int (*change)(const QString&))
{
    // Only the answer 1 counts as confirmed; other values are treated like a cancelled dialog.
    RunSettingsCommand(command, QStringLiteral("CMainFrame::RunPluginSettings"),
                       [change] { return change(CInforProject::kLastSettings) == 1; });
}

// The plug-in keeps nothing that a task holds: its answer is not used and nothing is applied.
void CMainFrame::OnSetOVGFilePrint()
{
    RunSettingsCommand(32866, QStringLiteral("CMainFrame::OnSetOVGFilePrint"), [] {
        OVGUserPreference::ChangeSetting();
        return false;
    });
}

void CMainFrame::OnSetMulTPrint()
{
    RunSettingsCommand(32869, QStringLiteral("CMainFrame::OnSetMulTPrint"),
                       [this] { return CCurSetPageSizeDlg(this).exec() == QDialog::Accepted; });
}

void CMainFrame::OnSetCurFrameList()
{
    RunSettingsCommand(32878, QStringLiteral("CMainFrame::OnSetCurFrameList"),
                       [this] { return CCurFrameListEditDlg(this).exec() == QDialog::Accepted; });
}

// The configuration manager: on the road without copy-in and apply-back (32889), or with both (OnSetBom).
bool CMainFrame::RunConfigurationManager()
{
    // Without an open task the dialog gets a null project.
    CVantrelDoc* task = ActiveTask();
    return CBomSettingDlg(this, task ? &task->Project() : nullptr).exec() == QDialog::Accepted;
}

void CMainFrame::OnSetPreDefine()
{
    RunSettingsCommand(32889, QStringLiteral("CMainFrame::OnSetPreDefine"), [this] { return RunConfigurationManager(); });
}

void CMainFrame::OnSetBom()
{
    RunOnRoad(CSettingsRoad::Kind::kFull, QStringLiteral("CMainFrame::OnSetBom"), [this] { return RunConfigurationManager(); });
}

void CMainFrame::OnSetCurScaleList()
{
    RunSettingsCommand(32881, QStringLiteral("CMainFrame::OnSetCurScaleList"),
                       [this] { return CCurScaleListEditDlg(this).exec() == QDialog::Accepted; });
}

void CMainFrame::OnSetDirectPrint()
{
    // Toggles between 0 and 1; a stored value other than 0 or 1, such as 2, becomes 0.
    MainUserPreference::m_nShowPrintOptionDlg = MainUserPreference::m_nShowPrintOptionDlg == 0 ? 1 : 0;
    UpdateCommandStates();
}

// The active task's PLT settings take the flag too: the next settings command copies them into the current
// settings, which would otherwise take the choice back.
void CMainFrame::OnSetPLTSpin()
{
    // A reference into the current settings, so the next line changes the setting itself and not a
    // local copy.
    int& noRotate = PLTUserPreference::m_cPltSettingConfig.m_bNoRotate;
    noRotate = noRotate ? 0 : 1;
    CVantrelDoc* task = ActiveTask();
    HlSmartPtr<CPltSettingConfig> copy;
    if (task)
        copy = task->Project().FindCustomConfig(QStringLiteral("CPltSettingConfig"));
    // The task is marked as modified only when its stored value really changes. Example: the
    // current flag goes from 0 to 1; a task that holds 0 takes 1 and becomes modified, while one
    // that already holds 1 stays untouched.
    if (copy && copy->m_bNoRotate != noRotate) {
        copy->m_bNoRotate = noRotate;
        task->SetModifiedFlag(true);
    }
    UpdateCommandStates();
}

void CMainFrame::OnSetAllowDigInformation()
{
    // The current setting is flipped first, and the task then follows the new value, not its own
    // flipped one. Example: the setting goes from 0 to 1; a task with false gets true and is dug
    // at once, and a task already at true is left alone. Switching off only stores the flag and
    // starts nothing.
    const bool dig = MainUserPreference::m_bDigInformation == 0;
    MainUserPreference::m_bDigInformation = dig ? 1 : 0;
    CVantrelDoc* task = ActiveTask();
    if (task && task->Project().m_bDigInformation != dig) {
        task->Project().m_bDigInformation = dig;
        if (dig)
            task->DigInformation(1);
    }
    UpdateCommandStates();
}

void CMainFrame::OnHelp()
{
    const QString help = QDir(m_moduleFolder).filePath(QStringLiteral("Language/Vantrel.chm"));
    // Without the help file in the module folder the command does nothing and shows no message.
    if (QFileInfo::exists(help))
        sys::prompts().openWithDesktop(help);
}

void CMainFrame::SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties)
{
    m_properties->Grid()->SetDrawingProperties(properties);
}

void CMainFrame::UpdateViewRelativeToolbarAndMenu()
{
    // Finds the kind of the view in front: browser, BOM table, or kOtherView for the rest, which
    // includes having no task at all. The kind is then turned into a layout of tool bars and
    // panes.
    CVantrelDoc* task = ActiveTask();
    int kind = kOtherView;
    if (GetActiveBrowserView())
        kind = kBrowserView;
    else if (GetActiveUserBomView())
        kind = kBomView;
    // Nothing is touched while the kind stays the same. Without this test, each change between two
    // views of one kind would bring back panes that the user has closed.
    if (kind == m_lastViewKind)
        return;
    m_lastViewKind = kind;
    const ViewKindLayout layout = LayoutForViewKind(kind, task && task->Project().m_bDigInformation);
    m_standardBar->setVisible(layout.standardToolBar);
    m_browseBar->setVisible(layout.browseToolBar);
    m_bomBar->setVisible(layout.bomToolBar);
    m_drawingList->show();
    m_properties->show();
    // The value is optional: when it is not set, the two information panes keep their present
    // state, which differs from a set value of false that hides them.
    if (layout.informationPanes) {
        m_nodeProperties->setVisible(*layout.informationPanes);
        m_informationTables->setVisible(*layout.informationPanes);
    }
}

void CMainFrame::OnCurUnitsSystemChange()
{
    // Both option lists depend on the units system, so they are filled again together from the
    // same value.
    const int units = CSharedGlobals::GetCurrentUnitsSystem();
    m_properties->FillScaleOptions(units);
    m_properties->FillOutputFormOptions(units);
}

// ---- output pane --------------------------------------------------------------------------------------

void CMainFrame::AppendLines(const QList<OutputLine>& lines)
{
    // Both roads of OutPutMsg end here on the user-interface thread, directly or through the event
    // queue.
    SingleThreadGuard guard(m_outputLock);
    for (const OutputLine& line : lines)
        m_output->List()->AppendLine(line);
}

void CMainFrame::OutPutMsg(const CReport* report)
{
    if (!report)
        return;
    // The records are turned into lines before the threads part: the report belongs to the caller
    // and may be gone when a queued call runs, while the list of lines is copied into it.
    QList<OutputLine> lines;
    for (const CReportRecord& record : report->Records())
        lines << FormatOutputLine(record);
    if (OnUiThread(this)) {
        AppendLines(lines);
        return;
    }
    // Another thread: queued in order behind earlier lines; waiting here could deadlock with a user-interface
    // thread that waits for the workers.
    QMetaObject::invokeMethod(this, [this, lines] { AppendLines(lines); }, Qt::QueuedConnection);
}

void CMainFrame::OutPutMsg(const QString& text, int code)
{
    CReport report;
    // Wraps the text as a report with a single record, so it takes the same formatting and the
    // same thread handling as other reports.
    report.addRecord(code, text);
    OutPutMsg(&report);
}

int CMainFrame::ClearOutputWnd() { return m_output->List()->ClearLines(); }

int CMainFrame::OutputLineCount() const { return m_output->List()->count(); }

QString CMainFrame::OutputLinesFrom(int first) const
{
    QStringList lines;
    // A negative start counts as 0, and a start at or past the end gives an empty string. Example:
    // with five lines and first = 3, the lines at 3 and 4 are returned, joined by a line break.
    for (int i = std::max(first, 0); i < m_output->List()->count(); ++i)
        lines << m_output->List()->item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

void CMainFrame::SendMeterMessage(int message, long long wParam, const QString& label)
{
    // On the user-interface thread the message takes effect before the call returns. From another
    // thread it is queued with copies of its values, so the sender does not wait, and messages of
    // one thread keep their order.
    if (OnUiThread(this)) {
        m_statusProgress.OnMeterMessage(message, wParam, label);
        return;
    }
    QMetaObject::invokeMethod(this, [this, message, wParam, label] {
        m_statusProgress.OnMeterMessage(message, wParam, label);
    }, Qt::QueuedConnection);
}

// ---- status bar ---------------------------------------------------------------------------------------

void CMainFrame::ShowText(const QString& text)
{
    m_statusText->setText(text);
    // setText alone would only schedule a paint for the next turn of the event loop; repaint draws
    // now, so the text is seen even while a long command holds the thread.
    m_statusText->repaint();
}

void CMainFrame::SetProgressPaneWidth(int pixels)
{
    // m_statusBar is the progress bar, not the window's status bar. A width of 0 hides it.
    m_statusBar->setFixedWidth(pixels);
    m_statusBar->setVisible(pixels > 0);
}

void CMainFrame::ShowProgressBar(int limit)
{
    // The upper end is at least 1, because a progress bar with the range 0 to 0 shows a moving
    // busy sign instead of a position.
    m_statusBar->setRange(0, std::max(limit, 1));
    m_statusBar->setValue(0);
    m_statusBar->show();
}

void CMainFrame::SetProgress(int position)
{
    // A progress bar ignores a value above its maximum, so the position is cut to it: 120 with a
    // maximum of 100 shows a full bar rather than keeping the old position.
    m_statusBar->setValue(std::min(position, m_statusBar->maximum()));
    m_statusBar->repaint();
}

void CMainFrame::RemoveProgressBar() { m_statusBar->hide(); }

// ---- batches --------------------------------------------------------------------------------------------

bool CMainFrame::IsOpenTaskDocument(const CDiggerTaskDocument* document) const
{
    // A document still being made counts as open although it is not in m_tasks yet. The pointer is
    // only compared here, not followed.
    if (document && document == m_making)
        return true;
    for (const auto& task : m_tasks)
        if (task.get() == document)
            return true;
    return false;
}

bool CMainFrame::IsActiveTaskDocument(const CDiggerTaskDocument* document) const
{
    // The first test keeps a null document from matching when there is no active task, as both
    // pointers would then be equal.
    return document && ActiveTask() == document;
}

void CMainFrame::CreateBatchProgress()
{
    // The dialog is made once and then reused. Hiding keeps it, so BatchProgressRows stays valid
    // between batches.
    if (m_progressDlg)
        return;
    m_progressDlg = new CMultiProgressBarDlg(QThread::idealThreadCount(), [this] { OnCancelTasks(); }, this);
    m_progressDlg->PlaceAtMainFrameCorner();
}

void CMainFrame::ShowBatchProgress()
{
    CreateBatchProgress();
    m_progressDlg->show();
}

void CMainFrame::HideBatchProgress()
{
    if (m_progressDlg)
        m_progressDlg->hide();
}

void CMainFrame::FireBeginExecuteTask(const QString& title)
{
    // This and the next three methods pass a stage of a task's life to each registered automation
    // client, with the task's title.
    m_autoApps.ForEach([&](CAutoApp& app) { app.BeginExecuteTask(title); });
}

void CMainFrame::FireEndExecuteTask(const QString& title)
{
    m_autoApps.ForEach([&](CAutoApp& app) { app.EndExecuteTask(title); });
}

void CMainFrame::FireBeginNewTask(const QString& title)
{
    m_autoApps.ForEach([&](CAutoApp& app) { app.BeginNewTask(title); });
}

void CMainFrame::FireEndNewTask(const QString& title)
{
    m_autoApps.ForEach([&](CAutoApp& app) { app.EndNewTask(title); });
}


// The batch answers with a negative number when the task is not taken.
bool CMainFrame::PostDiggerTask(const CDiggerTask& task) { return m_batch.PostDiggerTask(task) >= 0; }

// Null until CreateBatchProgress has run for the first time, so callers must test it.
CMultiProgressRows* CMainFrame::BatchProgressRows() { return m_progressDlg ? &m_progressDlg->Rows() : nullptr; }

// The task's adding commands and automation clients: the gate's line says it, no message box.
bool CMainFrame::TryToDoCommandExclusively() { return m_gate.TryToDoCommandExclusively(kCommandWaitMs, false); }

// The engine cancels whole batches: a task's closing cancels only a batch that holds its files.
void CMainFrame::StopExtraction(const CDiggerTaskDocument* document)
{
    // With a document, the batch goes on unless it holds files of that document. A null document
    // skips this test and cancels whatever is running.
    if (document && !m_batch.HoldsFilesOf(document))
        return;
    m_engine.Cancel(true);
}

QString CMainFrame::TaskFileFilter()
{
    // The filter has the form of a description, a bar, the pattern and two closing bars.
    return CResourceString(40908, "HarluneVantrel") + QStringLiteral("文件(*.vnt)|*.vnt||");
}

QString CMainFrame::AskSavePath(const QString& initialName, unsigned)
{
    const std::optional<QString> path =
        sys::prompts().saveFileName(QString(), initialName, TaskFileFilter());
    // A cancelled dialog gives an empty string, which is how the caller tells it from a chosen
    // path.
    return path.value_or(QString());
}

std::optional<ChosenDrawingFiles> CMainFrame::AskDrawingFiles(const QString& filter, const QString& folder)
{
    CAddFileDialog dialog(filter, this);
    // An empty folder leaves the dialog at its own starting place.
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The folder the user ended in is returned with the files, so the caller can start there the
    // next time.
    return ChosenDrawingFiles{dialog.selectedFiles(), dialog.directory().absolutePath()};
}

std::optional<ChosenDrawingFiles> CMainFrame::BrowseDrawingFiles(const QString& folder)
{
    CBrowseFileDlg dialog(folder, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ChosenDrawingFiles{dialog.Paths(), dialog.CurrentFolder()};
}

// ---- automation clients -----------------------------------------------------------------------------------

QString CMainFrame::ExportRunRefusal()
{
    // An empty string means that there is no refusal.
    return CExportStepQueue::IsAnyRunActive() ? QStringLiteral("an export run is active: wait for EndExport") : QString();
}

CMainFrame::ClientExit CMainFrame::CloseForClient(std::function<bool(const CAutoApp&)> callers)
{
    // Closing under an open dialog or during an export run is refused before anything is changed,
    // and the caller gets the reason as text.
    if (CAfterModalLoops::InModalLoop())
        return {false, QStringLiteral("a dialog of the program is open")};
    if (QString refusal = ExportRunRefusal(); !refusal.isEmpty())
        return {false, refusal};
    // While this is set, ClientsHoldTheProgram passes over the matching clients and CanClose asks
    // no questions. close() runs closeEvent before it returns, so the setting covers the whole
    // check and is cleared right after. If the close is refused there, the result is false with an
    // empty reason.
    m_exitingClient = std::move(callers);
    const bool closed = close();
    m_exitingClient = nullptr;
    return {closed, QString()};
}

void CMainFrame::SetAutomation(CAutomationServer* server)
{
    m_automation = server;
    // Tasks that were opened before the server came are added now. A null server only detaches the
    // frame from it.
    if (server)
        for (const auto& task : m_tasks)
            server->AddTask(*task);
}

// ---- print preview ----------------------------------------------------------------------------------------

bool CMainFrame::OnFilePrintPreview()
{
    CChildFrame* frame = ActiveChildFrame();
    CVantrelDoc* task = frame ? &frame->Document() : nullptr;
    // The printer and the abort flag are the process's: no preview while an export run prints.
    if (m_preview || !task || !task->GetPrintRun() || CExportStepQueue::IsAnyRunActive())
        return false;
    CPreviewFrame& previewFrame = *this;
    m_preview = std::make_unique<CPrintPreview>(*task->GetLayoutModel(), task->GetQuenmarView()->ExportHost(),
                                                *task->GetPrintRun(), previewFrame);
    // DoPrintPreview refuses while m_previewFrame is null, so it is set before the preview starts.
    // If the start fails, both members are taken back together, since other methods take a set
    // m_preview to mean that m_previewFrame is set too.
    m_previewFrame = frame;
    if (!m_preview->OnFilePrintPreview()) {
        m_preview.reset();
        m_previewFrame = nullptr;
        return false;
    }
    UpdateCommandStates();
    return true;
}

bool CMainFrame::DoPrintPreview(CPrintPreview& preview)
{
    if (!m_previewFrame)
        return false;
    // Print ends the preview first (its view goes with it), then prints the task as its print command does.
    const auto print = [this] {
        // The view calls this function, and EndPrintPreview takes that view away. Queuing lets the
        // view's own call return first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The order is needed: OnFilePrint does nothing as long as m_preview is set.
                EndPrintPreview();
                OnFilePrint();
            },
            Qt::QueuedConnection);
    };
    m_previewFrame->View()->ShowPreview(new QMPreviewView(preview.Pages(), [this] { EndPrintPreview(); }, print));
    return true;
}

QMPreviewView* CMainFrame::PreviewView() const
{
    return m_previewFrame ? static_cast<QMPreviewView*>(m_previewFrame->View()->Preview()) : nullptr;
}

void CMainFrame::EndPrintPreview()
{
    // May be called more than once; without a preview it does nothing.
    if (!m_preview)
        return;
    // The view goes first: it shows the preview's pages.
    m_previewFrame->View()->ShowPreview(nullptr);
    m_previewFrame = nullptr;
    // Moved out of the member first, so m_preview is already null while the preview ends: a nested
    // call returns at once, and UpdateCommandStates then sees no preview. The object itself lives
    // until the end of this method.
    const std::unique_ptr<CPrintPreview> preview = std::move(m_preview);
    preview->OnEndPrintPreview();
    UpdateCommandStates();
}

void CMainFrame::EnableDrawingProperties()
{
    m_properties->setEnabled(true);
    CDrawingPropGridCtrl* grid = m_properties->Grid();
    // The row count is tested first, so a grid that has not been filled yet is not asked for rows
    // it lacks.
    if (grid->rowCount() >= CDrawingPropGridCtrl::kPropertyCount && grid->ShowsDrawing())  // blanks stay disabled
        for (int p : {CDrawingPropGridCtrl::kScale, CDrawingPropGridCtrl::kOutputForm, CDrawingPropGridCtrl::kOutputScale})
            grid->EnableProperty(p, true);
}

void CMainFrame::OnFilePrint()
{
    CVantrelDoc* task = ActiveTask();
    // One export run at a time in the process, and none while a preview holds the printer.
    if (m_preview || !task || !task->GetPrintRun() || !CExportStepQueue::IsPrintCommandEnabled())
        return;
    // The command only starts the run; the layout view's export queue carries it on from here.
    task->GetQuenmarView()->ExportQueue().OnPrintBegin();
}

void CMainFrame::EnableMainWindow(bool enable)
{
    // Disabling the frame itself would disable its dialogs too (Qt passes it on to child windows), and the
    // export progress dialog's Cancel must stay usable: only the frame's own parts are switched.
    if (enable) {
        // The exchange empties the list before the parts are switched on. A QPointer turns null
        // when its widget is deleted, so parts that went away in the meantime are skipped.
        for (const QPointer<QWidget>& part : std::exchange(m_disabledParts, {}))
            if (part)
                part->setEnabled(true);
        return;
    }
    // Only parts that are enabled now are switched off and remembered, so one that was disabled
    // before stays disabled afterwards. The calls are not counted: a second disable finds nothing
    // more to add, and a single enable undoes them all. Child windows such as dialogs are left out
    // by isWindow.
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!part->isWindow() && part->isEnabled()) {
            part->setEnabled(false);
            m_disabledParts.append(part);
        }
}

CExportProgressDlg* CMainFrame::InitExportProgressDlg()
{
    // Made at the first request as a child of the frame and returned again by later calls.
    if (!m_exportProgressDlg)
        m_exportProgressDlg = new CExportProgressDlg(this);
    return m_exportProgressDlg;
}

// ---- table views ----------------------------------------------------------------------------------------

CUserBomView* CMainFrame::GetUserBomView(const QString& name) const
{
    CVantrelDoc* task = ActiveTask();
    // Null when there is no task, when the name is unknown to it, or when the view found is of
    // another class.
    return task ? dynamic_cast<CUserBomView*>(task->GetBomViewFromName(name)) : nullptr;
}

CUserBomView* CMainFrame::GetActiveUserBomView() const
{
    CChildFrame* frame = ActiveChildFrame();
    // Looks at the tab in front, while GetUserBomView finds a table by name whether it is shown or
    // not. The same difference holds between the other Get and GetActive pairs.
    return frame ? dynamic_cast<CUserBomView*>(frame->View()->currentWidget()) : nullptr;
}

CQuenmarView* CMainFrame::GetQuenmarView() const
{
    CChildFrame* frame = ActiveChildFrame();
    return frame ? frame->View()->LayoutView() : nullptr;
}

CQuenmarView* CMainFrame::GetActiveQuenmarView() const
{
    CChildFrame* frame = ActiveChildFrame();
    // The layout is the first tab, so index 0 means that it is in front; the view is returned only
    // then.
    return frame && frame->View()->currentIndex() == 0 ? frame->View()->LayoutView() : nullptr;
}

CBrowserView* CMainFrame::GetBrowserView() const
{
    const CVantrelDoc* task = ActiveTask();
    return task ? dynamic_cast<CBrowserView*>(task->GetBrowserView()) : nullptr;
}

CBrowserView* CMainFrame::GetActiveBrowserView() const
{
    CChildFrame* frame = ActiveChildFrame();
    return frame ? dynamic_cast<CBrowserView*>(frame->View()->currentWidget()) : nullptr;
}

bool CMainFrame::PreviewDrawing(CDrawingWindow* window)
{
    // False tells the caller that no browser view is in front and that the drawing was not shown.
    CBrowserView* view = GetActiveBrowserView();
    if (!view)
        return false;
    view->ShowDrawing(window);
    return true;
}

void CMainFrame::OnBrowse(CVantrelDoc& task)
{
    CChildFrame* frame = FrameOf(task);
    CLayoutDrawings* layout = task.GetQuenmarView();
    auto* browser = dynamic_cast<CBrowserView*>(task.GetBrowserView());
    // All three parts are checked before the tab is changed, so a task without one of them keeps
    // its present view.
    if (!frame || !layout || !browser)
        return;
    frame->View()->setCurrentWidget(browser);
    // The first selected window wins; the one under the pointer is used only when nothing is
    // selected. Example: with windows A and B selected and C under the pointer, A is shown.
    const CInforDbObjectID id = layout->SelectionList().isEmpty() ? layout->HoverWindow() : layout->SelectionList().first();
    // The tab has changed by now in either case; if the id cannot be opened, the browser stays in
    // front with what it showed before.
    if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0))
        browser->ShowDrawing(window.get());
}

// A layout view that becomes active shows its zoom on the toolbar; the browser commands follow the active
// browser view; a BOM view shows its table in the information-table pane, with the focus row's records.
void CMainFrame::OnViewActivate(bool activate, QWidget* view)
{
    UpdateViewRelativeToolbarAndMenu();
    if (auto* layout = dynamic_cast<CQuenmarView*>(view); layout && activate)
        m_layoutControls->SyncZoom(layout);
    // Called for a view that is left as well, so the buttons let go of a browser view that is no
    // longer in front.
    m_browseButtons->Follow(GetActiveBrowserView());
    auto* bom = dynamic_cast<CUserBomView*>(view);
    if (!activate || !bom || !IsInforTableViewBarVisible())
        return;
    ShowInforTables(0, {bom->SubtotalTable()});
    bom->ShowRowInforTables(-1);
}

std::optional<QString> CMainFrame::ActiveBomTabLabel() const
{
    CChildFrame* frame = ActiveChildFrame();
    // No value means that the tab in front is not a BOM table, which differs from a table whose
    // label is empty.
    if (!frame || !GetActiveUserBomView())
        return std::nullopt;
    return frame->View()->tabText(frame->View()->currentIndex());
}

void CMainFrame::OnTableOutput(QWidget* view)
{
    CChildFrame* frame = ActiveChildFrame();
    if (!frame)
        return;
    CVantrelView* tabs = frame->View();
    QStringList labels;
    // Example: with the tabs Layout, Browser, Parts and Totals, the dialog is offered Parts and
    // Totals.
    for (int index = 2; index < tabs->count(); ++index)  // after the layout and the browser
        labels << tabs->tabText(index);
    // The frame passes itself as the view when its own command opened the dialog, and that is how
    // the two openers are told apart.
    const auto opener = view == this ? CTableOutputDlg::Opener::MainFrame : CTableOutputDlg::Opener::TableView;
    CTableOutputDlg(frame->Document(), labels, opener, tabs->tabText(tabs->currentIndex()), view).exec();
}

void CMainFrame::OnTableOutput()
{
    // The button's state decides whether the command may run, so it is brought up to date before
    // it is read.
    UpdateCommandStates();
    if (m_reportButton->isEnabled())
        OnTableOutput(this);
}

void CMainFrame::OnShowPopupMenu(QMenu* popup)
{
    CVantrelDoc* task = ActiveTask();
    // Only the menu that holds the report command is changed; other menus pass through untouched.
    if (!popup || !task || !popup->actions().contains(m_reportCommand))
        return;
    // Clears what an earlier opening put above the report command, because the names may have
    // changed since or belong to another task. The loop runs over a copy of the action list, so
    // removing during it is allowed.
    for (QAction* action : popup->actions()) {
        if (action == m_reportCommand)
            break;
        popup->removeAction(action);
        action->deleteLater();
    }
    const QStringList names = task->BomOperationNames();
    if (names.isEmpty())
        return;
    QAction* separator = popup->insertSeparator(m_reportCommand);
    for (int i = 0; i < names.size(); ++i) {
        // The number carries the position in the list, so OnBomOperation must count the names in
        // the same order. Example: the second name gets kBomOperationFirst + 1.
        const int id = CVantrelDoc::kBomOperationFirst + i;
        auto* item = new QAction(names[i], popup);
        item->setObjectName(QString::number(id));
        // Only the number is captured. The task is looked up when the item is chosen, so a closed
        // task leaves no dangling pointer here.
        connect(item, &QAction::triggered, this, [this, id] {
            if (CVantrelDoc* active = ActiveTask())
                active->OnBomOperation(id);
        });
        // Each item goes directly before the separator, which keeps the order of the names: A, B,
        // separator, report command.
        popup->insertAction(separator, item);
    }
}

// ---- dropped files --------------------------------------------------------------------------------------

bool CMainFrame::IsDroppableDrawing(const QString& path) { return DrawingFileKind(path).has_value(); }

void CMainFrame::OnDropFiles(const QStringList& paths)
{
    // The gate is tried only when there is something to open, so an empty drop causes no waiting.
    if (paths.isEmpty() || !TryToDoCommandExclusively(kCommandWaitMs, false))
        return;
    CVantrelDoc* task = ActiveTask();
    // Without a task, each path is opened as a task of its own. With one, only the first path is
    // used, and it must be a known kind of drawing: dropping three drawings on an open task adds
    // the first.
    if (!task) {
        for (const QString& path : paths)
            OpenTask(path);
        return;
    }
    const QString& path = paths.front();
    if (!IsDroppableDrawing(path))
        return;
    // The added drawing is posted between begin and end, so that it forms a batch of this task.
    BegPostTasks(false, task);
    task->AddDrawing(path);
    m_batch.EndPostTasks(task);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt would not deliver the drop at all. Whether the files are usable
    // is decided later, in dropEvent and OnDropFiles.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Addresses that are not local files are left out; if none remain, OnDropFiles gets an empty
    // list and returns.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // Qt does not support exceptions that leave an event handler, so they end here as a line in
    // the output pane.
    try {
        OnDropFiles(paths);
    } catch (const std::exception& e) {
        OutPutMsg(QString::fromUtf8(e.what()), -1);
    }
}

// ---- closing and activation -------------------------------------------------------------------------------

// The automation clients are told the program wants to end; they must release their objects first (a
// quitting client's own do not count).
bool CMainFrame::ClientsHoldTheProgram()
{
    // Every client is told before the first one is asked, so each has the chance to let go of its
    // objects. When no client is quitting the program, a single one that Any reaches is enough to
    // hold it.
    m_autoApps.ForEach([](CAutoApp& app) { app.BeginExit(); });
    return m_autoApps.Any([this](const CAutoApp& app) { return !m_exitingClient || !m_exitingClient(app); });
}

// Decides whether the program may end, and does the closing work once nothing stands against it.
// The steps that can refuse come first; the documents are closed and the recovery copies discarded
// only after the last of them.
bool CMainFrame::CanClose()
{
    if (ClientsHoldTheProgram())
        return false;
    // Cancelled before the gate is tried, so that a running batch does not use up the gate's
    // waiting time.
    m_engine.Cancel(true);
    if (!TryToDoCommandExclusively(kCommandWaitMs, false))
        return false;  // code 39 is in the output pane
    m_browser.StopRender();
    if (!m_exitingClient) {  // a client is no person: nothing is asked
        if (!SaveModifiedTasks() || ClientsHoldTheProgram())  // a client may have come under a question
            return false;
    }
    for (const auto& task : m_tasks) {
        // A task in m_closing is already on its way out, so OnCloseDocument is not called for it a
        // second time; its recovery copy is discarded all the same.
        if (!m_closing.contains(task.get()))
            task->OnCloseDocument();
        m_recovery->Discard(*task);
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Starts as false, so an exception in CanClose keeps the program open and is shown as a line
    // in the output pane.
    bool close = false;
    try {
        close = CanClose();
    } catch (const std::exception& e) {
        OutPutMsg(QString::fromUtf8(e.what()), -1);
    }
    if (close) {
        // The tool bar state is stored only when the window really closes, not at each refused
        // attempt.
        m_toolbars->SaveState();
        event->accept();
    } else {
        event->ignore();
    }
}

QMenu* CMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // Qt returns null when the window has no tool bar or dock widget to list.
    if (menu)
        m_toolbars->AddToPopupMenu(menu);
    return menu;
}

// The application's activation, not the frame's: a dialog of the program taking the focus is no change.
void CMainFrame::OnApplicationStateChanged(Qt::ApplicationState state)
{
    // Only these two states are passed on; others, such as a hidden or suspended application, send
    // the clients nothing.
    if (state == Qt::ApplicationActive)
        m_autoApps.ForEach([](CAutoApp& app) { app.AppActivate(); });
    else if (state == Qt::ApplicationInactive)
        m_autoApps.ForEach([](CAutoApp& app) { app.AppDeactivate(); });
}
