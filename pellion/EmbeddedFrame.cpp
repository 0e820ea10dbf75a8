#include "pellion/EmbeddedFrame.h"

#include "pellion/PellionCtrl.h"

#include <QPainter>
#include <QVBoxLayout>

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

void CPellionView::paintEvent(QPaintEvent*)
{
    const osd::COLORREF c = m_control.Documents().EffectiveBackground();
    QPainter(this).fillRect(rect(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
}

QWidget* CEmbeddedFrame::CreateFrameWindow(CPellionCtrl& control)
{
    auto* window = new QWidget(&control);
    window->setObjectName(QStringLiteral("EmbeddedFrame"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pView = new CPellionView(control, window);
    layout->addWidget(m_pView);
    return window;
}

}  // namespace pellion
