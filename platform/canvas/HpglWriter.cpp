/*
 * Builds the plot as HP-GL/2 text in one growing buffer. A page is opened, pens and line
 * attributes are chosen, polylines are added and the page is closed. The writer remembers the
 * current pen, each pen's colour and width and the line attributes, and sends a command only when
 * one of these changes, so the remembered state must match what the buffer has already told the
 * plotter.
 */
#include "platform/canvas/HpglWriter.h"

#include <charconv>
#include <cmath>

namespace canvas {

namespace {

// Millimetres to a thousandth, without trailing zeros.
QByteArray millimetres(double mm)
{
    QByteArray text = QByteArray::number(mm, 'f', 3);
    // The three decimals are always there, so the loop stops at the point at the latest: 0.100
    // becomes 0.1, and 10.000 becomes 10 with its own zero kept.
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

}  // namespace

HpglWriter::HpglWriter(HpglDevice::ColorMode mode) : m_mode(mode)
{
    m_widthOfPen.fill(-1);
}

void HpglWriter::beginPage(QSize plotUnits)
{
    if (!m_started) {
        // Widths in millimetres; 256 pens so that 1..255 take colours.
        m_data += "IN;NP256;WU0;";
        m_started = true;
    }
    command("PS", {plotUnits.width(), plotUnits.height()});
    m_data += "PA;";
    m_pageOpen = true;
}

void HpglWriter::endPage()
{
    m_data += "PU;SP0;PG;\n";
    // SP0 has put the pen away, so the next selectPen must send SP even for the same pen.
    m_currentPen = 0;
    m_pageOpen = false;
}

QRgb HpglWriter::plotColor(const QColor& color) const
{
    const QRgb rgb = color.rgb() | 0xFF000000u;
    switch (m_mode) {
    case HpglDevice::ColorMode::Greyscale: {
        const int g = qGray(rgb);
        return qRgb(g, g, g);
    }
    case HpglDevice::ColorMode::Monochrome:
        // Paper white stays white (it blanks what lies below); every other colour plots black.
        return rgb == qRgb(255, 255, 255) ? rgb : qRgb(0, 0, 0);
    default:
        return rgb;
    }
}

int HpglWriter::penFor(QRgb rgb)
{
    if (const auto found = m_penOfColor.constFind(rgb); found != m_penOfColor.constEnd())
        return found.value();
    // More colours than pens: the pens are given out again in turn.
    const int pen = m_nextPen;
    m_nextPen = m_nextPen % kPens + 1;
    // The old colour's entry goes only if it still names this pen; otherwise a later lookup would
    // draw that colour with the new one.
    if (m_penOfColor.value(m_colorOfPen[pen]) == pen)
        m_penOfColor.remove(m_colorOfPen[pen]);
    m_colorOfPen[pen] = rgb;
    m_penOfColor.insert(rgb, pen);
    // No real width equals -1, so selectPen sends PW again for the reassigned pen.
    m_widthOfPen[pen] = -1;
    command("PC", {pen, qRed(rgb), qGreen(rgb), qBlue(rgb)});
    return pen;
}

void HpglWriter::selectPen(const QColor& color, double widthMM)
{
    const int pen = penFor(plotColor(color));
    if (pen != m_currentPen) {
        command("SP", {pen});
        m_currentPen = pen;
    }
    // Rounded to the thousandth that is written, so widths that print alike compare equal and send
    // no second PW.
    const double width = std::round(widthMM * 1000) / 1000;
    if (m_widthOfPen[pen] != width) {
        m_data += "PW" + millimetres(width) + ',' + QByteArray::number(pen) + ';';
        m_widthOfPen[pen] = width;
    }
}

void HpglWriter::setLineAttributes(int endCode, int joinCode)
{
    if (endCode == m_endCode && joinCode == m_joinCode)
        return;
    command("LA", {1, endCode, 2, joinCode});
    m_endCode = endCode;
    m_joinCode = joinCode;
}

void HpglWriter::polyline(const QPolygon& polygon)
{
    if (polygon.isEmpty())
        return;
    command("PU", {polygon[0].x(), polygon[0].y()});
    // PU has already moved to the first point, so PD starts at the second: (0,0), (40,0) gives
    // PU0,0;PD40,0; while a single point is repeated to leave a dot.
    points(polygon, polygon.size() == 1 ? 0 : 1);
}

void HpglWriter::points(const QPolygon& polygon, int from)
{
    m_data += "PD";
    for (int i = from; i < polygon.size(); ++i) {
        if (i > from)
            m_data += ',';
        appendNumber(polygon[i].x());
        m_data += ',';
        appendNumber(polygon[i].y());
    }
    m_data += ';';
}

void HpglWriter::command(const char* name, const QList<int>& args)
{
    m_data += name;
    for (int i = 0; i < args.size(); ++i) {
        if (i > 0)
            m_data += ',';
        appendNumber(args[i]);
    }
    m_data += ';';
}

void HpglWriter::appendNumber(int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_data.append(digits, end - digits);
}

}  // namespace canvas
