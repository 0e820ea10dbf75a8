#include "symbrel/DialogSupport.h"

#include "symbrel/Numeric.h"
#include "symbrel/SymbolPictures.h"

#include "platform/canvas/DeviceContext.h"

#include <QCursor>
#include <QDialog>
#include <QWidget>
#include <cmath>

namespace symbrel {

QPixmap LoadBitmapByName(const QString& name)
{
    return symbolPicture(name);
}

QPixmap LoadBitmapById(int id)
{
    return symbolPicture(QString::number(id & 0xFFFF));
}

void StretchDialogFrame(QDialog& dialog, QWidget& frame, int bottom)
{
    const QRect client = dialog.rect().adjusted(4, 4, -4, -4 - bottom);
    frame.setGeometry(client);
    frame.lower();
    frame.update();
}

void RefreshDialogWindow(QWidget* window)
{
    if (!window)
        return;
    window->setEnabled(false);
    window->setEnabled(true);
}

void PlaceCursorOnControl(QWidget& dialog, int id)
{
    if (QWidget* control = dialog.findChild<QWidget*>(QString::number(id)))
        QCursor::setPos(control->mapToGlobal(QPoint(10, 5)));
}

void DrawPreviewArc(canvas::DeviceContext* dc, float cx, float cy, float r, float start, float end, uint32_t colour)
{
    if (!dc)
        return;
    const QRectF box(QPointF(RoundToInt(cx - r), RoundToInt(cy - r)),
                     QPointF(RoundToInt(cx + r) + 1, RoundToInt(cy + r) + 1));
    double a = NormalizeAngle(start) / 57.29578, b = NormalizeAngle(end) / 57.29578;
    auto point = [&](double angle) {
        return QPointF(RoundToInt(float(cx + r * std::cos(angle))), RoundToInt(float(cy - r * std::sin(angle))));
    };
    const QPointF from = point(a), to = point(b);
    dc->setPixel(from, colour);
    dc->setPixel(to, colour);
    const QPointF zero(RoundToInt(cx + r), RoundToInt(cy));
    if (from == to && from == zero) {
        if (a < M_PI)
            a += 2 * M_PI;
        if (b < M_PI)
            b += 2 * M_PI;
        if (b > a)
            return;
    }
    dc->arc(box, from, to);
}

}  // namespace symbrel
