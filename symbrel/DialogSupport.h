#pragma once
// Pieces shared by the symbol dialogs: pictures by resource name or number, the frame stretch, the
// refresh after a choice, the cursor placed on a control, and the arc of the welding preview.
#include "symbrel/SymbrelExport.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <cstdint>

class QBoxLayout;
class QDialog;
class QWidget;
namespace canvas {
class DeviceContext;
}

namespace symbrel {

// The picture of a resource name ("TOL3Up", "XING1DOWN", "Weld2Focus", "OTHER1X", "WeldExt1Up") or number
// (130, 430..455); a null pixmap for a name the library has no picture of.
SYMBREL_EXPORT QPixmap LoadBitmapByName(const QString& name);
SYMBREL_EXPORT QPixmap LoadBitmapById(int id);

// Moves the frame static over the dialog's client area less 4 pixels on each side and `bottom` pixels
// at the bottom.
SYMBREL_EXPORT void StretchDialogFrame(QDialog& dialog, QWidget& frame, int bottom);

// The OK (id 1, the default, accepting) and Cancel (id 2, rejecting) buttons, right-aligned, as the last
// row of the layout.
SYMBREL_EXPORT void AddOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& ok, const QString& cancel);

// Disables and enables the window again, so its default button and focus are drawn anew.
SYMBREL_EXPORT void RefreshDialogWindow(QWidget* window);

// The mouse cursor to the control's top-left corner plus (10, 5); nothing when the dialog has no such id.
SYMBREL_EXPORT void PlaceCursorOnControl(QWidget& dialog, int id);

// A circular arc counter-clockwise from `start` to `end` degrees with the context's pen; the end points
// are set in `colour`. Equal angles give a full circle.
SYMBREL_EXPORT void DrawPreviewArc(canvas::DeviceContext* dc, float cx, float cy, float r, float start, float end,
                                   uint32_t colour);

// A welding glyph's records drawn with the context's pen: `scale` pixels per glyph unit from `origin` on
// the reference line; orientation 0 as stored (y upwards), 1 mirrored about the line, 2 mirrored in x too.
struct WeldStroke;
SYMBREL_EXPORT void DrawWeldGlyph(canvas::DeviceContext* dc, const QList<WeldStroke>& strokes, QPointF origin,
                                  double scale, int orientation, uint32_t colour);

}  // namespace symbrel
