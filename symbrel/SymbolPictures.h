#pragma once
// The pictures of the symbol dialogs, drawn from the library's own templates: a picture button of a
// family ("TOL", "XING", "Weld", "MC", "OTHER" with the symbol's number and the state "Up", "Down",
// "Focus" or "X") shows the family's symbol on a raised, sunken, focused or greyed face; a numbered
// picture (130, 430..438, 448, 449, 453) shows the symbol it explains.
#include <QPixmap>
#include <QString>

namespace symbrel {

// A null pixmap for a name without a picture, or when the template library is missing.
QPixmap symbolPicture(const QString& name);

}  // namespace symbrel
