#pragma once
// The elements of a drawing document: pages, content entries, the five entity kinds, dimensions, objects and
// line styles, as the OSD reader fills them and the control's view and renderer read them.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace osd {

using COLORREF = std::uint32_t;

// Device rounding of every drawing and mouse mapping: halves go down, on the single-precision value.
int rnd(float v);

enum EntityKind : int { KindLine = 1, KindArc = 2, KindText = 3, KindBoundary = 4, KindFill = 5 };

// Frame marks of lines, written by the frame detection.
enum FrameMark : int { FrameNone = 0, FrameInner = 2, FrameOuter = 3 };

class COsdEntity {
public:
    std::uint32_t m_nStyle = 0xFFFF;
    std::uint16_t m_nPenWidth = 0;  // 1/256 of a drawing unit
    int m_nThin = 0;
    COLORREF m_crColor = 0;
    int m_nView = 0;
    char m_cLineType = 0;
    int m_nDimension = 0;  // 0 or negative: belongs to no dimension

    // Pen width in pixels: 'N' thin 1 else 2, 'S' 1, other modes the width scaled by the display scale.
    int PenWidth(float scale, char mode) const;
    // Colour against background B: 'y' inverts black and white backgrounds, 'n' keeps the entity
    // visible on a background of nearly its own colour, other modes give the entity colour.
    COLORREF DisplayColour(char mode, COLORREF background) const;
};

class COsdLine : public COsdEntity {
public:
    COsdLine() { m_nStyle = 0xF0; }
    float m_fX1 = 0, m_fY1 = 0, m_fX2 = 0, m_fY2 = 0;
    float m_fFifth = 1.0f;
    int m_nFrameMark = FrameNone;  // trailing int of the record
};

class COsdArc : public COsdEntity {
public:
    COsdArc() { m_nStyle = 0xFFF0; }
    static constexpr std::uint32_t Clockwise = 0x100;
    static constexpr std::uint32_t FullCircle = 0x400;
    float m_fCx = 0, m_fCy = 0, m_fRadius = 0, m_fStart = 0, m_fEnd = 0, m_fSixth = 0;
    int m_nTrailing = 0;
};

class COsdText : public COsdEntity {
public:
    float m_fX = 0, m_fY = 0;
    float m_fAngle = 0;        // degrees
    int m_nHeight100 = 0;      // height x 100, rounded up
    int m_nWidth100 = 0;       // width factor x 100, rounded up
    float m_fSpacing = 0, m_fSecondFactor = 0;
    float m_fVersion = 0;      // the OSD version the record was read under
    int m_nTrailing1 = 0, m_nTrailing2 = 0;
    QByteArray m_content;      // GBK bytes
    QString m_strFont;         // at most FontNameMax characters

    static constexpr int FontNameMax = 34;
    QString Content() const;   // decoded
};

struct OsdPoint {
    float x = 0, y = 0;
};

class COsdBoundary : public COsdEntity {
public:
    int m_nPointCount = 0;
    int m_nExtra = 0;
    std::vector<OsdPoint> m_points;
};

class COsdFill : public COsdBoundary {
public:
    COLORREF m_crFill = 0;
};

struct DimensionMember {
    int kind = 0;
    int number = 0;
    bool operator==(const DimensionMember&) const = default;
};

class COsdDimension {
public:
    std::uint32_t m_nAttribute = 0;  // 47: drawn with the second pen mode
    std::vector<DimensionMember> m_members;
};

class COsdPage {
public:
    int m_nFirstLevel = 0, m_nLastLevel = 0;
    float m_fMinX = 0, m_fMinY = 0, m_fMaxX = 0, m_fMaxY = 0;
    int m_nStored1 = 0, m_nStored2 = 0;
    int m_nViewCount = 0;
    std::vector<int> m_views;  // 1-based, sized count + 1
    QString m_strName;

    bool HasView(int view) const;
    void Normalise();  // minimum <= maximum per axis
};

struct COsdContentEntry {
    int m_n1 = 0, m_n2 = 0;
    int m_nPageCount = 0;
    QString m_strName;
};

struct COsdLineStyle {
    int m_nCount = 0;   // even, 2 to 14
    int m_nStyle = 0;   // at least 101
    std::vector<float> m_dashes;
};

// An object record: a drawing, picture or raster image placed on a page, or an archive of embedded items.
class CInsertObject {
public:
    bool m_bArchive = false;
    float m_fX = 0, m_fY = 0, m_fWidth = 0, m_fHeight = 0;  // spans x..x+width and y-height..y
    float m_fFifth = 0;
    float m_fScale = 1.0f;
    QString m_strFile;  // full path; empty when the record named no usable file
    int m_nView = 0;
    int m_nLevel = -1;
    float m_fDimScale = 0;
    int m_nMargins[4] = {0, 0, 0, 0};
};

struct PageGroup {
    int mode = 0;
    int first = 0;
    int last = 0;
    QString name;
    long long PageCount() const { return (long long)last - first + 1; }
};

struct MacroEntry {
    QByteArray key;
    QByteArray value;
};

struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace osd
