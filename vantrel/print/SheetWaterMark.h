#pragma once
// The watermark printed under every sheet: the text or the picture the output settings' watermark names,
// drawn before the sheet's windows by every output kind (PDF, plot files, printers, the preview).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class CWaterMarkConfig;
class QPainter;

// The pixel pass of a picture watermark: grey (0.299 R + 0.587 G + 0.114 B, truncated) for colour modes 0
// and 2, alpha 96 when light. Every pixel keeps its own transparency: a transparent pixel stays
// transparent, a light one is 96/255 of its own alpha. Nothing to do for another mode without the light flag.
void ApplyWaterMarkPixels(QImage& picture, bool light, int colourMode);
// The picture of a picture watermark after the pixel pass; nothing when the watermark is no picture or its
// file is no regular file that reads as a picture.
std::optional<QImage> LoadWaterMarkPicture(const CWaterMarkConfig& config, int colourMode);

class CSheetWaterMark {
public:
    // The watermark of the settings for a run in the colour mode; null for none, for a text watermark
    // without text and for a picture that cannot be read.
    static std::shared_ptr<const CSheetWaterMark> Make(const CWaterMarkConfig& config, int colourMode);

    // Paints it over a sheet of `sheetMM` whose painter draws `unitsPerMM` logical units per millimetre,
    // y down, the sheet's corner at the origin.
    void Paint(QPainter& painter, const QSizeF& sheetMM, double unitsPerMM) const;

private:
    struct Spacing {
        int mode = -1;  // 0 single, 1 one and a half, 2 double, 3 a fixed length, 4 a multiple
        double value = 0;
        // The gap between rows or columns of text whose line is `line` tenths of a millimetre high.
        double Gap(double line) const;
    };
    void PaintText(QPainter& painter, const QSizeF& sheet) const;
    void PaintPicture(QPainter& painter, const QSizeF& sheet) const;
    // The text's font at `tenths` tenths of a millimetre.
    QFont FontOf(double tenths) const;

    QImage m_picture;
    double m_scale = 0;  // the picture's, in percent; 0 fitted to the sheet
    QString m_text;
    QString m_family;
    double m_size = 0;   // tenths of a millimetre; 0 automatic
    QColor m_colour;
    double m_angle = 0;  // degrees, counter-clockwise
    bool m_tile = false;
    Spacing m_rows, m_columns;
};
