#pragma once
// The program's main window: MDI tabs of tasks, the docking panes (output, drawing list, drawing
// properties, node properties, information tables), menus, toolbar and status bar, and the user-interface
// side of the extraction engine: batches, the exclusive-command gate, progress and closing.
#include "platform/framework/HostWindow.h"
#include "platform/framework/OutputLine.h"
#include "platform/framework/ThreadSection.h"
#include "vantrel/app/RecentFileList.h"
#include "vantrel/bomviews/TableViewHost.h"
#include "vantrel/core/TaskFrame.h"
#include "vantrel/core/engine/BatchPosting.h"
#include "vantrel/core/engine/CommandGate.h"
#include "vantrel/core/engine/DiggerMessages.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"
#include "vantrel/core/engine/ProgressRows.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/layout/export/ExportProgressDlg.h"
#include "vantrel/layout/view/QuenmarViewHost.h"
#include "vantrel/panes/BrowserView.h"
#include "vantrel/panes/DrawingView.h"
#include "vantrel/print/preview/PrintPreview.h"
#include "vantrel/settings/SettingsRoad.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAfterModalLoops;
class CAutoApp;
class CAutoAppList;
class CAutomationServer;
class CChildFrame;
class CInforProperViewBar;
class CInforTableViewBar;
class CLayoutToolbarControls;
class CLockIndicatorPanes;
class CQuenmarView;
class CRecoveryCopies;
class CToolbarCustomizer;
class CUserBomView;
class CVantrelDoc;
class CMultiProgressBarDlg;
class COutputWnd;
class CPropertiesWnd;
class QMPreviewView;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;

