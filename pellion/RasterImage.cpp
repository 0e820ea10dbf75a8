/*
 * Turns packed bitmap rows into RGB images, and builds such bitmaps in one memory block from
 * decoded JPEG-2000 or PGX planes. Load reads a file and hands its bytes to Decode, which has
 * Create size the block and then fills it through SetPixelColor or SetPixelIndex. Create has to
 * come before any pixel or palette access, since an empty block makes Row and Palette return null.
 * Page hands out pointers into that block, so they last only until the next Create or Destroy.
 */
#include "pellion/RasterImage.h"

#include "pellion/RasterDecode.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace pellion {

// ---- pages ----------------------------------------------------------------------------------------------

int DibPage::PaletteSize() const
{
    if (!header)
        return 0;
    // A stored count wins over the depth but is capped at 256. Without one, a 4-bit page gives 1
    // << 4 = 16 entries, and depths above 8 bits give 0.
    if (header->clrUsed)
        return int(std::min<std::uint32_t>(header->clrUsed, 256));
    return header->bitCount <= 8 ? 1 << header->bitCount : 0;
}

QImage DibPage::ToImage(const QRect& source) const
{
    const int w = Width(), h = Height(), bpp = header ? header->bitCount : 0;
    // Clipping to the page keeps the loops below inside the stored rows, so the result can be
    // smaller than the rectangle asked for.
    const QRect r = source.intersected(QRect(0, 0, w, h));
    if (r.isEmpty() || !bits || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return {};
    // The colour table starts where the header ends, found from the header's own size field.
    const auto* palette = reinterpret_cast<const std::uint8_t*>(header) + header->size;
    const int entries = PaletteSize();
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const qsizetype rowBytes = ((qsizetype(w) * bpp + 31) / 32) * 4;
    // A positive height means the last picture row is stored first, so y = 0 reads stored row h -
    // 1; a negative height means top-down rows.
    const bool bottomUp = header->height > 0;
    QImage image(r.size(), QImage::Format_RGB32);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::uint8_t* row = bits + rowBytes * (bottomUp ? h - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y - r.top()));
        for (int x = r.left(); x <= r.right(); ++x) {
            int index = -1;
            QRgb colour = 0;
            switch (bpp) {
            // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 5.
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            // An even x is the high half of its byte, an odd x the low half.
            case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: index = row[x]; break;
            case 16: {
                // The low byte comes first. Each 5-bit channel is stretched to 0..255, so 31 gives
                // 255 and 16 gives 131.
                const int v = row[2 * x] | row[2 * x + 1] << 8;  // 5-5-5
                colour = qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            default: {
                const std::uint8_t* p = row + qsizetype(x) * (bpp / 8);
                colour = qRgb(p[2], p[1], p[0]);
                break;
            }
            }
            if (index >= 0) {
                // An index past a short table takes the last entry: with 16 entries, index 200
                // reads entry 15. With no entries the inner max keeps the bound at 0, and the next
                // line gives black without reading the table.
                const std::uint8_t* e = palette + 4 * std::min(index, std::max(entries - 1, 0));
                colour = entries ? qRgb(e[2], e[1], e[0]) : 0;
            }
            out[x - r.left()] = colour;
        }
    }
    return image;
}

// ---- the raster image -----------------------------------------------------------------------------------

COvImageJAS::COvImageJAS(int dpi)
{
    // Dots per inch become pixels per metre, rounded to the nearest: 96 gives 3779.53, stored as
    // 3780.
    m_header.xPelsPerMeter = m_header.yPelsPerMeter = int(std::floor(dpi * 39.37007874015748 + 0.5));
}

int COvImageJAS::TypeOfPath(const QString& path)
{
    // Only the text after the last dot counts, in any letter case. An unknown extension gives 0,
    // so callers can use the result as a condition.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jp2" || ext == "j2k")
        return TypeJp2;
    if (ext == "jpc" || ext == "j2c")
        return TypeJpc;
    if (ext == "pgx")
        return TypePgx;
    return TypeNone;
}

bool COvImageJAS::Destroy()
{
    // An empty block is the sign that there is no image; m_header and m_nPalette keep their old
    // values until Create sets them.
    m_block.clear();
    m_block.shrink_to_fit();
    m_nFrames = 0;
    m_bCacheValid = false;
    return true;
}

