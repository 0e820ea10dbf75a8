#pragma once
// Reads one table configuration out of a view port's texts, in the frame's own axes (a frame its block
// reference turned or mirrored is read as its block was drawn). The table's base point is the inner frame's
// corner named by the dock code, moved by the configuration's offsets; field rectangles, header and row
// heights are paper millimetres from that point (x to the right, y upwards; a vertical table is turned a
// quarter counter-clockwise). A field's value is the text whose insertion point lies in its rectangle
// (several texts are joined top to bottom, left to right, by a blank).
#include "platform/framework/InforTable.h"
#include "platform/framework/ViewPort.h"

class CInforExtractor {
public:
    CInforExtractor(const CViewPort& viewPort, QList<CDrawingText> texts);

    CInforTable Extract(const CInforTableConfig& config) const;

private:
    struct Placement {
        QPointF base;      // drawing units, in the frame's own axes
        double unitsPerMm;
        bool vertical;
    };
    Placement placementOf(const CInforTableConfig& config) const;
    // A text position in table millimetres.
    QPointF toTable(const Placement& at, const QPointF& drawingPoint) const;
    QString valueIn(const QList<QPointF>& tablePositions, double left, double bottom, double right,
                    double top) const;
    void readAttributeTable(const QList<QPointF>& positions, CInforTable& table) const;
    void readColumnTable(const CInforTableConfig& config, const QList<QPointF>& positions, CInforTable& table) const;

    const CViewPort& m_viewPort;
    QList<CDrawingText> m_texts;
};
