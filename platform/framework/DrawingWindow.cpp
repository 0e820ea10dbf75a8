/*
 * Places one view port's drawing on an output sheet: its size, position, turn and clipping, the
 * texts that describe it, and its painting. Sizes are in millimetres, and Draw combines the
 * caller's scale with the auto-fit scale before DrawingToDevice maps the frame into the window.
 * Table values are looked up in the view port on request, whereas the key and the declare text are
 * stored copies, so UpdateKey and UpdateDeclare must run again after a new extraction.
 */
#include "platform/framework/DrawingWindow.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/TitleTable.h"

#include <QFileInfo>
#include <QHash>
#include <QFont>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <functional>

HL_IMPLEMENT_DYNCREATE(CDrawingWindow, CInforObject)

namespace {

constexpr double kFormTolerance = 1.0;  // mm
constexpr int kGripSize = 6;             // device pixels

bool sameSize(double a, double b) { return std::abs(a - b) <= kFormTolerance; }

// Inverting drawing: what is drawn twice disappears.
void invert(QPainter* dc, const std::function<void()>& draw)
{
    dc->save();
    // White XORed with a pixel flips its colour, so a second identical call restores the picture
    // without a repaint. Shapes overlapping within one call cancel each other in the same way.
    dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc->setPen(QPen(Qt::white, 0));
    dc->setBrush(Qt::NoBrush);
    draw();
    dc->restore();
}

}  // namespace

CDrawingWindow::CDrawingWindow(HlSmartPtr<CViewPort> viewPort, const QString& fileName, int unit)
    : m_viewPort(std::move(viewPort)), m_strFileName(fileName)
{
    (void)unit;  // sizes are kept in millimetres whatever the task's unit
    if (m_viewPort)
        m_size = m_viewPort->GetRecomendDrawingWindowSize(1);
}

// The view port, the key and the declare text are not visited here; the last two can be rebuilt
// from the view port's tables.
void CDrawingWindow::Fields(FieldVisitor& v)
{
    v.Value("FileName", m_strFileName, 0);
    v.Value("EnablePrint", m_bEnablePrint, 0);
    v.Value("Width", m_size.cx, 0);
    v.Value("Height", m_size.cy, 0);
    v.Value("X", m_position.x, 0);
    v.Value("Y", m_position.y, 0);
    v.Value("Rotated", m_bRotated, 0);
    v.Value("DeflateLeft", m_deflate.left, 0);
    v.Value("DeflateTop", m_deflate.top, 0);
    v.Value("DeflateRight", m_deflate.right, 0);
    v.Value("DeflateBottom", m_deflate.bottom, 0);
    v.Value("OutputScale", m_dOutputScale, 0);
    v.Value("AutoFitScale", m_dAutoFitScale, 0);
}

bool CDrawingWindow::IsReferenced(const CDrawingDoc* document) const
{
    if (!document || !m_viewPort)
        return false;
    // Compares view port identity, not file names: two documents read from the same path don't
    // share windows.
    for (const HlSmartPtr<CViewPort>& viewPort : document->GetViewPorts())
        if (viewPort.get() == m_viewPort.get())
            return true;
    return false;
}

QString CDrawingWindow::GetLabel() const { return m_viewPort ? m_viewPort->m_strLabel : QString(); }

QMSize CDrawingWindow::GetSize(int /*unit*/) const { return m_size; }

double CDrawingWindow::GetShort(int unit) const
{
    const QMSize size = GetSize(unit);
    return std::min(size.cx, size.cy);
}

double CDrawingWindow::GetLonger(int unit) const
{
    const QMSize size = GetSize(unit);
    return std::max(size.cx, size.cy);
}

QMRect CDrawingWindow::GetRect() const
{
    // The position is not scaled, only the extent: a 420 x 297 window at (10, 20) with an auto-fit
    // scale of 0.5 reaches to (220, 168.5). GetSize leaves this scale out, so a shrunk window
    // keeps its form name.
    return {m_position.x, m_position.y, m_position.x + m_size.cx * m_dAutoFitScale,
            m_position.y + m_size.cy * m_dAutoFitScale};
}

void CDrawingWindow::SetRotated(int rotated, int keepSize)
{
    m_bRotated = rotated ? 1 : 0;
    if (keepSize || !m_viewPort)
        return;
    // Starts from the recommended size rather than swapping the current one, so repeated calls
    // with the same flag don't turn the size back and forth. Any other size the window had is lost
    // unless keepSize is set.
    const QMSize recommended = m_viewPort->GetRecomendDrawingWindowSize(1);
    m_size = m_bRotated ? QMSize{recommended.cy, recommended.cx} : recommended;
}

void CDrawingWindow::SetDeflate(double left, double right, double top, double bottom)
{
    // The parameters come as left, right, top, bottom, but the rectangle is filled as left, top,
    // right, bottom.
    m_deflate = {left, top, right, bottom};
}

QString CDrawingWindow::GetOriginalFormName() const { return m_viewPort ? m_viewPort->m_strFormName : QString(); }

