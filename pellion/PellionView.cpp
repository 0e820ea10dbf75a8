#include "pellion/PellionView.h"

#include "pellion/PellionCtrl.h"
#include "pellion/PellionModule.h"
#include "platform/canvas/DeviceContext.h"

#include <QPainter>

namespace pellion {

CPellionView::CPellionView(CPellionCtrl& control, QWidget* parent)
    : QWidget(parent), m_control(control), m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this))
{
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        bar->setRange(0, 100);
        bar->hide();
    }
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

void CPellionView::SetScrollPosition(Qt::Orientation axis, int position)
{
    Bar(axis)->setValue(position);
}

void CPellionView::resizeEvent(QResizeEvent*)
{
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
    if (m_bStale || m_picture.size() != size())
        RenderPicture();
    QPainter(this).drawImage(0, 0, m_picture);
}

void CPellionView::RenderPicture()
{
    m_bStale = false;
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
        m_control.SetClientRect(QRectF(area).adjusted(4, 4, -4, -4));
        if (!raster)
            docs.m_baseDoc.m_crBackground = CPellionApp::m_crCurrentBackground = background;
        if (docs.m_bFitOnNextPaint) {
            docs.m_bFitOnNextPaint = false;
            m_control.SetZoomFull();
        }
        QPainter painter(&picture);
        canvas::DeviceContext dc(painter);
        if (raster)
            docs.m_imageDoc.Draw(dc);
        else
            docs.m_baseDoc.OnDraw(dc);
    }
    m_picture = picture;
}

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
