#pragma once
// A white QImage of a given resolution to paint on through a DeviceContext, and probes of its pixels.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cmath>
#include <functional>

#include "platform/canvas/DeviceContext.h"

namespace canvas::test {

inline QImage whiteImage(QSize size, int dpi)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

inline void paint(QImage& image, const std::function<void(DeviceContext&)>& draw)
{
    QPainter painter(&image);
    DeviceContext dc(painter);
    draw(dc);
}

inline bool isInk(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 160;
}

inline QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The smallest rectangle holding every inked pixel (empty when there is none).
inline QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Inked pixels in column x between rows y0 and y1 (inclusive).
inline int inkInColumn(const QImage& image, int x, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += isInk(image, x, y) ? 1 : 0;
    return n;
}

}  // namespace canvas::test