QString CDrawingWindow::GetOutputFormName() const
{
    // A fresh list holds the standard forms its constructor fills in, not forms a user has edited.
    const CPredefineDrawingFormList forms;
    const double shortSide = GetShort(1), longSide = GetLonger(1);
    for (const CPredefineDrawingForm& form : forms.m_forms) {
        const double factor = form.m_nMetric ? 1.0 : 25.4;
        // Both sides are sorted so that a turned sheet gets the same name, and inch forms are
        // converted to millimetres. With the 1 mm tolerance, 296.5 x 420.4 still matches a 297 x
        // 420 form; the first match wins.
        const double a = std::min(form.m_dWidth, form.m_dLength) * factor;
        const double b = std::max(form.m_dWidth, form.m_dLength) * factor;
        if (sameSize(a, shortSide) && sameSize(b, longSide))
            return form.m_strName;
    }
    // Here the orientation does show: a 300 x 500 window gives "300x500", and the same window
    // turned gives "500x300".
    return QStringLiteral("%1x%2").arg(std::round(m_size.cx)).arg(std::round(m_size.cy));
}

const CInforTable* CDrawingWindow::GetInforTableFromName(const QString& name) const
{
    return m_viewPort ? m_viewPort->GetInforTableFromName(name) : nullptr;
}

int CDrawingWindow::GetSysProperty(const QString& name, QString& value, CDiggerContex* /*context*/) const
{
    using Reader = QString (*)(const CDrawingWindow&);
    // Built once, on the first call. The dashes are part of the names, so a table field called
    // "Scale" doesn't collide with the system property "-Scale-".
    static const QHash<QString, Reader> readers{
        {QStringLiteral("-FileName-"), [](const CDrawingWindow& w) { return QFileInfo(w.m_strFileName).fileName(); }},
        {QStringLiteral("-FilePath-"), [](const CDrawingWindow& w) { return w.m_strFileName; }},
        {QStringLiteral("-FormSize-"), [](const CDrawingWindow& w) { return w.GetOutputFormName(); }},
        {QStringLiteral("-NormalFormSize-"), [](const CDrawingWindow& w) { return w.GetOriginalFormName(); }},
        {QStringLiteral("-Scale-"),
         [](const CDrawingWindow& w) { return w.m_viewPort ? w.m_viewPort->GetScaleText() : QString(); }},
        {QStringLiteral("-Label-"), [](const CDrawingWindow& w) { return w.GetLabel(); }},
        {QStringLiteral("-OutputScale-"), [](const CDrawingWindow& w) { return SysValueText(w.GetOutputScale()); }},
        {QStringLiteral("-Width-"), [](const CDrawingWindow& w) { return SysValueText(w.GetSize(1).cx); }},
        {QStringLiteral("-Height-"), [](const CDrawingWindow& w) { return SysValueText(w.GetSize(1).cy); }},
    };
    const auto reader = readers.constFind(name);
    // An unknown name returns 1 and leaves value untouched; 0 means success, which is the reverse
    // of the bool that GetDrawingProperties returns.
    if (reader == readers.constEnd())
        return 1;
    value = (*reader)(*this);
    return 0;
}

bool CDrawingWindow::GetDrawingProperties(const QString& name, QString& value,
                                          const CInforDiggerConfig* config) const
{
    // System properties take precedence over table fields of the same name.
    if (GetSysProperty(name, value) == 0)
        return true;
    if (!config || !m_viewPort)
        return false;
    for (const CInforTableConfig& tableConfig : config->m_tables) {
        if (!(tableConfig.m_nFlags & CInforTableConfig::kAttributeTable))
            continue;
        const CInforTable* table = m_viewPort->GetInforTableFromName(tableConfig.m_strName);
        // The first attribute table that has the field decides, even when its value is empty;
        // later tables are not tried.
        if (table && table->FieldIndex(name) >= 0) {
            value = table->Value(name);
            return true;
        }
    }
    return false;
}

void CDrawingWindow::UpdateKey(const CInforDiggerConfig* config)
{
    m_strKey.clear();
    const CInforTableConfig* title = TitleTableConfig(config);
    const CInforTable* table = title ? GetInforTableFromName(title->m_strName) : nullptr;
    if (!table)
        return;
    // The first field marked as key supplies the key, even if its value is empty. Only when no
    // field is marked does the title table's first field stand in.
    for (const CInforField& field : title->m_fields)
        if (field.m_nOptions & CInforField::kKey)
            return void(m_strKey = table->Value(field.m_strName));
    if (!title->m_fields.isEmpty())
        m_strKey = table->Value(title->m_fields.first().m_strName);
}

void CDrawingWindow::UpdateDeclare(const CInforDiggerConfig* config)
{
    m_strDeclare.clear();
    const CInforTableConfig* title = TitleTableConfig(config);
    const CInforTable* table = title ? GetInforTableFromName(title->m_strName) : nullptr;
    if (!table)
        return;
    QStringList values;
    // Empty values are left out so that no double spaces appear: "A-01", "" and "Shaft" give "A-01
    // Shaft".
    for (const CInforField& field : title->m_fields)
        if (!(field.m_nOptions & CInforField::kHidden))
            if (const QString value = table->Value(field.m_strName); !value.isEmpty())
                values.append(value);
    m_strDeclare = values.join(QLatin1Char(' '));
}

