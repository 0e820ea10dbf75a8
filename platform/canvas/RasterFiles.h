#pragma once
// Raster pictures a drawing shows (its images' files), read once per file and placed on a pixel grid.
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <optional>

namespace canvas {

class RasterFiles {
public:
    // The picture in a file, read on first asking; a null image for a file that is no regular file, is larger
    // than kMaxBytes, or holds no picture Qt reads within its allocation limit.
    const QImage& image(const QString& path);
    static constexpr qint64 kMaxBytes = 256LL << 20;

private:
    QHash<QString, QImage> m_images;
};

// Places a picture of `imageSize` pixels so it fills a grid of `grid` pixels whose bottom-left corner lies at
// `origin`, one pixel stepping `u` along a row and `v` up a column: the picture's top row along the grid's
// top, as a picture is shown. None for an empty picture or grid, or one whose placement is not finite.
std::optional<QTransform> pixelPlacement(QPointF origin, QPointF u, QPointF v, QSizeF grid, QSize imageSize);

}  // namespace canvas
