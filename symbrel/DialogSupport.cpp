/*
 * Helpers for building dialogs and for drawing on a device context; they keep no state between
 * calls. Controls are found by object name, which holds a decimal id: AddOkCancel names its
 * buttons 1 and 2, and PlaceCursorOnControl looks such names up. DrawWeldGlyph turns glyph records
 * into device coordinates and passes circles and arcs on to DrawPreviewArc.
 */
#include "symbrel/DialogSupport.h"

#include "symbrel/Numeric.h"
#include "symbrel/SymbolPictures.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/canvas/DeviceContext.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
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
    // A 200 by 100 dialog with bottom 30 gives a frame of 192 by 62 at (4, 4). The size is read
    // once, so a resized dialog needs another call.
    const QRect client = dialog.rect().adjusted(4, 4, -4, -4 - bottom);
    frame.setGeometry(client);
    frame.lower();
    frame.update();
}

void AddOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& okText, const QString& cancelText)
{
    auto* ok = new QPushButton(okText, &dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, &dialog);
    cancel->setObjectName(QStringLiteral("2"));
    // accept is virtual, so a dialog's own override runs its checks before closing.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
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
    // Both ends can round to the pixel at angle zero. Angles below pi then gain a full turn, so
    // that they compare correctly across zero. With radius 10, 358 to 2 degrees becomes 358 to
    // 362, a sliver the pixels already cover; 2 to 358 becomes 362 to 358 and is drawn as a full
    // circle.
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

void DrawWeldGlyph(canvas::DeviceContext* dc, const QList<WeldStroke>& strokes, QPointF origin, double scale,
                   int orientation, uint32_t colour)
{
    if (!dc)
        return;
    // Device y grows downwards, so the stored form needs the negative y scale. With origin (100,
    // 50) and scale 2, glyph point (3, 4) lands on (106, 42) for orientation 0, (106, 58) for 1
    // and (94, 58) for 2.
    const double sx = orientation == 2 ? -scale : scale, sy = orientation == 0 ? -scale : scale;
    auto at = [&](int32_t x, int32_t y) { return QPointF(origin.x() + sx * x, origin.y() + sy * y); };
    // The arc's angles on the screen (y upwards for the angle): mirroring once turns its direction round.
    auto angle = [&](const int32_t* v, int i) {
        const QPointF c = at(v[0], v[1]), p = at(v[i], v[i + 1]);
        return float(std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 57.29578);
    };
    for (const WeldStroke& s : strokes) {
        const int32_t* v = s.v;
        if (s.kind == 'l') {
            dc->moveTo(at(v[0], v[1]));
            dc->lineTo(at(v[2], v[3]));
        } else if (s.kind == 'c') {
            const QPointF c = at(v[0], v[1]);
            DrawPreviewArc(dc, float(c.x()), float(c.y()), float(v[2] * scale), 0, 360, colour);
        } else {
            const QPointF c = at(v[0], v[1]);
            // Orientation 2 mirrors twice, which is a half turn and keeps the direction, so only
            // orientation 1 exchanges the ends.
            const bool swapped = orientation == 1;
            DrawPreviewArc(dc, float(c.x()), float(c.y()), float(v[2] * scale), angle(v, swapped ? 5 : 3),
                           angle(v, swapped ? 3 : 5), colour);
        }
    }
}

}  // namespace symbrel
