#pragma once
// The frame's edit keys: Ctrl+Insert copy (57634), Shift+Delete cut (57635), Shift+Insert paste (57637) and
// Alt+Backspace undo (57643) act on the focused editable text (line edits, text, spin and editable combo
// boxes); elsewhere (the output list) they are taken and do nothing. Qt's X11 key scheme lacks Alt+Backspace,
// so the bindings are the frame's own.
class QWidget;

// Adds the four commands to the window.
void AddEditKeys(QWidget& window);
