/*
 * Shows prepared print pages as pictures on a grey desk inside a scroll area and lets the user
 * page and zoom through them. Toolbar commands and clicks change the current page, the choice of
 * two pages or the zoom; each change then refreshes the commands and lays the desk out again. No
 * page rectangle is stored: painting, hit testing and zooming work it out anew from the desk's
 * size and one common scale, so they agree on where a page lies.
 */
#include "vantrel/app/PreviewView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/print/PrintRun.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kDeskMargin = 12;  // pixels between the desk's border and the pages
constexpr int kPageGap = 12;     // pixels between two pages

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
        for (int slot = 0; slot < m_view.ShownPages(); ++slot) {
            const QRectF target = m_view.PageRect(slot);
            // Empty when the window leaves no room; skipping also keeps a page without width or
            // height from causing a division by zero below.
            if (target.isEmpty())
                continue;
            const CPreviewPage& page = m_view.m_pages[size_t(m_view.m_current + slot)];
            painter.save();
            painter.fillRect(target.translated(3, 3), Qt::black);  // the page's shadow
            painter.fillRect(target, Qt::white);
            painter.setRenderHint(QPainter::Antialiasing);
            // Set while the painter still counts in desk pixels; after the translate and scale
            // below the same rectangle would land elsewhere.
            painter.setClipRect(target);
            painter.translate(target.topLeft());
            painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
            painter.drawPicture(page.origin, page.picture);
            painter.restore();
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || m_view.Zoom() >= kMostZoom)
            return;
        // A click on the margin or in the gap between two pages hits no page and does nothing.
        for (int slot = 0; slot < m_view.ShownPages(); ++slot)
            if (m_view.PageRect(slot).contains(event->position())) {
                m_view.ZoomInAt(event->position());
                return;
            }
    }

private:
    QMPreviewView& m_view;
};

QMPreviewView::QMPreviewView(std::vector<CPreviewPage> pages, std::function<void()> close, std::function<void()> print,
                             QWidget* parent)
    : QWidget(parent), m_pages(std::move(pages))
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("16658"));
    QAction* printCommand = AddCommand(bar, 58116, "打印(&P)...");
    m_next = AddCommand(bar, 58113, "下一页(&N)");
    m_previous = AddCommand(bar, 58114, "上一页(&V)");
    m_pagesCommand = AddCommand(bar, 58115, "两页(&T)");
    m_zoomIn = AddCommand(bar, 58117, "放大(&I)");
    m_zoomOut = AddCommand(bar, 58118, "缩小(&O)");
    m_pageText = new QLabel(this);
    bar->addWidget(m_pageText);
    QAction* closeCommand = AddCommand(bar, 58112, "关闭(&C)");
    m_desk = new PageDesk(*this);
    m_scroller = new QScrollArea(this);
    m_scroller->setWidget(m_desk);
    m_scroller->setWidgetResizable(true);
    m_scroller->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroller, 1);
    connect(m_previous, &QAction::triggered, this, [this] { SetPage(m_current - 1); });
    connect(m_next, &QAction::triggered, this, [this] { SetPage(m_current + 1); });
    connect(m_pagesCommand, &QAction::triggered, this, [this] { SetTwoPages(!m_twoPages); });
    connect(m_zoomIn, &QAction::triggered, this, &QMPreviewView::ZoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &QMPreviewView::ZoomOut);
    connect(printCommand, &QAction::triggered, this, [print = std::move(print)] {
        if (print)
            print();
    });
    connect(closeCommand, &QAction::triggered, this, [close = std::move(close)] {
        if (close)
            close();
    });
    // Comes last because it uses the commands, label, desk and scroller made above. The current
    // page goes from -1 to 0, or stays -1 without pages.
    SetPage(0);
}

void QMPreviewView::SetPage(int index)
{
    // With five pages, 7 becomes 4 and -1 becomes 0. The empty case is split off because clamp
    // must not get an upper bound below its lower one.
    m_current = m_pages.empty() ? -1 : std::clamp(index, 0, PageCount() - 1);
    UpdateCommands();
    Relayout();
}

int QMPreviewView::ShownPages() const
{
    if (m_current < 0 || m_current >= PageCount())
        return 0;
    // The last page is shown alone, but the choice of two pages is kept for when the user goes
    // back.
    return m_twoPages && m_current + 1 < PageCount() ? 2 : 1;
}

void QMPreviewView::SetTwoPages(bool two)
{
    m_twoPages = two && PageCount() > 1;
    UpdateCommands();
    Relayout();
}

QPointF QMPreviewView::WindowMiddle() const
{
    const QPointF scrolled(m_scroller->horizontalScrollBar()->value(), m_scroller->verticalScrollBar()->value());
    return scrolled + QRectF(m_scroller->viewport()->rect()).center();
}

void QMPreviewView::ZoomIn() { ZoomInAt(WindowMiddle()); }

void QMPreviewView::ZoomOut()
{
    if (m_zoom > 1)
        ZoomTo(m_zoom / 2, WindowMiddle());
}

