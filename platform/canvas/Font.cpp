#include "platform/canvas/Font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace canvas {

namespace {

const QString kChineseFamily = QStringLiteral("WenQuanYi Micro Hei");

bool isChineseSystemFace(const QString& face)
{
    static const QStringList kFaces = {
        QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("黑体"), QStringLiteral("仿宋"),
        QStringLiteral("楷体"), QStringLiteral("微软雅黑"), QStringLiteral("simsun"), QStringLiteral("nsimsun"),
        QStringLiteral("simhei"), QStringLiteral("fangsong"), QStringLiteral("kaiti"),
        QStringLiteral("microsoft yahei")};
    QString name = face.trimmed().toLower();
    name.remove(QStringLiteral("_gb2312"));
    return kFaces.contains(name);
}

// Any CJK character in the name marks a Chinese face we do not have.
bool hasCjkCharacter(const QString& face)
{
    return std::any_of(face.begin(), face.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

}  // namespace

QString familyForFace(const QString& face, int charSet, int pitchAndFamily)
{
    const QString name = face.trimmed();
    // The installed families themselves: the font database's own lookup also answers true for names that
    // fontconfig would substitute.
    if (!name.isEmpty() && QFontDatabase::families().contains(name, Qt::CaseInsensitive))
        return name;
    if (charSet == GB2312_CHARSET || isChineseSystemFace(name) || hasCjkCharacter(name))
        return kChineseFamily;
    return (pitchAndFamily & 0x3) == FIXED_PITCH ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
}

DeviceFont::DeviceFont(const LogFont& logFont, double unitsPerLogicalX, double unitsPerLogicalY, int dpiY)
    : m_font(familyForFace(logFont.faceName, logFont.charSet, logFont.pitchAndFamily)),
      m_escapement(logFont.escapement / 10.0)
{
    // Unhinted outlines and no kerning keep advances proportional to the size, so text measured at one
    // resolution lays out alike at another.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_font.setKerning(false);
    m_font.setWeight(QFont::Weight(logFont.weight <= 0 ? FW_NORMAL : std::min(logFont.weight, 1000)));
    m_font.setItalic(logFont.italic);
    m_font.setUnderline(logFont.underline);
    m_font.setStrikeOut(logFont.strikeOut);

    const double ux = std::abs(unitsPerLogicalX), uy = std::abs(unitsPerLogicalY);
    double pixels = 12.0 * dpiY / 72.0;
    if (logFont.height < 0) {
        pixels = -double(logFont.height) * uy;
    } else if (logFont.height > 0) {
        // A cell height: the em is the cell less its internal leading.
        QFont reference = m_font;
        reference.setPixelSize(1000);
        const QFontMetricsF m(reference);
        pixels = logFont.height * uy * 1000.0 / (m.ascent() + m.descent());
    }
    m_font.setPixelSize(int(std::clamp(std::round(pixels), 1.0, double(std::numeric_limits<int>::max()))));

    if (logFont.width != 0) {
        const double natural = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char('x'));
        if (natural > 0)
            m_stretch = std::abs(logFont.width) * ux / natural;
    }
}

DeviceFontMetrics DeviceFont::metrics() const
{
    const QFontMetricsF m(m_font);
    DeviceFontMetrics out;
    out.ascent = m.ascent();
    out.descent = m.descent();
    out.height = out.ascent + out.descent;
    out.internalLeading = out.height - m_font.pixelSize();
    out.averageCharWidth = m.horizontalAdvance(QLatin1Char('x')) * m_stretch;
    out.capHeight = m.capHeight();
    return out;
}

double DeviceFont::advance(const QString& text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text) * m_stretch;
}

}  // namespace canvas
