#include "vantrel/app/VantrelView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/core/VantrelDoc.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QVBoxLayout>

CVantrelView::CVantrelView(QWidget* parent) : QTabWidget(parent)
{
    auto* layout = new QWidget(this);
    layout->setObjectName(QStringLiteral("102"));
    addTab(layout, CResourceString(40730, "图纸打印/PLT输出"));
    addTab(new QWidget(this), CResourceString(40902, "浏览"));
}

void CVantrelView::ShowPreview(QWidget* preview)
{
    QWidget* page = widget(0);
    if (!page->layout()) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (m_preview)
        m_preview->deleteLater();  // it may be the sender of the close command
    m_preview = preview;
    if (preview) {
        setCurrentIndex(0);
        page->layout()->addWidget(preview);
    }
    tabBar()->setVisible(!preview);
    updateGeometry();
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
