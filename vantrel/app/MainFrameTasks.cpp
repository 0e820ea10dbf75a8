// The main frame's tasks: making, opening and activating them, switching between their tabs, and closing
// them.
#include "vantrel/app/MainFrame.h"

#include "platform/framework/Configs.h"
#include "platform/framework/HlError.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Memory.h"
#include "platform/system/Prompt.h"
#include "vantrel/app/AfterModalLoops.h"
#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/RecoveryCopies.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/app/WaterMark.h"
#include "vantrel/core/VantrelDoc.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTabBar>
#include <algorithm>

CVantrelDoc* CMainFrame::AddTask(std::unique_ptr<CVantrelDoc> task)
{
    CVantrelDoc* document = task.get();
    m_tasks.push_back(std::move(task));
    if (m_automation)
        m_automation->AddTask(*document);
    auto* frame = new CChildFrame(*document, *this, this, this);
    ConnectLayoutCommands(*frame->View()->LayoutView(), *document);
    frame->SetCloseHandler([this, frame] { return CloseTask(*frame); });
    // The new task's window comes up active though its own drawings, or another task's, keep the engine busy.
    m_adding = frame;
    const auto added = qScopeGuard([this] { m_adding = nullptr; });
    m_mdi->addSubWindow(frame);
    connect(frame->View(), &QTabWidget::currentChanged, this, [this] { UpdateViewRelativeToolbarAndMenu(); });
    frame->showMaximized();
    m_mdi->setActiveSubWindow(frame);
    if (m_lastActive != frame)  // a hidden frame is told of no activation
        OnSubWindowActivated(frame);
    UpdateTabToolTips();
    UpdateCommandStates();
    return document;
}

// A task whose making or reading throws gets no tab; the reason goes to the output pane.
CVantrelDoc* CMainFrame::MakeTask(const QString& title, const std::function<bool(CVantrelDoc&)>& start,
                                  const char* operation)
{
    auto task = std::make_unique<CVantrelDoc>(this);
    task->SetTitle(title);
    try {
        task->CreateLayoutView();
        m_making = task.get();
        const auto made = qScopeGuard([this] { m_making = nullptr; });
        if (!start(*task))
            return nullptr;
    } catch (const HlError& error) {
        CDiggerReport report;
        report.addRecord(error.Code(), error.Text(), QString::fromLatin1(operation));
        report.Flush();
        return nullptr;
    }
    return AddTask(std::move(task));
}

CVantrelDoc* CMainFrame::NewTask()
{
    // Counted on past the titles in use: reopened recovery copies keep theirs.
    QString title;
    do
        title = QStringLiteral("Task%1").arg(m_nextTaskNumber++);
    while (std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&](const auto& task) { return task->GetTitle() == title; }));
    return MakeTask(title, [](CVantrelDoc& task) { return task.OnNewDocument(); }, "CVantrelDoc::OnNewDocument");
}

CVantrelDoc* CMainFrame::OpenTask(const QString& path, DrawingReading reading)
{
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        CVantrelDoc& open = static_cast<CChildFrame*>(window)->Document();
        if (!open.GetPathName().isEmpty() && QFileInfo(open.GetPathName()) == QFileInfo(path)) {
            m_mdi->setActiveSubWindow(window);
            return &open;
        }
    }
    if (!m_gate.TryEnterIdle(0))  // the document's gate would refuse the open: its drawings are read at once
        reading = DrawingReading::AtOnce;
    return MakeTask(QFileInfo(path).fileName(), [&](CVantrelDoc& task) { return task.OnOpenDocument(path, reading); },
                    "CVantrelDoc::OnOpenDocument");
}

// The active task's window; while the frame itself is not the active window, the one activated last.
CChildFrame* CMainFrame::ActiveChildFrame() const
{
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (!window && m_mdi->subWindowList().contains(m_lastActive))
        window = m_lastActive;
    if (!window)
        window = m_mdi->currentSubWindow();
    return dynamic_cast<CChildFrame*>(window);
}

CVantrelDoc* CMainFrame::ActiveTask() const
{
    CChildFrame* frame = ActiveChildFrame();
    return frame ? &frame->Document() : nullptr;
}

// The tool tip of a task's tab is its path, or its title while it has none.
void CMainFrame::UpdateTabToolTips()
{
    auto* tabs = m_mdi->findChild<QTabBar*>();
    if (!tabs)
        return;
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
        const CVantrelDoc& task = static_cast<CChildFrame*>(windows[i])->Document();
        tabs->setTabToolTip(i, task.GetPathName().isEmpty() ? task.GetTitle() : task.GetPathName());
    }
}

// Asks whether to save a changed task; false when the user cancels or the save did not happen (the task
// stays open).
bool CMainFrame::SaveModified(CVantrelDoc& task)
{
    if (!task.IsModified())
        return true;
    const int answer = sys::prompts().messageBox(QStringLiteral("是否保存对 %1 的修改？").arg(task.GetTitle()), QString(),
                                                 sys::MB_YESNOCANCEL | sys::MB_ICONQUESTION);
    if (answer == sys::IDCANCEL)
        return false;
    if (answer == sys::IDYES)
        task.OnFileSave();
    return answer == sys::IDNO || !task.IsModified();
}

