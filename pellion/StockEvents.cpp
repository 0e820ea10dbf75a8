#include "pellion/StockEvents.h"

#include "pellion/PellionCtrl.h"

#include <QMouseEvent>

namespace pellion {

short StockShiftState(Qt::KeyboardModifiers m)
{
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

void CStockEvents::Relay(CPellionCtrl& control, QWidget& view, const QMouseEvent& event)
{
    const short shift = StockShiftState(event.modifiers());
    const QPoint p = event.position().toPoint();
    const bool left = event.button() == Qt::LeftButton;
    switch (event.type()) {
    case QEvent::MouseMove:
        emit control.MouseMove(m_nButtonState, shift, p.x(), p.y());
        break;
    case QEvent::MouseButtonPress:
        if (!left)
            break;
        view.setFocus(Qt::MouseFocusReason);
        m_nButtonState |= LeftButton;
        emit control.MouseDown(LeftButton, shift, p.x(), p.y());
        m_nDblClickState &= ~LeftButton;
        break;
    case QEvent::MouseButtonRelease:
        if (!left || !m_nButtonState)
            break;
        m_nButtonState &= ~LeftButton;
        emit control.MouseUp(LeftButton, shift, p.x(), p.y());
        m_nDblClickState &= ~LeftButton;
        break;
    case QEvent::MouseButtonDblClick:
        if (!left)
            break;
        m_nButtonState |= LeftButton;
        emit control.DblClick();
        m_nDblClickState |= LeftButton;
        break;
    default:
        break;
    }
}

}  // namespace pellion
