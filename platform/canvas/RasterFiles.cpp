#include "platform/canvas/RasterFiles.h"

#include "platform/system/InputFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace canvas {

const QImage& RasterFiles::image(const QString& path)
{
    const auto found = m_images.constFind(path);
    if (found != m_images.cend())
        return *found;
    QImage picture;
    // A FIFO, device or folder named as a picture gives no picture, as an unreadable file does.
    if (const std::unique_ptr<QFile> file = sys::openInputFile(path, kMaxBytes)) {
        QImageReader reader(file.get(), QFileInfo(path).suffix().toLatin1());
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    return *m_images.insert(path, picture);
}

std::optional<QTransform> pixelPlacement(QPointF origin, QPointF u, QPointF v, QSizeF grid, QSize imageSize)
{
    if (imageSize.isEmpty() || !(grid.width() > 0) || !(grid.height() > 0))
        return std::nullopt;
    const QPointF top = origin + v * grid.height();
    const QTransform toGrid(u.x(), u.y(), -v.x(), -v.y(), top.x(), top.y());
    const QTransform placement = QTransform::fromScale(grid.width() / imageSize.width(), grid.height() / imageSize.height()) * toGrid;
    for (const double value : {placement.m11(), placement.m12(), placement.m21(), placement.m22(), placement.dx(), placement.dy()})
        if (!std::isfinite(value))
            return std::nullopt;  // a grid no device can place (values past the range of numbers)
    return placement;
}

}  // namespace canvas
