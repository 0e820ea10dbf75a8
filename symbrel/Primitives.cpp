/*
 * Turns primitives into one line of text and back, and works out pen widths in device units. Each
 * TextForm either replaces the buffer or fills the object from it. Lines and arcs put their own
 * coordinates in front of the shared part, whose leading '#' is what the reader looks for to find
 * it again. Texts are only read, from a layout of their own in which '#' stands before the height.
 */
#include "symbrel/Primitives.h"

#include "symbrel/Numeric.h"

#include "platform/system/Gbk.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The common part of every primitive's text form.
constexpr char kBaseForm[] = "#%x,%x,%x,%d,%d,%d\n";

// The text is cut at 511 characters, the room the buffer leaves beside the terminator.
QByteArray format(const char* pattern, ...)
{
    char buf[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buf, sizeof buf, pattern, args);
    va_end(args);
    return QByteArray(buf);
}

// The base part read from the given position of a text form; fields that do not match keep their values.
void readBase(CSymbolPrimitive& p, const char* text)
{
    // "%x" and "%d" store a full int, more than the one- and two-byte members hold, so the scan
    // goes through locals that are narrowed afterwards.
    unsigned extra = p.m_nExtra, marker = p.m_nMarker, flags = p.m_nFlags;
    int style = p.m_nLineStyle, colour = p.m_nColour, width = p.m_nWidth;
    std::sscanf(text, kBaseForm, &extra, &marker, &flags, &style, &colour, &width);
    p.m_nExtra = extra;
    p.m_nMarker = uint8_t(marker);
    p.m_nFlags = flags;
    p.m_nLineStyle = uint8_t(style);
    p.m_nColour = colour;
    p.m_nWidth = int16_t(width);
}

QByteArray baseForm(const CSymbolPrimitive& p)
{
    return format(kBaseForm, p.m_nExtra, unsigned(p.m_nMarker), p.m_nFlags, int(p.m_nLineStyle), p.m_nColour,
                  int(p.m_nWidth));
}

}  // namespace

float CSymbolPrimitive::PenWidth(float scale, char kind) const
{
    // With scale 2 and width 0, kind 'P' gives 2 * 128 / 256 = 1, while another kind gives 0.
    const int width = (kind == 'P' && m_nWidth == 0) ? 128 : m_nWidth;
    return float(RoundToInt(scale * float(width) / 256));
}

int CSymbolPrimitive::TextForm(QByteArray& buffer, int read)
{
    if (read)
        readBase(*this, buffer.constData());
    else
        buffer = baseForm(*this);
    return 1;
}

int CSymbolLine::TextForm(QByteArray& buffer, int read)
{
    if (!read) {
        // The order is both x values, then both y values; the scan below has to keep to it.
        buffer = format("%f,%f,%f,%f", m_fStartX, m_fEndX, m_fStartY, m_fEndY) + baseForm(*this);
        return 1;
    }
    std::sscanf(buffer.constData(), "%f,%f,%f,%f", &m_fStartX, &m_fEndX, &m_fStartY, &m_fEndY);
    if (const qsizetype hash = buffer.indexOf('#'); hash >= 0)
        readBase(*this, buffer.constData() + hash);
    return 1;
}

int CSymbolArc::TextForm(QByteArray& buffer, int read)
{
    // One pattern serves printing and scanning; when scanned, its blanks match any run of white
    // space, even none.
    static constexpr char kArcForm[] = "%f,%f,%f,%f,          %f,%f,%f,          %f,%f";
    if (!read) {
        buffer = format(kArcForm, m_fStartPointX, m_fEndPointX, m_fStartPointY, m_fEndPointY, m_fCentreX,
                        m_fCentreY, m_fRadius, m_fStartAngle, m_fEndAngle)
                 + baseForm(*this);
        return 1;
    }
    std::sscanf(buffer.constData(), kArcForm, &m_fStartPointX, &m_fEndPointX, &m_fStartPointY, &m_fEndPointY,
                &m_fCentreX, &m_fCentreY, &m_fRadius, &m_fStartAngle, &m_fEndAngle);
    if (const qsizetype hash = buffer.indexOf('#'); hash >= 0)
        readBase(*this, buffer.constData() + hash);
    return 1;
}

int CSymbolText::TextForm(QByteArray& buffer, int read)
{
    if (!read)
        return 1;
    m_strText.clear();
    int angle = int(m_fAngle), flags = int(m_nFlags), extra = int(m_nExtra);
    char colour = char(m_nColour & 0xFF);
    char face[32] = {};  // a face name holds 32 bytes with its terminator
    std::sscanf(buffer.constData(), "T%d,%f,%f,%d,#%d,%d,%f,%f,%d,%c,%d,%31s", &m_nNumber, &m_fX, &m_fY, &angle,
                &m_nHeight, &m_nWidth20, &m_fSpacing, &m_fFurther, &flags, &colour, &extra, face);
    m_fAngle = float(angle);
    m_nFlags = uint32_t(flags);
    m_nExtra = uint32_t(extra);
    // "%c" takes one character into the low byte of the colour.
    m_nColour = int32_t((uint32_t(m_nColour) & 0xFFFFFF00u) | uint8_t(colour));
    // Without a face in the line the present one stays.
    if (face[0])
        m_strFace = sys::fromGbk(face);
    return 1;
}
