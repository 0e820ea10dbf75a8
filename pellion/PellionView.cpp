/*
 * Shows the open document and turns mouse and scroll bar input into panning, zooming and markup
 * actions on the control. RenderPicture() draws the page into m_picture, and paintEvent() copies
 * that picture to the screen with the markup overlay and the zoom band on top. Repaint() forces a
 * new rendering, while a plain update() reuses the picture unless the size changed. A press sets
 * m_bButtonDown and the start positions that later moves and the release depend on, unless the
 * markup tool takes it over.
 */
#include "pellion/PellionView.h"

#include "pellion/PellionCtrl.h"
#include "pellion/PellionModule.h"
#include "pellion/Trace.h"
#include "platform/canvas/DeviceContext.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

namespace pellion {

namespace {

constexpr osd::COLORREF ClickRectColour = 0x0000FF;  // red

// Qt stacks override cursors, so each set needs exactly one restore. Copying is forbidden because
// a copy would restore a second time.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CPellionView::CPellionView(CPellionCtrl& control, QWidget* parent)
    : QWidget(parent), m_control(control), m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this))
{
    // Without tracking, moves arrive only while a button is held, and neither the cursor nor the
    // markup tool could follow a free mouse.
    setMouseTracking(true);
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        bar->setRange(0, 100);
        bar->hide();
        bar->setCursor(Qt::ArrowCursor);
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar](int action) { OnScrollAction(bar->orientation(), action); });
    }
}

// Qt sends actionTriggered after moving the slider position but before changing the value. So
// value() is still the old position and sliderPosition() the requested one, and both go to
// ScrollTo().
void CPellionView::OnScrollAction(Qt::Orientation axis, int action)
{
    QScrollBar* bar = Bar(axis);
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = PageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = PageUp; break;
    case QAbstractSlider::SliderMove: code = ThumbTrack; break;
    default: break;
    }
    const int next = ScrollTo(bar->value(), code, 10, bar->maximum(), bar->sliderPosition());
    if (next < 0) {
        // A negative result means no scrolling. The slider goes back to the old value, because Qt
        // would otherwise apply the requested position once this handler returns.
        bar->setSliderPosition(bar->value());
        return;
    }
    bar->setSliderPosition(next);
    bar->setValue(next);
    m_control.ScrollOriginTo(axis, next);
}

void CPellionView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();  // right and middle buttons are the control's
    event->accept();
    CControlDocuments& docs = m_control.Documents();
    if (docs.m_bFileOpened) {
        m_press = event->position().toPoint();
        m_bButtonDown = true;
        if (m_control.RectMode() == 1) {
            // A rectangle zoom starts: no repaint and no stock event until the release.
            m_band = QRect(m_press, QSize());
            setCursor(Qt::CrossCursor);
            return;
        }
        const QPointF page = m_control.ClientToPage(event->position());
        m_control.RecordClickPoint(page);
        // With m_bButtonDown off again, following moves can reach the tool's OnMouseMove() and the
        // release its OnLButtonUp().
        if (m_control.Tool().OnViewPress(page, m_press)) {
            // The markup tool owns the press: it selects, drags or creates, and nothing pans.
            m_bButtonDown = false;
            Repaint();
            return m_control.RelayViewMouse(*this, event);
        }
        m_control.ClearClickRect();
        // Panning is measured from this origin and m_press, so both stay fixed until the next
        // press.
        m_panOrigin = docs.m_cActiveDoc == 'y' ? docs.m_imageDoc.Origin()
                                               : QPointF(docs.m_baseDoc.m_fOriginX, docs.m_baseDoc.m_fOriginY);
        setCursor(PanningCursor);
        Repaint();
    }
    m_control.RelayViewMouse(*this, event);
}