class CMainFrame : public QMainWindow,
                   public CHostMainWindow,
                   private CBatchFrameView,
                   public CTaskFrame,
                   private CDiggerMessageHandler,
                   private CStatusBarView,
                   private CPreviewFrame,
                   private CSettingsRoadHost,
                   private CTableViewHost,
                   private CQuenmarViewHost,
                   private CBrowserViewHost,
                   private CLayoutSelectionEcho {
public:
    // The browser render engine is the process's, made before the frame and gone after it.
    CMainFrame(CAutoAppList& autoApps, const QString& moduleFolder, CBrowserEngine& browser,
               CDiggerEngineOptions engineOptions = {});
    ~CMainFrame() override;

    // Starts the extraction engine; false when it cannot start (the frame must not be used then).
    bool InitialParallelDiggerManager();

    // Output pane.
    void OutPutMsg(const CReport* report) override;
    void OutPutMsg(const QString& text, int code);
    int ClearOutputWnd();
    void SendMeterMessage(int message, long long wParam, const QString& label) override;
    // While a job prints: the frame's own parts (menus, bars, panes, tasks) take no input; its dialogs do.
    void EnableMainWindow(bool enable) override;

    // Batches and the gate.
    int BegPostTasks(bool start, CDiggerTaskDocument* client) { return m_batch.BegPostTasks(start, client); }
    bool TryToDoCommandExclusively(int milliseconds, bool messageBox) override
    {
        return m_gate.TryToDoCommandExclusively(milliseconds, messageBox);
    }
    bool TryEnterIdle(int milliseconds) { return m_gate.TryEnterIdle(milliseconds); }
    bool MayDrawSheets() override { return m_gate.IsBrowserEnginIdle(); }
    void OnCancelTasks() { m_batch.OnCancelTasks(); }
    int GetTaskBlockRecursiveLevel() const { return m_batch.NestingLevel(); }
    CParallelDiggerManager& Engine() { return m_engine; }

    // The automation server while it runs: each task the frame makes gets its task object there.
    void SetAutomation(CAutomationServer* server);
    // The automation client id (-1 until a client sets it).
    void SetSessionID(int id) { m_nSessionID = id; }
    int GetSessionID() const { return m_nSessionID; }
    // Closes the task without asking to save (an automation client saves first).
    void CloseTaskWithoutAsking(CVantrelDoc& task);
    // Why a client may not close a task or the program now: an export run is active (its steps would be
    // dropped); empty when it may.
    static QString ExportRunRefusal();
    // An automation client's Quit: closes as the client's Close does, asking nobody. Refused (the reason
    // given) while a dialog of the program is open or an export run is active; not closed while an
    // application object the caller does not hold is alive (`callers` tells the caller's own).
    struct ClientExit {
        bool closed = false;
        QString refusal;
    };
    ClientExit CloseForClient(std::function<bool(const CAutoApp&)> callers);
    // The output pane's lines: how many there are, and the texts of those from `first` on, one a line.
    int OutputLineCount() const;
    QString OutputLinesFrom(int first) const;

    // Tasks: null when the task could not be made or read (the reason is in the output pane).
    CVantrelDoc* NewTask();
    // The user's opens read the task's drawings on the engine's workers, the window live meanwhile (at once
    // while another batch runs); automation clients get the task with its drawings read.
    CVantrelDoc* OpenTask(const QString& path,
                          DrawingReading reading = DrawingReading::OnWorkers);
    // The recent tasks of the file menu (57616 to 57619), read from and written to the application profile.
    void ReadRecentFiles();
    void WriteRecentFiles() const { m_recentFiles.WriteList(); }
    // The recovery copies of this run; at start-up those a run left without closing them are offered once
    // (through the prompts), true when any was reopened.
    CRecoveryCopies& Recovery() const { return *m_recovery; }
    // The toolbars as the user arranged them (command 160), restored from the profile at start-up and kept
    // there when the frame closes.
    CToolbarCustomizer& Toolbars() const { return *m_toolbars; }
    // The toolbar and pane context menu, with the customize command.
    QMenu* createPopupMenu() override;
    bool OfferRecoveryCopies();
    CVantrelDoc* ActiveTask() const;
    CDrawingView* GetDrawingView() const { return m_drawingList; }
    // The active task's layout view; the active task's current view when it is its layout view.
    CQuenmarView* GetQuenmarView() const;
    CQuenmarView* GetActiveQuenmarView() const;
    // The active task's browser view; the active task's current view when it is its browser view.
    CBrowserView* GetBrowserView() const;
    CBrowserView* GetActiveBrowserView() const;
    // The active browser view shows the window (null: it becomes white); false without one.
    bool PreviewDrawing(CDrawingWindow* window) override;
    CLayoutToolbarControls* LayoutControls() const { return m_layoutControls; }
    CChildFrame* ActiveChildFrame() const;
    int GetDocCount() const { return int(m_tasks.size()); }
    // Dropped files: the first one is added to the active task when it is a drawing; without a task each
    // file is opened as a task.
    void OnDropFiles(const QStringList& paths);

    // CTaskFrame: what the task documents use.
    int BatchLevel() const override { return m_batch.NestingLevel(); }
    CWholeDrawings* WholeDrawings() override { return &m_engine.WholeDrawings(); }
    CReadingBudget* ReadingBudget() override { return &m_engine.ReadingBudget(); }
    void BegPostTasks(CDiggerTaskDocument* document) override { m_batch.BegPostTasks(false, document); }
    void EndPostTasks(CDiggerTaskDocument* document) override { m_batch.EndPostTasks(document); }
    bool PostDiggerTask(const CDiggerTask& task) override;
    CMultiProgressRows* BatchProgressRows() override;
    bool TryToDoCommandExclusively() override;
    void StopExtraction(const CDiggerTaskDocument* document) override;
    void StopBrowserRendering() override { m_browser.StopRender(); }
    // The drawing properties pane shows the record's properties; null blanks it.
    void SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties) override;
    // An edit of the drawing properties pane: the active layout view's selection takes it.
    void OnPropertyChanged(const tagDRAWINGPROPSTRUCT& record);
    // The drawing list shows an open task (or none), rebuilt when forced or when it shows another.
    void OnUpdateDrawingViewTree(CVantrelDoc* document, int force) override;
    QString AskSavePath(const QString& initialName, unsigned flags) override;
    // CAddFileDialog (1002) and CBrowseFileDlg (32932).
    std::optional<ChosenDrawingFiles> AskDrawingFiles(const QString& filter, const QString& folder) override;
    std::optional<ChosenDrawingFiles> BrowseDrawingFiles(const QString& folder) override;
    void OnPathNameChanged(CVantrelDoc& document) override;
    // A new task first asks for the output defaults (CPageSetDlg) when the settings say so.
    bool RunPageSettingsDialog() override;
    void FireBeginNewTask(const QString& title) override;
    void FireEndNewTask(const QString& title) override;

    // Panes.
    COutputWnd* OutputPane() const { return m_output; }
    CPropertiesWnd* GetPropertiesWnd() const { return m_properties; }
    CMultiProgressBarDlg* BatchProgressDialog() const { return m_progressDlg; }
    CLockIndicatorPanes& LockIndicators() const { return *m_lockIndicators; }
    void OnCurUnitsSystemChange();

    // Enables the task commands (close, print, preview, adding) for the active task and the export runs.
    void UpdateCommandStates();
    // The print command of the active task's layout (57607): its export run (print, plot files or PDF).
    void OnFilePrint();
    // The print preview of the active task's layout (57609); false when it did not start.
    bool OnFilePrintPreview();
    // The export progress dialog (1315), made on first use and kept; the print runs' progress goes there.
    CExportProgressDlg* InitExportProgressDlg();
    // The shown preview's view; null while none is shown.
    QMPreviewView* PreviewView() const;
    // Command 33084: through the gate (no message box), the print statistics of the active task's layout
    // (history only without a task).
    void OnSetPrintSum();
    // Command 1005, with an active task: asks where its project package goes, then the packaging dialog.
    void OnFileRar();
    // The row count of the product-structure view's grid (fixed rows included) when it is the active task's
    // current view; none otherwise.
    std::optional<int> ActiveProductStructureRows() const;

    // The settings commands' road: the gate, the active task's configurations in and out.
    CSettingsRoad& SettingsRoad() { return m_settingsRoad; }
    // Command 33081: the output defaults of layout print and PDF output (CPageSetDlg) on the road.
    void OnPrintPdfOutputSetting();
    // Commands 32862 and 32865: where the plot files and the PDF files of the current settings go
    // (CPltOutputSetingsDlg) on the road.
    void OnSetPLTFileOutput();
    void OnSetPDFFileOutput();
    // Command 32873: the extraction tables of the current settings (CCurDrawingSetDlg) on the road.
    void OnSetDrawing();
    // Command 32875: the summary tables of the current settings (CCurBomTableSetDlg) on the road.
    void OnSetBomTable();
    // Commands 32871 and 1017: the defaults' watermark (CCurWaterMarkSetDlg) on the road; the active task's
    // watermark pictures follow the applied settings.
    void OnSetWaterMark();
    // Commands 32869 (CCurSetPageSizeDlg: printers and candidate papers), 32878 (CCurFrameListEditDlg) and
    // 32881 (CCurScaleListEditDlg).
    void OnSetMulTPrint();
    void OnSetCurFrameList();
    void OnSetCurScaleList();
    // Command 32889: the configuration manager (CBomSettingDlg) after the gate, copying and applying nothing.
    void OnSetPreDefine();
    // The same dialog on the full road: the active task's settings copied in and, on OK, applied back.
    void OnSetBom();
    // The plug-ins' own dialogs on " LastSettings": 33150 DWG output naming, 32861 DWG and 32867 PDF reading
    // settings (applied when they answer 1); 32866 the OVG plug-in's, without the gate, never applied.
    void OnSetDWGDisassem();
    void OnSetDWGFilePrint();
    void OnSetPDFFilePrint();
    void OnSetOVGFilePrint();
    // Toggles, checked on the settings menu while set: 32884 the print options before printer jobs; 32886
    // the PLT plug-in's no-rotation flag (the active task's copy too); 33093 extraction of added drawings,
    // with the active task's flag (switched on, the task's drawing list is rebuilt empty).
    void OnSetDirectPrint();
    void OnSetPLTSpin();
    void OnSetAllowDigInformation();

    // The active task's BOM views: the first whose table has that name (case ignored); the active view.
    CUserBomView* GetUserBomView(const QString& name) const;
    CUserBomView* GetActiveUserBomView() const;
    // Commands 1012 and 33085: the report output dialog for the active task, from the frame.
    void OnTableOutput();
    // The report menu before it shows: one item per BOM definition of the active task above 33085.
    void OnShowPopupMenu(QMenu* popup);

    // The node property and information-table panes (MainFramePanes.cpp); each call does nothing without
    // the pane.
    CInforProperViewBar* GetInforPropertiesBar() const { return m_nodeProperties; }
    CInforTableViewBar* GetInforTableViewBar() const { return m_informationTables; }
    bool IsInforPropertiesBarEnable() const;
    bool IsInforPropertiesBarVisible() const;
    // The task's scale options and, when it has a title table, its title group.
    void InitInforPropertiesBar(CVantrelDoc* task);
    void SetGeneralProperties(const QStringList* record);
    void SetTitleProperties(const QStringList* record);
    bool IsInforTableViewBarEnable() const;
    // One empty table per browsed table of the task (mode 1 drawings, 2 product structure); none empties it.
    void InitInforTableView(CVantrelDoc* task, int mode);
    void UpdateInforTableView(const void* owner, const QList<const CInforTable*>& tables, int selection);

    // Command 32963 (Ctrl+F): the first checked drawing of the drawing list that is laid out comes into view;
    // enabled only while there is one.
    void OnSearchDrawing();
    bool OnSearchDrawingMenu();

    // The drawing extensions a drop adds (".dwg", ".pdf", ...), lower case.
    static bool IsDroppableDrawing(const QString& path);
    // The task files' filter of the open and save pickers ("HarluneVantrel文件(*.vnt)|*.vnt||").
    static QString TaskFileFilter();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The desktop's theme or font changed: OnSettingChange.
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool CanClose();
    bool ClientsHoldTheProgram();
    void CreateDockingWindows();
    void CreateMenus();
    void CreateSettingsMenu();
    void CreateStatusBar();
    // The drawing list's host, the search command and the property grid's edits (MainFramePanes.cpp).
    void ConnectPanes();
    // The layout view's commands whose handlers live with the panes or the task: 1002, 1326, 33122, 33135, 33112.
    void ConnectLayoutCommands(CQuenmarView& view, CVantrelDoc& task);
    void OnHelp();
    // CPreviewFrame
    CDrawingListTree* DrawingListTree() override { return &m_drawingListTree; }
    void EnableDrawingProperties() override;
    bool DoPrintPreview(CPrintPreview& preview) override;
    void EndPrintPreview();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnApplicationStateChanged(Qt::ApplicationState state);
    void OnViewActivate(CVantrelDoc& task);
    void RefreshTaskWaterMark(CVantrelDoc& task);
    // A settings command on the road; a failure is reported, not thrown.
    bool RunSettingsCommand(int command, const QString& where, const std::function<bool()>& dialog);
    bool RunOnRoad(CSettingsRoad::Kind kind, const QString& where, const std::function<bool()>& dialog);
    void RunPluginSettings(int command, int (*change)(const QString&));
    bool RunConfigurationManager();
    template <class Config>
    void RunFileOutputSettings(int command, bool pltMode, Config& config);
    void CreateBomToolBar();
    // CTableViewHost
    bool TryToDoCommandQuietly() override { return m_gate.TryToDoCommandExclusively(kViewCommandWaitMs, false); }
    bool IsInforTableViewBarVisible() const override;
    void ShowInforTables(int mode, const QList<CInforTable>& tables) override;
    void ClearDrawingProperties() override { SetDrawingProperties(nullptr); }
    void ShowNodeProperties(const CProductStructureNode& node) override;
    void OnViewActivate(bool activate, QWidget* view) override;
    std::optional<QString> ActiveBomTabLabel() const override;
    void OnTableOutput(QWidget* view) override;
    // Toolbars and panes after the kind of the active view; nothing when the kind is unchanged.
    void UpdateViewRelativeToolbarAndMenu();
    CVantrelDoc* AddTask(std::unique_ptr<CVantrelDoc> task);
    CVantrelDoc* MakeTask(const QString& title, const std::function<bool(CVantrelDoc&)>& start, const char* operation);
    bool SaveModified(CVantrelDoc& task);
    bool SaveModifiedTasks();
    bool CloseTask(CChildFrame& frame, bool ask = true);
    // A closed task's window and document go.
    void RemoveTask(QPointer<CChildFrame> window, CVantrelDoc& task);
    void ShowNoTask();
    CChildFrame* FrameOf(const CVantrelDoc& task) const;
    void UpdateTabToolTips();
    // "<active task's title> - <product>", the product alone without a task.
    void UpdateFrameTitle();
    // The output list and the menus and tool tips take the desktop's general font again.
    void OnSettingChange();
    // F6 (step 1) and Shift+F6 (step -1): the focus goes to the next or previous pane, the active task's view
    // first, then the visible docking panes in the frame's order, round.
    void MoveFocusToPane(int step);
    void UpdateRecentFileMenu();
    void OnOpenRecentFile(const QString& path);
    void AppendLines(const QList<OutputLine>& lines);

    // CBatchFrameView
    bool IsOpenTaskDocument(const CDiggerTaskDocument* document) const override;
    bool IsActiveTaskDocument(const CDiggerTaskDocument* document) const override;
    void CreateBatchProgress() override;
    void ShowBatchProgress() override;
    void HideBatchProgress() override;
    void FireBeginExecuteTask(const QString& title) override;
    void FireEndExecuteTask(const QString& title) override;
    // CDiggerMessageHandler: the batch's, counting each task's outstanding files.
    void OnTaskDone(CDiggerTask& task) override { m_batch.OnTaskDone(task); }
    void OnTasksDone(CDiggerTaskDocument* client) override { m_batch.OnTasksDone(client); }
    void OnTasksCanseled(CDiggerTaskDocument* client) override { m_batch.OnTasksCanseled(client); }
    // CStatusBarView
    void ShowText(const QString& text) override;
    void SetProgressPaneWidth(int pixels) override;
    void ShowProgressBar(int limit) override;
    void SetProgress(int position) override;
    void RemoveProgressBar() override;
    // CQuenmarViewHost
    void OnSetPrintPdfOutput() override { OnPrintPdfOutputSetting(); }
    CLayoutSelectionEcho* SelectionEcho() override { return this; }
    // CLayoutSelectionEcho: the drawing list's marks, the node property and information-table panes
    // (MainFramePanes.cpp).
    void CheckDrawingItem(int check, const CInforDbObjectID& window) override { m_drawingList->CheckDrawingItem(check, window); }
    void CheckAllItems(int check) override { m_drawingList->CheckAllItems(check); }
    int GetListKind() const override { return m_drawingList->Model().GetKind(); }
    bool ShowDrawingPanes(const CInforDbObjectID& window) override;
    void BlankPropertyGroups() override;
    // CBrowserViewHost
    CBrowserEngine& BrowserEngine() override { return m_browser; }
    // Command 33121 of the layout view: the browser tab shows the first selected or the hovered drawing.
    void OnBrowse(CVantrelDoc& task);
    // CSettingsRoadHost
    bool HasActiveTask() const override { return ActiveTask() != nullptr; }
    void SyncActiveTaskConfigs() override;
    void ApplyConfigsToActiveTask() override;

    CAutoAppList& m_autoApps;
    std::function<bool(const CAutoApp&)> m_exitingClient;  // while a client's Quit closes the frame
    CAutomationServer* m_automation = nullptr;
    int m_nSessionID = -1;
    QString m_moduleFolder;
    SingleThreadSection m_outputLock;
    // The mailbox outlives the engine that posts into it.
    CDiggerMessageQueue m_mailbox;
    CDiggerMailboxNotifier m_notifier;
    CParallelDiggerManager m_engine;
    CBrowserEngine& m_browser;
    CBatchPosting m_batch;
    CExclusiveCommandGate m_gate;
    CStatusBarProgress m_statusProgress;
    CSettingsRoad m_settingsRoad{*this};

    QMdiArea* m_mdi = nullptr;
    COutputWnd* m_output = nullptr;
    CPropertiesWnd* m_properties = nullptr;
    CMultiProgressBarDlg* m_progressDlg = nullptr;
    QMenu* m_viewMenu = nullptr;
    QAction* m_closeCommand = nullptr;
    QAction* m_saveCommand = nullptr;    // 57603
    QAction* m_saveAsCommand = nullptr;  // 57604
    QAction* m_directPrintToggle = nullptr;  // 32884
    QAction* m_pltSpinToggle = nullptr;      // 32886
    QAction* m_digToggle = nullptr;          // 33093
    CRecentFileList m_recentFiles;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentEnd = nullptr;  // the separator below the recent tasks
    QList<QAction*> m_recentCommands;
    QToolBar* m_standardBar = nullptr;
    QToolBar* m_browseBar = nullptr;
    CBrowseCommandButtons* m_browseButtons = nullptr;  // the active browser view's commands
    QToolBar* m_bomBar = nullptr;
    CLayoutToolbarControls* m_layoutControls = nullptr;
    CToolbarCustomizer* m_toolbars = nullptr;
    CDrawingView* m_drawingList = nullptr;
    // The preview disables the drawing list's tree while it is shown.
    struct DrawingListTreeOfPane : CDrawingListTree {
        void EnableTree(bool enable) override { view->EnableTree(enable); }
        CDrawingView* view = nullptr;
    } m_drawingListTree;
    // What the drawing list uses of the frame.
    struct DrawingListHostOfFrame : CDrawingListHost {
        bool CanAddDrawing() const override;
        void OnAddDrawing() override;
        bool IsLayoutViewActive() const override;
        bool PreviewDrawing(CDrawingWindow* window) override { return frame->PreviewDrawing(window); }
        void ZoomTo(const QPoint& point, int redraw) override;
        void InitInforPropertiesBar(CVantrelDoc* task) override { frame->InitInforPropertiesBar(task); }
        bool IsInforPropertiesBarEnable() const override { return frame->IsInforPropertiesBarEnable(); }
        void SetGeneralProperties(const QStringList* record) override { frame->SetGeneralProperties(record); }
        void SetTitleProperties(const QStringList* record) override { frame->SetTitleProperties(record); }
        void InitInforTableView(CVantrelDoc* task, int mode) override { frame->InitInforTableView(task, mode); }
        bool IsInforTableViewBarEnable() const override { return frame->IsInforTableViewBarEnable(); }
        void UpdateInforTableView(const void* owner, const QList<const CInforTable*>& tables, int selection) override
        {
            frame->UpdateInforTableView(owner, tables, selection);
        }
        CMainFrame* frame = nullptr;
    } m_drawingListHost;
    QAction* m_searchCommand = nullptr;  // 32963
    CInforProperViewBar* m_nodeProperties = nullptr;
    CInforTableViewBar* m_informationTables = nullptr;
    int m_lastViewKind = -1;  // so the first call always lays the frame out
    QLabel* m_statusText = nullptr;
    QProgressBar* m_statusBar = nullptr;
    CLockIndicatorPanes* m_lockIndicators = nullptr;
    std::vector<std::unique_ptr<CVantrelDoc>> m_tasks;
    QSet<const CVantrelDoc*> m_closing;  // closed, their window and document not yet gone
    const CVantrelDoc* m_making = nullptr;  // being opened: the drawings it posts may come before its tab
    CAfterModalLoops* m_afterModalLoops = nullptr;
    QMdiSubWindow* m_lastActive = nullptr;
    bool m_revertingTab = false;
    QMdiSubWindow* m_adding = nullptr;  // the window of the task being added: activated whatever the engines do
    int m_nextTaskNumber = 1;
    QAction* m_printCommand = nullptr;
    QAction* m_addDrawingCommand = nullptr;    // 1002
    QAction* m_addDirectoryCommand = nullptr;  // 32932
    QAction* m_previewCommand = nullptr;
    QAction* m_reportCommand = nullptr;  // 33085
    QAction* m_reportButton = nullptr;   // 1012
    QAction* m_packCommand = nullptr;    // 1005
    CExportProgressDlg* m_exportProgressDlg = nullptr;
    QList<QPointer<QWidget>> m_disabledParts;  // what EnableMainWindow(false) disabled
    CExportProgress m_exportProgress{[this] { return InitExportProgressDlg(); }};
    std::unique_ptr<CPrintPreview> m_preview;
    CChildFrame* m_previewFrame = nullptr;  // the task window showing the preview
    std::unique_ptr<CRecoveryCopies> m_recovery;
    static constexpr int kViewCommandWaitMs = 500;
};