std::uint8_t* COvImageJAS::Create(int w, int h, int bpp, int type)
{
    if (!Destroy())
        return nullptr;
    if (w <= 0 || h <= 0) {
        SetError("COvImageJAS::Create : width and height must be greater than zero");
        return nullptr;
    }
    // The depth is rounded up to one the pixel setters can write: 2 becomes 4, 5 becomes 8, and
    // anything above 8 becomes 24.
    bpp = bpp <= 1 ? 1 : bpp <= 4 ? 4 : bpp <= 8 ? 8 : 24;
    if ((long long)w * h * bpp / 256 > MaxMemory) {
        SetError("COVIMAGE_MAX_MEMORY exceeded");
        return nullptr;
    }
    m_nPalette = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    m_nType = type;
    m_nRowBytes = int(((long long)w * bpp + 31) / 32 * 4);
    m_header.width = w;
    m_header.height = h;
    m_header.bitCount = std::uint16_t(bpp);
    m_header.sizeImage = std::uint32_t((long long)m_nRowBytes * h);
    m_header.clrUsed = std::uint32_t(m_nPalette);
    m_header.clrImportant = 0;
    try {
        // The zero fill makes the palette black, every pixel index 0 and the row padding zero.
        m_block.assign(sizeof(DibHeader) + 4 * size_t(m_nPalette) + size_t(m_nRowBytes) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        SetError("COvImageJAS::Create can't allocate memory");
        return nullptr;
    }
    // The block receives a copy of the header, so its fields must be final by now; a later change
    // to m_header would not show in Page().
    std::memcpy(m_block.data(), &m_header, sizeof m_header);
    return m_block.data();
}

DibPage COvImageJAS::Page() const
{
    if (m_block.empty())
        return {};
    return {reinterpret_cast<const DibHeader*>(m_block.data()), m_block.data() + sizeof(DibHeader) + 4 * size_t(m_nPalette)};
}

std::uint8_t* COvImageJAS::Palette()
{
    return m_block.empty() ? nullptr : m_block.data() + sizeof(DibHeader);
}

std::uint8_t* COvImageJAS::Row(int y)
{
    if (m_block.empty() || y < 0 || y >= m_header.height)
        return nullptr;
    // y counts stored rows, and Create writes a positive height, so row 0 is the bottom line of
    // the picture.
    return m_block.data() + sizeof(DibHeader) + 4 * size_t(m_nPalette) + size_t(m_nRowBytes) * size_t(y);
}

void COvImageJAS::SetPixelIndex(int x, int y, int index)
{
    std::uint8_t* row = Row(y);
    if (!row || !m_nPalette || x < 0 || x >= m_header.width)
        return;
    switch (m_header.bitCount) {
    case 8: row[x] = std::uint8_t(index); break;
    case 4: {
        std::uint8_t& b = row[x / 2];
        // Two pixels share a byte, so the other half is kept: x = 5 changes only the low half of
        // byte 2.
        b = x % 2 ? std::uint8_t((b & 0xF0) | (index & 0x0F)) : std::uint8_t((b & 0x0F) | (index & 0x0F) << 4);
        break;
    }
    case 1: {
        const std::uint8_t bit = std::uint8_t(1 << (7 - x % 8));
        row[x / 8] = index ? row[x / 8] | bit : row[x / 8] & ~bit;
        break;
    }
    default: break;
    }
}

void COvImageJAS::SetPixelColor(int x, int y, std::uint32_t c)
{
    std::uint8_t* row = Row(y);
    if (!row || x < 0 || x >= m_header.width)
        return;
    if (m_nPalette) {
        // In a palette image the colour is replaced by its nearest entry.
        SetPixelIndex(x, y, GetNearestIndex(c));
        return;
    }
    // Create makes no depth but 24 bits without a palette, hence 3 bytes per pixel, stored blue,
    // green, red.
    std::uint8_t* p = row + 3 * x;
    p[0] = std::uint8_t(c);
    p[1] = std::uint8_t(c >> 8);
    p[2] = std::uint8_t(c >> 16);
}

int COvImageJAS::GetNearestIndex(std::uint32_t c)
{
    std::uint8_t* palette = Palette();
    if (!palette || !m_nPalette)
        return 0;
    // The last answer is remembered for runs of equal colours. It holds only for the palette it
    // was found in, which is why Destroy and SetGrayPalette clear m_bCacheValid.
    if (m_bCacheValid && m_cachedColour == c)
        return m_cachedIndex;
    const int count = m_header.clrImportant ? int(std::min<std::uint32_t>(m_header.clrImportant, m_nPalette)) : m_nPalette;
    // The largest possible squared distance is 3 x 255 x 255 = 195075, so the first entry always
    // beats this start value. On a tie the lower index stays.
    long best = 200000;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* e = palette + 4 * i;
        const long db = long(e[0]) - long(c & 0xFF), dg = long(e[1]) - long(c >> 8 & 0xFF),
                   dr = long(e[2]) - long(c >> 16 & 0xFF);
        const long d = db * db + dg * dg + dr * dr;
        if (d < best) {
            best = d;
            index = i;
            if (d == 0)
                break;
        }
    }
    m_cachedColour = c;
    m_cachedIndex = index;
    m_bCacheValid = true;
    return index;
}

