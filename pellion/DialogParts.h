#pragma once
// Pieces every dialog of the control is built from.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace pellion {

// OK and Cancel (or OK alone) under the dialog, OK the default, as the dialog templates place them.
QHBoxLayout* Buttons(QDialog* dialog, const QString& ok, const QString& cancel, int okId = 1);

// A control's id as its object name.
void Name(QObject* w, int id);

}  // namespace pellion
