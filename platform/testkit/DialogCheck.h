#pragma once
// What a person sees wrong in an open dialog at once: a text that shows a lone "&" (a mnemonic nobody
// underlines), a control cut off by the dialog's edge, a tab widget without a page, a list's blank row. Each fault is one line
// naming the dialog and the widget.
#include <QStringList>

class QWidget;

namespace testkit {

// True when `text` holds an "&" that is not doubled ("&&" shows one "&").
bool hasLoneAmpersand(const QString& text);

// The faults of the shown dialog `dialog` as laid out now, each page of its tab widgets shown in turn (the
// last page stays current).
QStringList dialogFaults(QWidget& dialog);

}  // namespace testkit
