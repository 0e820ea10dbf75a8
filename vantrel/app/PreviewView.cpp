#include "vantrel/app/PreviewView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/print/PrintRun.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kDeskMargin = 12;  // pixels between the desk's border and the page

QAction* AddCommand(QToolBar* bar, int id, const char* text)
{
    QAction* action = bar->addAction(CResourceString(id, text));
    action->setObjectName(QString::number(id));
    return action;
}

}  // namespace

class QMPreviewView::PageDesk : public QWidget {
public:
    explicit PageDesk(QMPreviewView& view) : QWidget(&view), m_view(view) { setMinimumSize(120, 120); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const QRectF target = m_view.PageRect();
        if (target.isEmpty())
            return;
        const CPreviewPage& page = m_view.m_pages[size_t(m_view.m_current)];
        painter.fillRect(target.translated(3, 3), Qt::black);  // the page's shadow
        painter.fillRect(target, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(target);
        painter.translate(target.topLeft());
        painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
        painter.drawPicture(page.origin, page.picture);
    }

private:
    QMPreviewView& m_view;
};

QMPreviewView::QMPreviewView(const std::vector<CPreviewPage>& pages, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_pages(pages)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("16658"));
    m_previous = AddCommand(bar, 58114, "上一页(&V)");
    m_next = AddCommand(bar, 58113, "下一页(&N)");
    m_pageText = new QLabel(this);
    bar->addWidget(m_pageText);
    QAction* closeCommand = AddCommand(bar, 58112, "关闭(&C)");
    m_desk = new PageDesk(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_desk, 1);
    connect(m_previous, &QAction::triggered, this, [this] { SetPage(m_current - 1); });
    connect(m_next, &QAction::triggered, this, [this] { SetPage(m_current + 1); });
    connect(closeCommand, &QAction::triggered, this, [close = std::move(close)] {
        if (close)
            close();
    });
    SetPage(0);
}

void QMPreviewView::SetPage(int index)
{
    m_current = m_pages.empty() ? -1 : std::clamp(index, 0, PageCount() - 1);
    UpdateCommands();
    m_desk->update();
}

void QMPreviewView::UpdateCommands()
{
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < PageCount());
    m_pageText->setText(m_current < 0 ? QString() : PageOfPagesText(m_current + 1, PageCount()));
}

QRectF QMPreviewView::PageRect() const
{
    if (m_current < 0)
        return {};
    const QSizeF page = m_pages[size_t(m_current)].size;
    const QSizeF room = QSizeF(m_desk->size()) - QSizeF(2 * kDeskMargin, 2 * kDeskMargin);
    if (page.isEmpty() || room.isEmpty())
        return {};
    // The whole page, its shape kept, centred.
    const QSizeF fitted = page.scaled(room, Qt::KeepAspectRatio);
    return {QPointF((m_desk->width() - fitted.width()) / 2, (m_desk->height() - fitted.height()) / 2), fitted};
}