// The tasks are taken before the first question: a client may open or close tasks while one is shown.
bool CMainFrame::SaveModifiedTasks()
{
    std::vector<CVantrelDoc*> tasks;
    for (const auto& task : m_tasks)
        tasks.push_back(task.get());
    for (CVantrelDoc* task : tasks)
        if (IsOpenTaskDocument(task) && !m_closing.contains(task) && !SaveModified(*task))
            return false;
    return true;
}

// The close command and a task tab's close button: the task is asked to be saved, then closed. A task whose
// export run is active closes when its running step is done, so its window and document go only after the
// close has completed, after it has returned, and never while a modal loop runs (a dialog or question may
// hold the task).
bool CMainFrame::CloseTask(CChildFrame& frame, bool ask)
{
    CVantrelDoc& task = frame.Document();
    if (m_closing.contains(&task))
        return true;
    if (m_previewFrame == &frame)
        EndPrintPreview();
    if (ask && !SaveModified(task))
        return false;
    if (m_closing.contains(&task))
        return true;  // closed by a client while the question was shown
    m_closing.insert(&task);
    QPointer<CChildFrame> window(&frame);
    task.OnCloseDocument([this, window, &task] { m_afterModalLoops->Post([this, window, &task] { RemoveTask(window, task); }); });
    return true;
}

void CMainFrame::RemoveTask(QPointer<CChildFrame> window, CVantrelDoc& task)
{
    if (window) {
        if (m_lastActive == window)
            m_lastActive = nullptr;
        m_mdi->removeSubWindow(window);
        delete window;
    }
    if (m_automation)
        m_automation->RemoveTask(task);
    if (m_drawingList->Model().Task() == &task)
        m_drawingList->FillDrawingTree(nullptr, 1);  // the list never keeps a closed task
    m_recovery->Discard(task);
    m_closing.remove(&task);
    std::erase_if(m_tasks, [&](const auto& t) { return t.get() == &task; });
    sys::ReturnFreedMemory();  // the task's drawings, freed into the pools of the threads that read them
    // The tabs show whole windows: the others stay maximised (a closed active window restores them).
    for (QMdiSubWindow* other : m_mdi->subWindowList())
        if (!other->isMaximized())
            other->showMaximized();
    if (m_tasks.empty())
        ShowNoTask();
    UpdateFrameTitle();
    UpdateCommandStates();
}

// The last task went: the panes show nothing of it and the frame takes the layout of no view.
void CMainFrame::ShowNoTask()
{
    m_lastActive = nullptr;
    SetDrawingProperties(nullptr);
    InitInforTableView(nullptr, 0);
    m_browseButtons->Follow(nullptr);
    UpdateViewRelativeToolbarAndMenu();
}

CChildFrame* CMainFrame::FrameOf(const CVantrelDoc& task) const
{
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        auto* frame = static_cast<CChildFrame*>(window);
        if (&frame->Document() == &task)
            return frame;
    }
    return nullptr;
}

void CMainFrame::CloseTaskWithoutAsking(CVantrelDoc& task)
{
    if (CChildFrame* frame = FrameOf(task))
        CloseTask(*frame, false);
}

// ---- switching tasks --------------------------------------------------------------------------------------

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    if (!window || m_revertingTab || window == m_lastActive)
        return;
    // A tab change while an engine works is refused (code 38): the previous tab comes back. A task being added
    // is no change of the user's.
    if (window != m_adding && m_lastActive && m_mdi->subWindowList().contains(m_lastActive)
        && m_gate.OnActiveTab() != 0) {
        m_revertingTab = true;
        m_mdi->setActiveSubWindow(m_lastActive);
        m_revertingTab = false;
        return;
    }
    // The views the two tasks show are deactivated and activated.
    if (m_lastActive && m_mdi->subWindowList().contains(m_lastActive))
        static_cast<CChildFrame*>(m_lastActive)->View()->ActivateCurrentView(false);
    m_lastActive = window;
    static_cast<CChildFrame*>(window)->View()->ActivateCurrentView(true);
    UpdateTabToolTips();
    UpdateFrameTitle();
    UpdateCommandStates();
    OnViewActivate(static_cast<CChildFrame*>(window)->Document());
    UpdateViewRelativeToolbarAndMenu();
}

// A task becomes active: its units system becomes the current one, the properties pane shows its selection
// and the watermark pictures follow its print settings.
void CMainFrame::OnViewActivate(CVantrelDoc& task)
{
    const HlSmartPtr<CPrintSettingConfig> print(task.Project().PrintSettingConfig().SafeOpenObject(0));
    if (!print)
        return;
    CSharedGlobals::SetCurrentUnitsSystem(print->m_nUnit);
    OnCurUnitsSystemChange();
    task.UpdatePropDisplay();
    RefreshTaskWaterMark(task);
    m_drawingList->FillDrawingTree(&task, 0);
    if (IsInforPropertiesBarVisible())
        InitInforPropertiesBar(&task);
}

void CMainFrame::RefreshTaskWaterMark(CVantrelDoc& task)
{
    const HlSmartPtr<CPrintSettingConfig> print(task.Project().PrintSettingConfig().SafeOpenObject(0));
    if (print)
        RefreshWaterMarkForTask(*print, MainUserPreference::m_cPrintSettingConfig);
}
