#pragma once
// The control's stock mouse events as the view raises them for its left-button messages: the button
// state is kept across messages, a release without a press raises nothing, and the view raises no Click.
#include "pellion/PellionExport.h"

#include <Qt>

class QMouseEvent;
class QWidget;

namespace pellion {

class CPellionCtrl;

// Shift 1, Ctrl 2, Alt 4, combined, as the stock events carry them.
PELLION_EXPORT short StockShiftState(Qt::KeyboardModifiers modifiers);
// The virtual-key code the stock key events carry for a Qt key (letters and digits their upper-case
// character, PgDn 34, Esc 27, F1 112, keypad digits 96 to 105, the US layout's punctuation keys); 0 for a
// key without one.
PELLION_EXPORT short VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers);

class PELLION_EXPORT CStockEvents {
public:
    enum { LeftButton = 1 };
    // Relays one left-button message or mouse move of `view`; other messages are ignored.
    void Relay(CPellionCtrl& control, QWidget& view, const QMouseEvent& event);
    short ButtonState() const { return m_nButtonState; }

private:
    short m_nButtonState = 0;
    short m_nDblClickState = 0;
};

}  // namespace pellion
