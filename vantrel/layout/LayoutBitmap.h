#pragma once
// The pixel buffers of the DWG output: a top-down bitmap and a fill with one colour.
#include <QImage>

// A width × height bitmap whose width is rounded up to a multiple of 4, with 8, 16, 24 or 32 bits per pixel
// as `screenBits` (the screen's depth) is at most 8, 16, 24 or above. Null when it cannot be made.
QImage CreateBitmap(int width, int height, int screenBits);
// Fills the whole bitmap with a Windows colour (0x00BBGGRR): 8 bits take its low byte and 16 bits its low
// 16 bits as they stand, deeper bitmaps the colour. False for a null bitmap.
bool Clear(QImage& bitmap, unsigned colour);
