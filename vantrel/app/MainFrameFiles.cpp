// The main frame's side of task paths: the recent tasks of the file menu and the titles that follow a path.
#include "vantrel/app/MainFrame.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/app/RecoveryCopies.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"

#include <QMdiArea>
#include <QMenu>

namespace {

constexpr int kFirstRecentCommand = 57616;

}  // namespace

void CMainFrame::ReadRecentFiles()
{
    m_recentFiles.ReadList();
    UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu()
{
    qDeleteAll(m_recentCommands);
    m_recentCommands.clear();
    const QStringList& files = m_recentFiles.Files();
    for (int i = 0; i < files.size(); ++i) {
        auto* action = new QAction(m_recentFiles.MenuText(i), m_fileMenu);
        const QString path = files[i];
        connect(action, &QAction::triggered, this, [this, path] { OnOpenRecentFile(path); });
        m_recentCommands.append(action);
    }
    if (files.isEmpty()) {
        m_recentCommands.append(new QAction(CResourceString(kFirstRecentCommand, "最近的文件"), m_fileMenu));
        m_recentCommands.front()->setEnabled(false);
    }
    for (int i = 0; i < m_recentCommands.size(); ++i)
        m_recentCommands[i]->setObjectName(QString::number(kFirstRecentCommand + i));
    m_fileMenu->insertActions(m_recentEnd, m_recentCommands);
}

// An entry that cannot be opened leaves the list; OpenTask has put the reason in the output pane.
void CMainFrame::OnOpenRecentFile(const QString& path)
{
    if (!OpenTask(path)) {
        m_recentFiles.Remove(path);
        UpdateRecentFileMenu();
    }
}

void CMainFrame::OnPathNameChanged(CVantrelDoc& document)
{
    if (!document.IsModified())
        m_recovery->Discard(document);  // saved: its recovery copy is out of date

    m_recentFiles.Add(document.GetPathName());
    UpdateRecentFileMenu();
    if (CChildFrame* frame = FrameOf(document))
        frame->setWindowTitle(document.GetTitle());
    UpdateTabToolTips();
    UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle()
{
    const QString product = CResourceString(40908, "HarluneVantrel");
    const CVantrelDoc* task = ActiveTask();
    setWindowTitle(task ? task->GetTitle() + QStringLiteral(" - ") + product : product);
}

// Each leftover reopens marked changed under the user's path and stays this run's copy of its task; the
// rest are dropped once answered, so they are offered only once.
bool CMainFrame::OfferRecoveryCopies()
{
    const QList<CRecoveredTask> leftovers = m_recovery->Leftovers();
    if (leftovers.isEmpty())
        return false;
    const int answer = sys::prompts().messageBox(
        QStringLiteral("上次运行未正常结束，留下了 %1 个任务的恢复副本。是否重新打开？").arg(leftovers.size()), QString(),
        sys::MB_YESNO | sys::MB_ICONQUESTION);
    bool reopened = false;
    for (const CRecoveredTask& left : answer == sys::IDYES ? leftovers : QList<CRecoveredTask>()) {
        const auto open = [&](CVantrelDoc& task) { return task.OnOpenRecoveryCopy(left.copy, left.path, left.title); };
        if (CVantrelDoc* task = MakeTask(left.title, open, "CVantrelDoc::OnOpenRecoveryCopy")) {
            m_recovery->Adopt(*task, left);
            reopened = true;
        }
    }
    m_recovery->DropLeftovers();
    return reopened;
}
