/*
 * Makes pixel buffers for the output and fills them with one colour; sizes of zero or below give a
 * null image, which the fill refuses.
 */
#include "vantrel/layout/LayoutBitmap.h"

#include <QColor>

QImage CreateBitmap(int width, int height, int screenBits)
{
    if (width <= 0 || height <= 0)
        return {};
    // The padding counts pixels, not bytes: a width of 5 gives an image 8 wide.
    const int stride = (width + 3) / 4 * 4;
    const QImage::Format format = screenBits <= 8    ? QImage::Format_Grayscale8
                                  : screenBits <= 16 ? QImage::Format_RGB16
                                  : screenBits <= 24 ? QImage::Format_RGB888
                                                     : QImage::Format_RGB32;
    return QImage(stride, height, format);
}

bool Clear(QImage& bitmap, unsigned colour)
{
    if (bitmap.isNull())
        return false;
    // Deeper images go through QColor with red in the lowest byte, so 0x0000FF fills with red.
    if (bitmap.depth() <= 16)
        bitmap.fill(colour & (bitmap.depth() == 8 ? 0xFFu : 0xFFFFu));  // the low byte or 16 bits as they stand
    else
        bitmap.fill(QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
    return true;
}