void QMPreviewView::ZoomInAt(const QPointF& at)
{
    // Doubling from 1 gives 2, 4, 8 and 16, so the halving in ZoomOut loses nothing and ends at 1
    // again.
    if (m_zoom < kMostZoom)
        ZoomTo(m_zoom * 2, at);
}

// Both measures are taken before the zoom changes, since the shown rectangle follows the zoom and
// the desk's size. Example: a page 600 pixels high starts at y 12 and is clicked at 462,
// unscrolled, a share of 0.75. At twice the zoom it is 1200 high and still starts at 12, so the
// point moves to 912 and the scroll bar goes to 912 - 462 = 450.
void QMPreviewView::ZoomTo(int zoom, const QPointF& at)
{
    // Where `at` lies within the shown pages, and in the window, before the desk changes.
    const QRectF before = ShownRect();
    QScrollBar* h = m_scroller->horizontalScrollBar();
    QScrollBar* v = m_scroller->verticalScrollBar();
    const QPointF share = before.isEmpty() ? QPointF(0.5, 0.5)
                                           : QPointF((at.x() - before.left()) / before.width(),
                                                     (at.y() - before.top()) / before.height());
    const QPointF inWindow = at - QPointF(h->value(), v->value());
    m_zoom = zoom;
    UpdateCommands();
    Relayout();
    const QRectF after = ShownRect();
    // Only after Relayout has resized the desk, because a scroll bar limits a value to its range.
    // Near a border the point may therefore shift in the window.
    h->setValue(qRound(after.left() + share.x() * after.width() - inWindow.x()));
    v->setValue(qRound(after.top() + share.y() * after.height() - inWindow.y()));
}

void QMPreviewView::UpdateCommands()
{
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < PageCount());
    m_pagesCommand->setEnabled(PageCount() > 1);
    m_pagesCommand->setText(m_twoPages ? CResourceString(58119, "一页(&E)") : CResourceString(58115, "两页(&T)"));
    m_zoomIn->setEnabled(m_current >= 0 && m_zoom < kMostZoom);
    m_zoomOut->setEnabled(m_zoom > 1);
    m_pageText->setText(m_current < 0 ? QString() : PageOfPagesText(m_current + 1, PageCount()));
}

QSizeF QMPreviewView::ShownSize() const
{
    QSizeF size;
    for (int slot = 0; slot < ShownPages(); ++slot) {
        const QSizeF page = m_pages[size_t(m_current + slot)].size;
        size = QSizeF(size.width() + page.width(), std::max(size.height(), page.height()));
    }
    return size;
}

double QMPreviewView::Scale() const
{
    const QSizeF shown = ShownSize();
    // Margins and gap keep their pixel size at any zoom, so they come off before scaling. The
    // viewport is measured as if without scroll bars, so a bar appearing does not change the
    // scale. Example: 824 by 624 leaves 800 by 600 for one page; if that is 2000 by 3000, the
    // height decides with 600 / 3000 = 0.2, and zoom 4 gives 0.8.
    const QSizeF room = QSizeF(m_scroller->maximumViewportSize())
                        - QSizeF(2 * kDeskMargin + (ShownPages() - 1) * kPageGap, 2 * kDeskMargin);
    if (shown.isEmpty() || room.isEmpty())
        return 0;
    // The shown pages whole, their shape kept, then zoomed.
    return std::min(room.width() / shown.width(), room.height() / shown.height()) * m_zoom;
}

QRectF QMPreviewView::PageRect(int slot) const
{
    const double scale = Scale();
    if (slot < 0 || slot >= ShownPages() || scale <= 0)
        return {};
    const QSizeF shown = ShownSize() * scale;
    const double gaps = (ShownPages() - 1) * kPageGap;
    // The pages are centred as a group across the desk, but each on its own in height, so a low
    // page sits halfway up a tall neighbour.
    double x = (m_desk->width() - shown.width() - gaps) / 2;
    for (int before = 0; before < slot; ++before)
        x += m_pages[size_t(m_current + before)].size.width() * scale + kPageGap;
    const QSizeF page = m_pages[size_t(m_current + slot)].size * scale;
    return {QPointF(x, (m_desk->height() - page.height()) / 2), page};
}

QRectF QMPreviewView::ShownRect() const
{
    return ShownPages() ? PageRect(0).united(PageRect(ShownPages() - 1)) : QRectF();
}

void QMPreviewView::Relayout()
{
    // At zoom 1 the scroll area fits the desk to the window. Above that it must let go first, or
    // it would override the size set below.
    m_scroller->setWidgetResizable(m_zoom == 1);
    if (m_zoom > 1) {
        const QSizeF content = ShownSize() * Scale() + QSizeF(2 * kDeskMargin + (ShownPages() - 1) * kPageGap,
                                                             2 * kDeskMargin);
        // At least as large as the window, so the grey fills it and a narrow page stays centred.
        m_desk->resize(content.toSize().expandedTo(m_scroller->maximumViewportSize()));
    }
    m_desk->update();
}
