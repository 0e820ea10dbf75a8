/*
 * Builds a watermark from the settings and paints it centred on a sheet. Make does the work that
 * depends on the settings and colour mode once: it recolours the picture or text colour and brings
 * sizes, angle and transparency into range. The result is handed out as const, so one mark can
 * serve many sheets. Paint switches the painter to tenths of a millimetre, the unit of all later
 * geometry, and takes the picture path when a picture is held, otherwise the text path.
 */
#include "vantrel/print/SheetWaterMark.h"

#include "platform/framework/Configs.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kPictureWaterMark = 1;
constexpr int kTextWaterMark = 2;
constexpr int kLightAlpha = 0x60;
constexpr double kReferenceSize = 1000;    // tenths of a millimetre: the size text is measured at
constexpr double kAutomaticShare = 0.6;    // an automatic text spans this share of the sheet along its angle
constexpr double kSmallestSize = 10;       // tenths of a millimetre
constexpr double kLargestSize = 100000;
constexpr int kMostTiles = 10000;          // rows × columns of a tiled text
constexpr double kFallbackDotsPerMetre = 96 / 0.0254;

bool MakesGrey(int colourMode) { return colourMode == 0 || colourMode == 2; }

// Truncates rather than rounds: pure red, 0.299 × 255 = 76.245, becomes 76.
int Grey(int red, int green, int blue) { return int(0.587 * green + 0.114 * blue + 0.299 * red); }

// A stored spacing value (text, as the dialog keeps it) within the dialog's range, else none.
double SpacingValue(const QString& text)
{
    // "1.5 mm" gives 1.5, while "1,5" does not parse and "0.2" is below the range. Both give 0,
    // which Gap takes as no value.
    bool ok = false;
    const double value = text.trimmed().remove(QLatin1String("mm")).trimmed().toDouble(&ok);
    return ok && value >= 0.25 && value <= 1000 ? value : 0;
}

}  // namespace

void ApplyWaterMarkPixels(QImage& picture, bool light, int colourMode)
{
    if (!light && !MakesGrey(colourMode))
        return;
    // The loop reads each pixel as a QRgb, so it needs 32 bits per pixel with colours not
    // premultiplied by alpha; palette or 24-bit rows would be misread.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = row[x];
            // An opaque pixel gets 255 × 96 / 255 = 96, a half-transparent one of 128 gets 48.
            const int alpha = light ? qAlpha(p) * kLightAlpha / 255 : qAlpha(p);
            if (MakesGrey(colourMode)) {
                const int g = Grey(qRed(p), qGreen(p), qBlue(p));
                row[x] = qRgba(g, g, g, alpha);
            } else {
                row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
            }
        }
    }
}

std::optional<QImage> LoadWaterMarkPicture(const CWaterMarkConfig& config, int colourMode)
{
    QImage picture;
    if (config.m_nWaterMarkType != kPictureWaterMark || !QFileInfo(config.m_strPictureFile).isFile()
        || !picture.load(config.m_strPictureFile))
        return std::nullopt;
    ApplyWaterMarkPixels(picture, config.m_bWashout != 0, colourMode);
    return picture;
}

std::shared_ptr<const CSheetWaterMark> CSheetWaterMark::Make(const CWaterMarkConfig& config, int colourMode)
{
    auto mark = std::make_shared<CSheetWaterMark>();
    if (config.m_nWaterMarkType == kPictureWaterMark) {
        std::optional<QImage> picture = LoadWaterMarkPicture(config, colourMode);
        // A null picture must not get into a mark, because Paint takes a null m_picture to mean a
        // text watermark.
        if (!picture || picture->isNull())
            return nullptr;
        mark->m_picture = std::move(*picture);
        // A negative scale becomes 0 and so means fitted to the sheet.
        mark->m_scale = std::clamp(config.m_nPictureScale, 0, 1000);
        return mark;
    }
    if (config.m_nWaterMarkType != kTextWaterMark || config.m_strText.trimmed().isEmpty())
        return nullptr;
    mark->m_text = config.m_strText;
    mark->m_family = config.m_strFontName;
    // A positive size is held between 1 mm and 10 m; zero or less becomes 0, for which PaintText
    // computes a size per sheet.
    mark->m_size = config.m_nTextSize > 0 ? std::clamp<double>(config.m_nTextSize, kSmallestSize, kLargestSize) : 0;
    const int c = config.m_crTextColor;  // 0x00BBGGRR
    const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
    const int grey = Grey(red, green, blue);
    mark->m_colour = MakesGrey(colourMode) ? QColor(grey, grey, grey) : QColor(red, green, blue);
    // Set after the colour is assigned, which would otherwise reset it to opaque. A transparency
    // of 30 gives 255 × 70 / 100 = 178.
    mark->m_colour.setAlpha(255 * (100 - std::clamp(config.m_nTransparency, 0, 100)) / 100);
    // The setting is in tenths of a degree: 450 becomes 45.0.
    mark->m_angle = std::clamp(config.m_nAngle, -3600, 3600) / 10.0;
    // Tiling needs a size: an automatic text is one line across the sheet.
    mark->m_tile = config.m_bTile != 0 && mark->m_size > 0;
    mark->m_rows = {config.m_nRowSpacingMode, SpacingValue(config.m_strRowSpacing)};
    mark->m_columns = {config.m_nColumnSpacingMode, SpacingValue(config.m_strColumnSpacing)};
    return mark;
}