void CPellionView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    CControlDocuments& docs = m_control.Documents();
    CPostilTool& tool = m_control.Tool();
    if (docs.m_bFileOpened && !m_bButtonDown && m_control.RectMode() != 1 && tool.WantsMoves())
        tool.OnMouseMove(m_control.ClientToPage(event->position()), event->position().toPoint());
    if (!m_bButtonDown)
        UpdateCursor(event->position());
    else if (docs.m_bFileOpened) {
        const QPoint p = event->position().toPoint();
        if (m_control.RectMode() == 1) {
            // The band is drawn over the picture on each paint, never left half-drawn on the screen.
            m_band = QRect(m_press, p).normalized();
            // The page has not changed, so update() is enough and the drag avoids a new rendering.
            update();
        } else {
            // Uses the whole distance since the press, so repeated moves add up no errors. Origin
            // (100, 50), press at (10, 10) and mouse at (30, 5) give (120, 45).
            const QPointF origin = m_panOrigin + QPointF(p - m_press);
            if (docs.m_cActiveDoc == 'y') {
                docs.m_imageDoc.Origin() = origin;
            } else {
                docs.m_baseDoc.m_fOriginX = float(origin.x());
                docs.m_baseDoc.m_fOriginY = float(origin.y());
            }
            m_control.WriteScrollBarsFromOrigin();
            Repaint();
        }
    }
    m_control.RelayViewMouse(*this, event);
}

void CPellionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    event->accept();
    Trace("CPellionView::OnLButtonUp Begin.\n");
    if (m_bButtonDown) {
        m_bButtonDown = false;
        if (m_control.RectMode() == 1) {
            // The band is copied and cleared before zooming, so later paints no longer show it.
            const QRect band = m_band;
            m_band = QRect();
            if (m_control.ZoomToRect(band))
                QCursor::setPos(mapToGlobal(m_control.ClientRect().center().toPoint()));
            update();
        } else {
            setCursor(Qt::ArrowCursor);
            Repaint();
        }
    } else if (m_control.Documents().m_bFileOpened && m_control.Tool().HasSelectedOpinion()) {
        m_control.Tool().OnLButtonUp(m_control.ClientToPage(event->position()));
    }
    m_control.RelayViewMouse(*this, event);
}

// Qt sends this event in place of the second press, so m_bButtonDown stays off and no pan starts.
void CPellionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    event->accept();
    CControlDocuments& docs = m_control.Documents();
    // Cleared first, so a double click that finds no dimension, or a raster image, does not keep
    // the previous text.
    m_control.SetSelectedDimString(QString());
    if (docs.m_bFileOpened && docs.m_cActiveDoc != 'y' &&
        (docs.m_nDocKind == osd::KindProcess || docs.m_nDocKind == osd::KindDrawing)) {
        COvBaseDoc& doc = docs.m_baseDoc;
        const osd::COsdPage& page = doc.GetPage(doc.m_nCurrentPage);
        const double z = docs.m_fZoom;
        const QPointF c = event->position();
        const double height = osd::rnd(std::fabs(page.m_fMaxY - page.m_fMinY));
        // Undoes origin and zoom, then adds the page's lower limit. With origin 10, zoom 2 and
        // m_fMinX 5, x = 110 gives 100 / 2 + 5 = 55. Page y grows upwards, so the next line
        // subtracts from the height. FindTextAt() takes no arguments, so both fields must be set
        // before it.
        doc.m_fClickX = float(std::trunc((c.x() - doc.m_fOriginX) / z + page.m_fMinX));
        doc.m_fClickY = float(std::trunc(height - (c.y() - doc.m_fOriginY) / z + page.m_fMinY));
        m_control.SetSelectedDimString(doc.DimensionText(doc.FindTextAt()));
    }
    m_control.RelayViewMouse(*this, event);
}

void CPellionView::wheelEvent(QWheelEvent* event)
{
    m_control.WheelZoom(WheelSteps(event->angleDelta().y()));
    event->accept();
}

void CPellionView::SetScrollBarsVisible(bool visible)
{
    m_horizontal->setVisible(visible);
    m_vertical->setVisible(visible);
}

int CPellionView::ScrollPosition(Qt::Orientation axis) const
{
    return Bar(axis)->value();
}

// setValue() does not emit actionTriggered, so setting a position from code does not run
// OnScrollAction().
void CPellionView::SetScrollPosition(Qt::Orientation axis, int position)
{
    Bar(axis)->setValue(position);
}

