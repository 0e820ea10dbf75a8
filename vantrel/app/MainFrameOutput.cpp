// The main frame's commands over a task's output: the print statistics and the project package.
#include "vantrel/app/MainFrame.h"

#include "platform/system/Prompt.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/bomviews/ProductStructureView.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/packaging/ProjectPackaging.h"
#include "vantrel/layout/packaging/ProjectPackagingDlg.h"
#include "vantrel/print/PrintServices.h"
#include "vantrel/print/sum/PrintSum.h"

#include <QDir>
#include <QFileInfo>

void CMainFrame::OnSetPrintSum()
{
    if (!m_gate.TryToDoCommandExclusively(kViewCommandWaitMs, false))
        return;
    if (const auto& written = InstalledPrintServices().printLogWritten)
        written();  // the last run's rows are read too, and none comes back after a deletion
    // Only a layout view that is the active view gives its layout; otherwise the history alone is shown.
    const CVantrelDoc* task = GetActiveQuenmarView() ? ActiveTask() : nullptr;
    CPrintSum(task ? task->GetLayoutModel() : nullptr, this).exec();
}

void CMainFrame::OnFileRar()
{
    CVantrelDoc* task = ActiveTask();
    if (!task)
        return;
    // Proposed beside the task file; a task never saved has no folder yet.
    QString proposal = doc::TitleStem(task->GetTitle()) + QStringLiteral(".zip");
    if (!task->GetPathName().isEmpty())
        proposal = QFileInfo(task->GetPathName()).absoluteDir().filePath(proposal);
    const std::optional<QString> location =
        sys::prompts().saveFileName(QString(), proposal, QStringLiteral("项目打包文件 (*.zip)|*.zip||"));
    if (!location || location->isEmpty())
        return;
    CProjectPackagingDlg(*location, [this, task](const QString& where, const QString& description) {
        return CProjectPackaging(*task, ActiveProductStructureRows()).Pack(where, description);
    }, this).exec();
}

std::optional<int> CMainFrame::ActiveProductStructureRows() const
{
    const CChildFrame* frame = ActiveChildFrame();
    const auto* view = frame ? dynamic_cast<const CProductStructureView*>(frame->View()->CurrentTableView()) : nullptr;
    return view ? std::optional<int>(view->Grid().GetRowCount()) : std::nullopt;
}