void COvImageJAS::SetGrayPalette()
{
    std::uint8_t* palette = Palette();
    if (!palette || m_nPalette < 2)
        return;
    for (int i = 0; i < m_nPalette; ++i) {
        // The levels run evenly from 0 to 255: 16 entries step by 17, 2 entries are black and
        // white.
        const auto level = std::uint8_t(i * (255 / (m_nPalette - 1)));
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = level;
        palette[4 * i + 3] = 0;
    }
    m_bCacheValid = false;
}

// Success comes only from the first pass, with a type that Decode accepts. A file that cannot be
// opened returns false and leaves m_strError as it was.
bool COvImageJAS::Load(const QString& path, int type)
{
    if (type != TypeNone && type < 16) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        if (Decode(file.readAll(), type))
            return true;
    }
    // The second pass decodes with no type, which recognises nothing; the first error text stays.
    const QString error = m_strError;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Decode(file.readAll(), TypeNone);
    if (type != TypeNone)
        m_strError = error;
    return false;
}

bool COvImageJAS::Decode(const QByteArray& bytes, int type)
{
    // The type only opens this gate and is stored by Create; the format itself is recognised from
    // the bytes.
    if (type < 11 || type > 15)
        return false;
    DecodedImage image = DecodeRaster(bytes);
    if (!image.error.isEmpty()) {
        SetError(image.error);
        return false;
    }
    const std::vector<DecodedComponent>& comps = image.components;
    // In place of the colour-space step, pictures of other precisions are drawn as RGB (grey as three equal
    // channels), each sample scaled from its precision; the decoded planes are read in place.
    const int p0 = comps.front().precision;
    // Samples of 1, 4 or 8 bits fit a palette index directly. The first component decides for the
    // whole picture, so 12-bit grey goes the RGB way.
    const bool toRgb = p0 != 1 && p0 != 4 && p0 != 8;
    std::vector<const DecodedComponent*> planes;
    for (size_t i = 0; i < (toRgb ? 3 : comps.size()); ++i)
        planes.push_back(&comps[toRgb && comps.size() < 3 ? 0 : i]);
    // Samples wider than 8 bits are scaled to 8 bits rather than cut to their low byte.
    const auto sample8 = [toRgb](const DecodedComponent& c, int x, int y) {
        return toRgb || c.precision > 8 ? c.Scaled8(x, y) : c.Unsigned(x, y) & 0xFF;
    };
    // Three planes form one colour picture only when their sizes match, and also their precisions
    // unless the samples are scaled. Otherwise each plane is a separate grey frame, as with four
    // 8-bit components.
    const bool rgb = planes.size() == 3 && planes[1]->width == planes[0]->width && planes[2]->width == planes[0]->width &&
                     planes[1]->height == planes[0]->height && planes[2]->height == planes[0]->height &&
                     (toRgb || (planes[1]->precision == planes[0]->precision && planes[2]->precision == planes[0]->precision));
    if (rgb) {
        const int w = planes[0]->width, h = planes[0]->height;
        if (!Create(w, h, 24, type)) {
            SetError("Can't allocate memory");
            return false;
        }
        // Planes run top-down and the block bottom-up, so line y goes to row h - 1 - y. Component
        // 0 becomes red, the third blue.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixelColor(x, h - 1 - y,
                              std::uint32_t(sample8(*planes[2], x, y)) | std::uint32_t(sample8(*planes[1], x, y)) << 8 |
                                  std::uint32_t(sample8(*planes[0], x, y)) << 16);
        return true;
    }
    m_nFrames = int(planes.size());
    if (m_nFrame >= m_nFrames) {
        SetError("wrong frame!");
        return false;
    }
    // Each pass replaces the block of the one before, so the frame numbered m_nFrame is what
    // remains.
    for (int i = 0; i <= m_nFrame; ++i) {
        const DecodedComponent& c = *planes[size_t(i)];
        if (!Create(c.width, c.height, toRgb ? 8 : std::min(c.precision, 8), type)) {
            SetError("Can't allocate memory");
            return false;
        }
        // Create calls Destroy, which zeroes the frame count, so it is set again here.
        m_nFrames = int(planes.size());
        // With this palette a sample can serve as its own index: a 4-bit sample of 9 shows as
        // level 9 x 17 = 153.
        SetGrayPalette();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                SetPixelIndex(x, c.height - 1 - y, sample8(c, x, y));
    }
    return true;
}

}  // namespace pellion
