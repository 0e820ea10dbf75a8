/*
 * Loads an OSD document and copies its lines, arcs and texts, in that order, into a Scene. Arcs
 * become chains of chords on the way, angles turn from degrees to radians, and colours and pen
 * widths are converted alike for lines and arcs.
 */
#include "platform/plugins/OsdScene.h"

#include "platform/osd/OsdReader.h"
#include "platform/plugins/AcceptError.h"

#include <cmath>

namespace plugins {

namespace {

// Five degrees: a quarter circle takes about 18 chords.
constexpr double kArcStep = M_PI / 36;

// Red sits in the lowest byte, so 0x0000FF is pure red.
QRgb colourOf(osd::COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Widths are stored in 1/256 of a unit: 128 gives 0.5.
double widthOf(const osd::COsdEntity& e) { return e.m_nPenWidth / 256.0; }

ScenePath arcPath(const osd::COsdArc& a)
{
    double start = a.m_fStart * M_PI / 180, end = a.m_fEnd * M_PI / 180;
    const bool clockwise = a.m_nStyle & osd::COsdArc::Clockwise;
    // The sweep is first measured as a positive turn in the arc's own direction and gets its sign
    // afterwards. Counter-clockwise from 350 to 10 gives -340, which becomes 20; clockwise from 90
    // to 0 gives 90, then -90.
    double sweep = clockwise ? start - end : end - start;
    // Equal start and end angles mean a whole circle, not an empty arc.
    if ((a.m_nStyle & osd::COsdArc::FullCircle) || std::abs(sweep) < 1e-9)
        sweep = 2 * M_PI;
    while (sweep < 0)
        sweep += 2 * M_PI;
    if (clockwise)
        sweep = -sweep;
    const int steps = std::clamp(int(std::ceil(std::abs(sweep) / kArcStep)), 2, 720);
    ScenePath path;
    for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        path.points.append({a.m_fCx + a.m_fRadius * std::cos(t), a.m_fCy + a.m_fRadius * std::sin(t)});
    }
    path.colour = colourOf(a.m_crColor);
    path.width = widthOf(a);
    return path;
}

}  // namespace

Scene readOsdScene(const QString& path)
{
    osd::COsdDocument doc;
    doc.m_strDrawingType = QStringLiteral("OSD");
    doc.m_strTempOsdPath = path;
    osd::COsdReader reader(doc);
    if (!reader.LoadOsdFile(path))
        throw AcceptError(reader.LastError().isEmpty() ? QStringLiteral("无法读取OSD文件") : reader.LastError());
    Scene scene;
    // Entities are numbered from 1, and the document's count is followed no further than
    // EntityLimit.
    for (int n = 1; n <= doc.m_nLineCount && n <= osd::COsdDocument::EntityLimit; ++n) {
        const osd::COsdLine& l = doc.GetLine(n);
        ScenePath line;
        line.points = {QPointF(l.m_fX1, l.m_fY1), QPointF(l.m_fX2, l.m_fY2)};
        line.colour = colourOf(l.m_crColor);
        line.width = widthOf(l);
        scene.add(std::move(line));
    }
    for (int n = 1; n <= doc.m_nArcCount && n <= osd::COsdDocument::EntityLimit; ++n)
        scene.add(arcPath(doc.GetArc(n)));
    for (int n = 1; n <= doc.m_nTextCount && n <= osd::COsdDocument::EntityLimit; ++n) {
        const osd::COsdText& t = doc.GetText(n);
        SceneText text;
        text.text = t.Content();
        text.position = text.baseline = QPointF(t.m_fX, t.m_fY);
        // Height and width factor are stored in hundredths, so 350 is 3.5; zero or less falls back
        // to 2.5 and 1.
        text.height = t.m_nHeight100 > 0 ? t.m_nHeight100 / 100.0 : 2.5;
        text.widthFactor = t.m_nWidth100 > 0 ? t.m_nWidth100 / 100.0 : 1;
        text.rotation = t.m_fAngle * M_PI / 180;
        text.colour = colourOf(t.m_crColor);
        scene.add(std::move(text));
    }
    return scene;
}

}  // namespace plugins