void CDrawingWindow::DrawGrip(QPainter* dc, int /*show*/) const
{
    if (!dc || m_logRect.isNull())
        return;
    invert(dc, [&] {
        const QRect r = m_logRect.normalized();
        // Each grip is centred on its corner: a corner at (100, 50) gets the square starting at
        // (97, 47). These are device pixels, so grips don't grow with the zoom.
        for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            dc->fillRect(QRect(corner - QPoint(kGripSize / 2, kGripSize / 2), QSize(kGripSize, kGripSize)), Qt::white);
    });
}

void CDrawingWindow::Hilight(QPainter* dc) const
{
    if (!dc || m_logRect.isNull())
        return;
    invert(dc, [&] { dc->drawRect(m_logRect.normalized().adjusted(1, 1, -1, -1)); });
}

void CDrawingWindow::DispMessage(QPainter* dc, int x, int y, double rs) const
{
    if (!dc || rs <= 0)
        return;
    dc->save();
    QFont font = dc->font();
    // With rs in device pixels per millimetre, 2 gives 10 pixels, 1 is raised from 5 to 8, and 10
    // is cut from 50 to 24.
    font.setPixelSize(std::clamp(int(rs * 5), 8, 24));  // 5 mm on the sheet, readable at any zoom
    dc->setFont(font);
    dc->setPen(Qt::darkBlue);
    const QString scale = m_viewPort ? m_viewPort->GetScaleText() : QString();
    // The y of drawText is the baseline, so the font height is added to put the line below y. The
    // three texts go into one arg call, which keeps a "%2" inside the declare text from being
    // taken as a placeholder.
    dc->drawText(QPointF(x + 2, y + font.pixelSize() + 2),
                 QStringLiteral("%1  %2  %3").arg(GetDeclare(), GetOutputFormName(), scale));
    dc->restore();
}

QTransform CDrawingWindow::DrawingToDevice(double px, double py, double scale) const
{
    if (!m_viewPort)
        return QTransform::fromTranslate(px, py);
    // The frame's corners may come in either order, hence the minima and maxima. A frame without
    // area can't be fitted and would divide by zero below, so only the shift is applied.
    const QMRect& f = m_viewPort->m_frame;
    const double xMin = std::min(f.left, f.right), yMin = std::min(f.top, f.bottom);
    const double yMax = std::max(f.top, f.bottom);
    const double w = std::abs(f.right - f.left), h = yMax - yMin;
    if (w <= 0 || h <= 0)
        return QTransform::fromTranslate(px, py);
    // Millimetres of the window per drawing unit: the frame fitted into the window's size.
    const double k = m_bRotated ? std::min(m_size.cx / h, m_size.cy / w) : std::min(m_size.cx / w, m_size.cy / h);
    const double s = k * scale;
    if (m_bRotated)  // a quarter clockwise: x' = (y - yMin), y' = (x - xMin)
        return QTransform(0, s, s, 0, px - yMin * s, py - xMin * s);
    // Drawing y grows upwards and device y downwards, hence the negative factor; the frame's top
    // edge yMax lands on py.
    return QTransform(s, 0, 0, -s, px - xMin * s, py + yMax * s);
}

// Output of a released drawing paints its file read again; the screen paints what the view port kept.
const CViewPort* CDrawingWindow::PaintedViewPort(CViewContex* context) const
{
    // Needs a view port; Draw checks that first. The result can be null when an output context
    // supplies the drawing, and Draw then paints nothing.
    if (m_viewPort->HoldsDrawing())
        return m_viewPort.get();
    auto* output = dynamic_cast<COutputContex*>(context);
    return output ? output->ReadAgain(*m_viewPort) : m_viewPort.get();
}

void CDrawingWindow::Draw(QPainter* dc, double px, double py, double scale, double precision,
                          double lineWidthFactor, int colourMode, int option, CViewContex* context) const
{
    if (!dc || !m_viewPort || scale <= 0 || (context && context->IsCanceled()))
        return;
    const double s = scale * m_dAutoFitScale;
    dc->save();
    // The deflate margins cut the picture off at the edges without moving or shrinking it. At s =
    // 2, a 420 mm wide window with 10 mm off left and right shows 800 units, starting at px + 20.
    const QRectF visible(px + m_deflate.left * s, py + m_deflate.top * s,
                         (m_size.cx - m_deflate.left - m_deflate.right) * s,
                         (m_size.cy - m_deflate.top - m_deflate.bottom) * s);
    // Intersecting keeps a clip the caller has already set, such as a page area, in force.
    dc->setClipRect(visible, Qt::IntersectClip);
    const CPaintOptions options{precision, lineWidthFactor, colourMode, option, context};
    if (const CViewPort* painted = PaintedViewPort(context))
        painted->Paint(*dc, DrawingToDevice(px, py, s), options);
    dc->restore();
}
