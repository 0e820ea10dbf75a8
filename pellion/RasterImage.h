#pragma once
// Device-independent bitmaps in memory, and the raster image that JPEG-2000 and PGX files decode into: one
// block holding the 40-byte header, the colour table and the pixel rows (bottom row first, rows padded to
// 4 bytes).
#include "pellion/PellionExport.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

namespace pellion {

struct DibHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 1, bitCount = 0;
    std::uint32_t compression = 0, sizeImage = 0;
    std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0, clrImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

// One page: its header (the colour table of 4-byte blue, green, red entries follows it) and its rows.
struct PELLION_EXPORT DibPage {
    const DibHeader* header = nullptr;
    const std::uint8_t* bits = nullptr;

    int Width() const { return header ? header->width : 0; }
    int Height() const { return header ? std::abs(header->height) : 0; }
    // Colour-table entries: the stored count, else 2^bits for palette images.
    int PaletteSize() const;
    // The part `source` of the page (top-down coordinates) as an RGB image; null for formats it cannot read.
    QImage ToImage(const QRect& source) const;
};

class PELLION_EXPORT COvImageJAS {
public:
    static constexpr long long MaxMemory = 256000000;  // width x height x bits / 256
    enum Type { TypeNone = 0, TypeJp2 = 11, TypeJpc = 12, TypePgx = 13 };

    explicit COvImageJAS(int dpi = 96);

    // The format code of a path's extension: 11 for .jp2 and .j2k, 12 for .jpc and .j2c, 13 for .pgx.
    static int TypeOfPath(const QString& path);

    std::uint8_t* Create(int width, int height, int bitsPerPixel, int type);
    bool Destroy();
    bool Load(const QString& path, int type);
    // Decodes JPEG-2000 (codestream or JP2, recognised by content) and PGX bytes for the types 11 to 15.
    bool Decode(const QByteArray& bytes, int type);

    void SetPixelIndex(int x, int y, int index);
    void SetPixelColor(int x, int y, std::uint32_t colour);
    // Palette index nearest to a colour given as blue (low byte), green, red.
    int GetNearestIndex(std::uint32_t colour);
    void SetGrayPalette();

    DibPage Page() const;
    const DibHeader& Header() const { return m_header; }
    std::uint8_t* Row(int y);
    std::uint8_t* Palette();
    int PaletteSize() const { return m_nPalette; }
    int Frames() const { return m_nFrames; }
    const QString& LastError() const { return m_strError; }

private:
    void SetError(const QString& text) { m_strError = text.left(255); }

    std::vector<std::uint8_t> m_block;
    DibHeader m_header;
    int m_nPalette = 0;
    int m_nRowBytes = 0;
    int m_nType = 0;
    int m_nFrames = 0;
    int m_nFrame = 0;  // the frame asked for
    QString m_strError;
    std::uint32_t m_cachedColour = 0;
    int m_cachedIndex = 0;
    bool m_bCacheValid = false;
};

}  // namespace pellion