double CSheetWaterMark::Spacing::Gap(double line) const
{
    // The gap is added to the text's own extent, so single spacing puts rows two line heights
    // apart. For a line of 50, mode 1 gives 75, mode 3 with value 12 gives 120 and mode 4 with
    // value 3 gives 150. Without a value, modes 3 and 4 fall back to one line.
    switch (mode) {
    case 1: return line * 1.5;
    case 2: return line * 2;
    case 3: return value > 0 ? value * 10 : line;  // millimetres
    case 4: return line * (value > 0 ? value : 1);
    default: return line;
    }
}

QFont CSheetWaterMark::FontOf(double tenths) const
{
    QFont font;
    if (!m_family.isEmpty())
        font.setFamily(m_family);
    // A font pixel is one painter unit, here a tenth of a millimetre. Qt accepts only pixel sizes
    // above zero, hence the minimum of 1.
    font.setPixelSize(std::max(1, int(std::lround(tenths))));
    return font;
}

void CSheetWaterMark::Paint(QPainter& painter, const QSizeF& sheetMM, double unitsPerMM) const
{
    if (sheetMM.isEmpty() || unitsPerMM <= 0)
        return;
    painter.save();
    painter.scale(unitsPerMM / 10, unitsPerMM / 10);  // tenths of a millimetre
    const QSizeF sheet = sheetMM * 10;
    if (m_picture.isNull())
        PaintText(painter, sheet);
    else
        PaintPicture(painter, sheet);
    // Also undoes the translation, rotation, font and pen that PaintText leaves set.
    painter.restore();
}

void CSheetWaterMark::PaintPicture(QPainter& painter, const QSizeF& sheet) const
{
    QSizeF size;
    if (m_scale > 0) {
        // The picture's own size (96 dpi when it names none), scaled.
        const double x = m_picture.dotsPerMeterX() > 0 ? m_picture.dotsPerMeterX() : kFallbackDotsPerMetre;
        const double y = m_picture.dotsPerMeterY() > 0 ? m_picture.dotsPerMeterY() : kFallbackDotsPerMetre;
        // Pixels over dots per metre give metres, and 10000 turns them into tenths of a
        // millimetre. At 96 dpi, 960 pixels are 0.254 m or 2540 tenths, and 1270 at 50 percent.
        // The result is not limited to the sheet.
        size = QSizeF(m_picture.width() / x, m_picture.height() / y) * 10000 * (m_scale / 100);
    } else {
        size = QSizeF(m_picture.size()).scaled(sheet, Qt::KeepAspectRatio);
    }
    const QPointF corner((sheet.width() - size.width()) / 2, (sheet.height() - size.height()) / 2);
    painter.drawImage(QRectF(corner, size), m_picture);
}

void CSheetWaterMark::PaintText(QPainter& painter, const QSizeF& sheet) const
{
    const double radians = m_angle * std::numbers::pi / 180;
    double size = m_size;
    if (size <= 0) {
        // The line through the sheet's middle along the angle, within the sheet.
        const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
        // On a sheet of 2100 × 2970 an angle of 0 gives 2100 and 45 degrees about 2970. The huge
        // stand-by value avoids dividing by almost zero and leaves the other side to set the
        // limit.
        const double span = std::min(c > 1e-9 ? sheet.width() / c : 1e300, s > 1e-9 ? sheet.height() / s : 1e300);
        const double advance = QFontMetricsF(FontOf(kReferenceSize)).horizontalAdvance(m_text);
        // Text width is taken as proportional to font size: an advance of 5000 at the reference
        // size and a span of 2100 give 1000 × 0.6 × 2100 / 5000 = 252.
        size = advance > 0 ? std::clamp(kReferenceSize * kAutomaticShare * span / advance, kSmallestSize, kLargestSize)
                           : kSmallestSize;
    }
    const QFont font = FontOf(size);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(m_text), line = metrics.height();
    painter.setFont(font);
    painter.setPen(m_colour);
    painter.translate(sheet.width() / 2, sheet.height() / 2);
    painter.rotate(-m_angle);  // y runs down: a positive angle turns counter-clockwise on the sheet
    // drawText starts at the baseline, so this centres the text box on the origin: with ascent 80
    // and height 100 the baseline lies 30 below the middle.
    const QPointF baseline(-width / 2, metrics.ascent() - line / 2);
    if (!m_tile) {
        painter.drawText(baseline, m_text);
        return;
    }
    // Rows and columns over the circle around the sheet, so that every turned row reaches its edges.
    const double reach = std::hypot(sheet.width(), sheet.height()) / 2;
    double rowPitch = line + m_rows.Gap(line), columnPitch = width + m_columns.Gap(line);
    const auto count = [&](double pitch) { return 2 * std::ceil(reach / pitch) + 1; };
    // Widens both pitches together until the tile count is within the limit. With reach / pitch at
    // 100 and 50, 201 × 101 tiles become 135 × 69 after one step. This must come before the
    // conversions to int below, which rely on the bounded counts.
    while (count(rowPitch) * count(columnPitch) > kMostTiles)
        rowPitch *= 1.5, columnPitch *= 1.5;
    const int rows = int(std::ceil(reach / rowPitch)), columns = int(std::ceil(reach / columnPitch));
    // Counting from negative to positive keeps one copy at the sheet's centre, where an untiled
    // text would stand.
    for (int r = -rows; r <= rows; ++r)
        for (int c = -columns; c <= columns; ++c)
            painter.drawText(baseline + QPointF(c * columnPitch, r * rowPitch), m_text);
}
