/*
 * Holds what view ports of every format share: storing the frames, scale and tables through
 * Fields, converting between paper, drawing units and the frame's own axes, and recognising the
 * same frame in a file read again.
 */
#include "platform/framework/ViewPort.h"

#include "platform/framework/SharedGlobals.h"

HL_IMPLEMENT_DYNAMIC(CViewPort, CInforObject)

void CViewPort::Fields(FieldVisitor& v)
{
    v.Group("Frame", [this](FieldVisitor& g) {
        g.Value("Left", m_frame.left, 0);
        g.Value("Top", m_frame.top, 0);
        g.Value("Right", m_frame.right, 0);
        g.Value("Bottom", m_frame.bottom, 0);
    }, 0);
    v.Group("InnerFrame", [this](FieldVisitor& g) {
        g.Value("Left", m_innerFrame.left, 0);
        g.Value("Top", m_innerFrame.top, 0);
        g.Value("Right", m_innerFrame.right, 0);
        g.Value("Bottom", m_innerFrame.bottom, 0);
    }, 0);
    v.Value("FormName", m_strFormName, 0);
    v.Value("PaperUnits", m_dPaperUnits, 0);
    v.Value("DrawingUnits", m_dDrawingUnits, 0);
    v.Value("PaperWidth", m_paperSize.cx, 0);
    v.Value("PaperHeight", m_paperSize.cy, 0);
    v.Value("Label", m_strLabel, 0);
    v.Value("FrameRotation", m_nFrameRotation, 0);
    v.Value("FrameMirrored", m_nFrameMirrored, 0);
    v.Records("Tables", m_tables, 0);
}

// Any unit other than 1 gives inches: 420 x 297 mm becomes about 16.54 x 11.69.
QMSize CViewPort::GetRecomendDrawingWindowSize(int unit) const
{
    if (unit == 1)
        return m_paperSize;
    return {m_paperSize.cx / 25.4, m_paperSize.cy / 25.4};
}

double CViewPort::DrawingUnitsPerMm() const
{
    // A scale of 1:50 gives 50 / 1 = 50. If either side is zero or negative the result is 1, so it
    // is positive in both cases.
    return m_dPaperUnits > 0 && m_dDrawingUnits > 0 ? m_dDrawingUnits / m_dPaperUnits : 1.0;
}

QPointF CViewPort::ToFrameAxes(const QPointF& p) const
{
    // Turned back clockwise, then mirrored back; a stored rotation off the quarters counts as upright.
    QPointF own;
    // The turn is undone before the mirror because the reference mirrored first. At 90 degrees the
    // drawing point (0, 5) comes back as (5, 0), and a mirrored frame then makes it (-5, 0).
    switch (m_nFrameRotation) {
    case 90: own = {p.y(), -p.x()}; break;
    case 180: own = -p; break;
    case 270: own = {-p.y(), p.x()}; break;
    default: own = p; break;
    }
    return m_nFrameMirrored ? QPointF(-own.x(), own.y()) : own;
}

QString CViewPort::GetScaleText() const { return CSharedGlobals::ConvertScale2String(m_dPaperUnits, m_dDrawingUnits); }

void CViewPort::Paint(QPainter&, const QTransform&, const CPaintOptions&) const {}

QList<CDrawingText> CViewPort::Texts() const { return {}; }

// The first table of that name wins. The pointer leads into m_tables, so SetInforTables and
// ClearInforTables invalidate it.
const CInforTable* CViewPort::GetInforTableFromName(const QString& name) const
{
    for (const CInforTable& table : m_tables)
        if (table.m_strName == name)
            return &table;
    return nullptr;
}

void CViewPort::ReleaseDrawing(const QString& path, bool keepScreen)
{
    m_strReadAgainPath = path;
    LetGoDrawing(keepScreen);
}

// Scale, paper size and tables play no part, so a view port read again without its tables still
// matches.
bool CViewPort::SameFrame(const CViewPort& other) const
{
    return m_strLabel == other.m_strLabel && m_frame == other.m_frame && m_innerFrame == other.m_innerFrame
           && m_strFormName == other.m_strFormName && m_nFrameRotation == other.m_nFrameRotation
           && m_nFrameMirrored == other.m_nFrameMirrored;
}
