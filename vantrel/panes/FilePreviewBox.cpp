/*
 * Draws a sunken frame inside a group box and lets a CFilePreview paint the chosen file in it.
 * Preview stores the previewer and requests a repaint; paintEvent then calls it on each paint, so
 * it must stay valid until replaced or cleared with null.
 */
#include "vantrel/panes/FilePreviewBox.h"

#include <QPainter>
#include <QStyle>

CFilePreviewBox::CFilePreviewBox(int id, QWidget* parent) : QGroupBox(QStringLiteral("预览"), parent)
{
    setObjectName(QString::number(id));
    setMinimumSize(160, 160);
}

void CFilePreviewBox::Preview(CFilePreview* previewer, const QString& path)
{
    m_previewer = previewer;
    if (previewer) {
        previewer->SetPreviewFile(path);
        m_path = path;
    }
    update(PreviewRect());
}

// Leaves 25 pixels above for the title and 10 on the other sides: at the minimum 160 by 160 the
// frame is 140 by 125.
QRect CFilePreviewBox::PreviewRect() const { return rect().adjusted(10, 25, -10, -10); }

void CFilePreviewBox::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    QPainter painter(this);
    const QRect frame = PreviewRect();
    if (frame.width() < 3 || frame.height() < 3)
        return;
    // Shadow on the top and left, highlight on the bottom and right: sunk into the box.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    if (m_previewer)
        m_previewer->DrawPreview(&painter, inside.x(), inside.y(), inside.width(), inside.height());
}
