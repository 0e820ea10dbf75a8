#include "vantrel/app/VantrelView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/core/VantrelDoc.h"

#include <QCloseEvent>

CVantrelView::CVantrelView(QWidget* parent) : QTabWidget(parent)
{
    auto* layout = new QWidget(this);
    layout->setObjectName(QStringLiteral("102"));
    addTab(layout, CResourceString(40730, "图纸打印/PLT输出"));
    addTab(new QWidget(this), CResourceString(40902, "浏览"));
}

CChildFrame::CChildFrame(CVantrelDoc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document), m_view(new CVantrelView(this))
{
    setWidget(m_view);
    setWindowTitle(document.GetTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);  // the main frame closes its tasks
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