void CPellionView::resizeEvent(QResizeEvent*)
{
    // Size hints also work while the bars are hidden. Each bar stops short of the other, which
    // leaves the lower right corner free.
    const int h = m_horizontal->sizeHint().height(), w = m_vertical->sizeHint().width();
    m_horizontal->setGeometry(0, height() - h, width() - w, h);
    m_vertical->setGeometry(width() - w, 0, w, height() - h);
}

void CPellionView::Repaint()
{
    m_bStale = true;
    update();
}

void CPellionView::paintEvent(QPaintEvent*)
{
    // The size test covers the first paint, when there is no picture yet, and every resize.
    if (m_bStale || m_picture.size() != size())
        RenderPicture();
    QPainter painter(this);
    // What the markup tool shows over the page goes on a copy, so the picture itself stays clean.
    QImage shown = m_picture;
    {
        QPainter over(&shown);
        m_control.Tool().DrawOverlay(over);
    }
    painter.drawImage(0, 0, shown);
    if (!m_band.isNull()) {
        painter.setPen(QPen(QColor(0, 255, 255), 1));
        painter.drawRect(m_band);
    }
}

void CPellionView::RenderPicture()
{
    // Reset before drawing, so a Repaint() called during the rendering still marks the picture
    // stale for the next paint.
    m_bStale = false;
    // A long draw shows the wait cursor, except during a drag and while the mouse is over a toolbar.
    std::optional<WaitCursor> wait;
    if (!m_bButtonDown && m_control.CursorLocation() != CPellionCtrl::CursorOverToolbar)
        wait.emplace();
    CControlDocuments& docs = m_control.Documents();
    const bool raster = docs.m_cActiveDoc == 'y';
    const osd::COLORREF background = raster ? docs.m_imageDoc.m_crBackground : docs.EffectiveBackground();
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(canvas::toQColor(background));
    // The client area leaves out the scroll bars, as a window's own bars would.
    QRect area = rect();
    if (m_vertical->isVisible())
        area.setWidth(width() - m_vertical->width());
    if (m_horizontal->isVisible())
        area.setHeight(height() - m_horizontal->height());
    if (m_control.IsWindowCreated() && docs.m_bFileOpened && !area.isEmpty()) {
        // The control gets the area with a 4 pixel margin before any fitting or drawing below. An
        // 800 x 600 view with two 16 pixel bars has an area of 784 x 584 and a client rectangle of
        // 776 x 576.
        m_control.SetClientRect(QRectF(area).adjusted(4, 4, -4, -4));
        if (!raster)
            docs.m_baseDoc.m_crBackground = CPellionApp::m_crCurrentBackground = background;
        if (docs.m_bFitOnNextPaint) {
            // Cleared so that the fit happens once and later paints keep the user's zoom.
            docs.m_bFitOnNextPaint = false;
            m_control.SetZoomFull();
        }
        // This painter ends with the block, before the picture is stored in m_picture.
        QPainter painter(&picture);
        canvas::DeviceContext dc(painter);
        if (raster) {
            docs.m_imageDoc.Draw(dc);
        } else {
            COvBaseDoc& doc = docs.m_baseDoc;
            doc.OnDraw(dc);
            if (m_control.ClickRectSet())
                doc.DrawFrameRect(dc, doc.m_fRectBegin[0], doc.m_fRectBegin[1], doc.m_fRectEnd[0], doc.m_fRectEnd[1],
                                  ClickRectColour);
        }
    }
    m_picture = picture;
    docs.m_baseDoc.SetModifiedFlag(false);
}

// Draws straight into the stored picture, so the result stays until the next rendering. It ends
// with update() because Repaint() would render the page again and wipe the drawing out. Before the
// first paint there is no picture and nothing is drawn.
void CPellionView::DrawOverPicture(const std::function<void(QPainter&)>& draw)
{
    if (m_picture.isNull())
        return;
    {
        QPainter painter(&m_picture);
        draw(painter);
    }
    update();
}

}  // namespace pellion
