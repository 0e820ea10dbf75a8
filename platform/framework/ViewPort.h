#pragma once
// A view port: one drawing frame inside a drawing file, in the file's own coordinates (drawing units, y
// upwards). It knows the paper form and scale the frame was recognised as, paints its part of the drawing,
// lists the texts inside it for information extraction and keeps the tables extracted from it. The format
// readers derive from it; the base paints nothing and holds no texts.
#include "platform/framework/InforObject.h"
#include "platform/framework/InforTable.h"
#include "platform/framework/QMGeometry.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;
class QTransform;
class CViewContex;

// Colour modes of output: as the print and PDF settings number them.
enum DrawColourMode : int { kColourBlackWhite = 0, kColourFull = 1, kColourGrey = 2 };

struct CPaintOptions {
    double precision = 17;       // device dots per millimetre; lines are never thinner than one dot
    double lineWidthFactor = 1;  // multiplies every line width
    int colourMode = kColourFull;
    int option = 0;
    CViewContex* context = nullptr;  // polled for cancelling between entities
};

// A text of the drawing as information extraction sees it: its characters and its insertion point.
struct CDrawingText {
    QString text;
    QPointF position;  // drawing units
};

class CViewPort : public CInforObject {
    HL_DECLARE_DYNAMIC(CViewPort)
public:
    void Fields(FieldVisitor& v) override;

    // Paper size of the frame (millimetres for unit 1, inches for 0), landscape or portrait as drawn.
    QMSize GetRecomendDrawingWindowSize(int unit) const;
    // Drawing units per millimetre of paper (the scale's drawing units over its paper units).
    double DrawingUnitsPerMm() const;
    // A point of the drawing in the frame's own axes (as its block was drawn before the reference turned
    // and mirrored it), in drawing units; the drawing's axes for an upright frame.
    QPointF ToFrameAxes(const QPointF& drawingPoint) const;
    QString GetScaleText() const;

    // Draws the frame's contents; `toDevice` maps drawing units to device coordinates.
    virtual void Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const;
    // The texts whose insertion points lie inside the frame.
    virtual QList<CDrawingText> Texts() const;
    // Whether the layout may turn windows of this view port; a plug-in's settings may forbid it.
    virtual bool CanRotate() const { return true; }

    // What output paints and writes of the drawing file `path` is let go once the information has been read
    // from it: the texts stay, and with `keepScreen` what the screen paints. Output then paints the same view
    // port of the file read again (COutputContex::ReadAgain).
    void ReleaseDrawing(const QString& path, bool keepScreen);
    // Kept whole in place of a release: `hold` is the drawing's share of the budget of drawings kept whole.
    void KeepWhole(std::shared_ptr<const void> hold) { m_wholeHold = std::move(hold); }
    // Whether it still holds what output paints; false once released.
    virtual bool HoldsDrawing() const { return true; }
    // The drawing file to read again for output; empty while the view port holds its drawing.
    const QString& ReadAgainPath() const { return m_strReadAgainPath; }
    // Whether `other` is this view port of its file read again: the same label and frames.
    bool SameFrame(const CViewPort& other) const;

    const CInforTable* GetInforTableFromName(const QString& name) const;
    const QList<CInforTable>& GetInforTables() const { return m_tables; }
    void SetInforTables(QList<CInforTable> tables) { m_tables = std::move(tables); }
    void ClearInforTables() { m_tables.clear(); }

    QMRect m_frame;       // outer border, drawing units (top is the larger y)
    QMRect m_innerFrame;  // the frame tables dock to; equal to m_frame when the drawing has no inner frame
    QString m_strFormName;            // "A3", "A3x3" (lengthened), or "WxH" for a size outside the form list
    double m_dPaperUnits = 1;         // the scale pair: paper units to drawing units
    double m_dDrawingUnits = 1;
    QMSize m_paperSize;               // millimetres, as drawn
    QString m_strLabel;
    // How the frame's block reference turned it: its own axes are the drawing's after a mirror that negates x
    // (m_nFrameMirrored 1) and a turn counter-clockwise by m_nFrameRotation degrees (0, 90, 180 or 270).
    int m_nFrameRotation = 0;
    int m_nFrameMirrored = 0;

protected:
    // The reader's part of ReleaseDrawing; the base holds nothing to let go.
    virtual void LetGoDrawing(bool /*keepScreen*/) {}

private:
    QList<CInforTable> m_tables;
    QString m_strReadAgainPath;
    std::shared_ptr<const void> m_wholeHold;
};
