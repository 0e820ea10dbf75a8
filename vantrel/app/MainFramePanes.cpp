// The main frame's side of its panes: the drawing list's host, its rebuilds and the search command.
#include "vantrel/app/MainFrame.h"

#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"

#include <QAction>

bool CMainFrame::DrawingListHostOfFrame::CanAddDrawing() const
{
    const QAction* add = frame->findChild<QAction*>(QStringLiteral("1002"));
    return add && add->isEnabled();
}

void CMainFrame::DrawingListHostOfFrame::OnAddDrawing()
{
    if (QAction* add = frame->findChild<QAction*>(QStringLiteral("1002")))
        add->trigger();
}

bool CMainFrame::DrawingListHostOfFrame::IsLayoutViewActive() const
{
    const CChildFrame* child = frame->ActiveChildFrame();
    return child && child->View()->currentIndex() == 0 && !child->View()->Preview();
}

void CMainFrame::CreateDrawingListCommands()
{
    m_drawingListHost.frame = this;
    m_drawingList->SetHost(&m_drawingListHost);
    m_searchCommand = new QAction(QStringLiteral("查找图纸"), this);
    m_searchCommand->setObjectName(QStringLiteral("32963"));
    m_searchCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(m_searchCommand);
    connect(m_searchCommand, &QAction::triggered, this, [this] { OnSearchDrawing(); });
    m_drawingList->SetMarksChanged([this] { OnSearchDrawingMenu(); });
    OnSearchDrawingMenu();
}

void CMainFrame::OnUpdateDrawingViewTree(CVantrelDoc* document, int force)
{
    // A task still being made or already closed never enters the list.
    if (document && std::none_of(m_tasks.begin(), m_tasks.end(), [&](const auto& t) { return t.get() == document; }))
        return;
    m_drawingList->FillDrawingTree(document, force);
}

void CMainFrame::OnSearchDrawing()
{
    if (ActiveTask())
        m_drawingList->Commands().ZoomToFirstLaidOut(m_drawingList->GetCheckedDrawings());
}

bool CMainFrame::OnSearchDrawingMenu()
{
    const bool enable = ActiveTask() && !m_drawingList->GetCheckedDrawings().isEmpty();
    m_searchCommand->setEnabled(enable);
    return enable;
}
