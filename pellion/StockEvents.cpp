/*
 * Translates Qt keys, modifiers and mouse events into the numbers the control's stock events
 * carry. Relay needs the view's mouse events in order, since the button state it keeps from press
 * to release decides whether a release is reported and what a move reports. The key lookup keeps
 * no state: it tries the keypad first, then letters and digits, function keys and a fixed table.
 */
#include "pellion/StockEvents.h"

#include "pellion/PellionCtrl.h"

#include <QMouseEvent>
#include <map>

namespace pellion {

namespace {

// Keys whose virtual-key code is not their character.
const std::map<int, short>& NamedKeys()
{
    // Characters that share a key on the US layout share a code, so shifted and unshifted forms
    // are both listed: ';' and ':' give 0xBA.
    static const std::map<int, short> keys = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
        {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11},
        {Qt::Key_Alt, 0x12}, {Qt::Key_Pause, 0x13}, {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
        {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27},
        {Qt::Key_Down, 0x28}, {Qt::Key_Select, 0x29}, {Qt::Key_Printer, 0x2A}, {Qt::Key_Execute, 0x2B},
        {Qt::Key_Print, 0x2C}, {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Help, 0x2F},
        {Qt::Key_Meta, 0x5B}, {Qt::Key_Menu, 0x5D}, {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91},
        {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC}, {Qt::Key_Less, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Underscore, 0xBD},
        {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF}, {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC}, {Qt::Key_BracketRight, 0xDD},
        {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
    };
    return keys;
}

// The keypad's own keys: digits 96 to 105, then * + separator - . /.
short KeypadKey(int key)
{
    // Keypad 5 gives 0x60 + 5 = 101.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return short(0x60 + key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    // 0 sends the caller on to its general rules, so the keypad's Enter still becomes 0x0D.
    default: return 0;
    }
}

}  // namespace

short VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad must be tried first: the letter and digit rule would turn its 5 into the top-row
    // digit, 53 instead of 101.
    if (modifiers & Qt::KeypadModifier)
        if (const short code = KeypadKey(key))
            return code;
    // Qt numbers these keys by their upper-case ASCII character, which is also the virtual-key
    // code.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return short(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return short(0x70 + key - Qt::Key_F1);
    const auto it = NamedKeys().find(key);
    return it == NamedKeys().end() ? 0 : it->second;
}

short StockShiftState(Qt::KeyboardModifiers m)
{
    // Shift and Alt together give 1 + 4 = 5.
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

void CStockEvents::Relay(CPellionCtrl& control, QWidget& view, const QMouseEvent& event)
{
    const short shift = StockShiftState(event.modifiers());
    const QPoint p = event.position().toPoint();
    const bool left = event.button() == Qt::LeftButton;
    switch (event.type()) {
    case QEvent::MouseMove:
        // A Qt move event names no button of its own, so the kept state is sent instead.
        emit control.MouseMove(m_nButtonState, shift, p.x(), p.y());
        break;
    case QEvent::MouseButtonPress:
        if (!left)
            break;
        view.setFocus(Qt::MouseFocusReason);
        // The state changes before the signal goes out, so a handler that asks ButtonState sees
        // the button already down.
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
        // Qt sends this event in place of the second press, so the bit is set here too; otherwise
        // the release that follows would be dropped.
        m_nButtonState |= LeftButton;
        emit control.DblClick();
        m_nDblClickState |= LeftButton;
        break;
    default:
        break;
    }
}

}  // namespace pellion
