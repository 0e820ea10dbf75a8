#pragma once
// The HP-GL/2 command text of a plot file: pages, pens (one per colour, its width set before use), pen
// attributes and polylines. Coordinates are plotter units with y up from the page's
// bottom-left corner.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPolygon>
#include <QSize>
#include <array>

#include "platform/canvas/HpglDevice.h"

namespace canvas {

class HpglWriter
{
public:
    static constexpr int kPens = 255;  // pens 1..255; pen 0 puts the pen away

    explicit HpglWriter(HpglDevice::ColorMode mode);

    void beginPage(QSize plotUnits);
    void endPage();
    bool pageOpen() const { return m_pageOpen; }

    // Selects the pen of this colour (after the colour mode), defining it when new and setting its width
    // (millimetres) when it differs from the width it has.
    void selectPen(const QColor& color, double widthMM);
    // Line ends and joins: the HP-GL/2 codes (ends 1 butt, 2 square, 4 round; joins 1 mitre, 4 round,
    // 5 bevel).
    void setLineAttributes(int endCode, int joinCode);

    void polyline(const QPolygon& points);

    const QByteArray& data() const { return m_data; }

private:
    // The colour a pen gets for `color` under the colour mode.
    QRgb plotColor(const QColor& color) const;
    int penFor(QRgb rgb);
    void command(const char* name, const QList<int>& args);
    void points(const QPolygon& polygon, int from);
    void appendNumber(int value);

    HpglDevice::ColorMode m_mode;
    QByteArray m_data;
    bool m_started = false;
    bool m_pageOpen = false;
    QHash<QRgb, int> m_penOfColor;
    std::array<QRgb, kPens + 1> m_colorOfPen{};
    std::array<double, kPens + 1> m_widthOfPen{};
    int m_nextPen = 1;
    int m_currentPen = 0;
    int m_endCode = 0, m_joinCode = 0;
};

}  // namespace canvas
