/*
 * Walks an enhanced metafile record by record and turns its drawing records into scene paths and
 * texts, in millimetres with y upwards. Reader::run checks the header, then passes each record
 * that libuemf accepts to handle, which either changes the device-context state (mapping, pen,
 * brush, font, text settings) or draws with it. Coordinates go through toMm as they are read, so a
 * later mapping change does not move what was already drawn. Single line segments collect in
 * m_path until flush adds them as one path; moves, other figures, pen selections, restores and the
 * end record flush first. A Reader serves one run, because the result is moved out at the end
 * record.
 */
#include "platform/plugins/EmfReader.h"

#include "platform/plugins/AcceptError.h"

#include <QHash>
#include <QStack>
#include <cmath>
#include <cstring>

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

namespace plugins {

namespace {

// A record's bytes; every read is checked against its size.
class Record {
public:
    // Borrows the bytes without copying them, so the file's buffer must outlive the record.
    Record(const char* data, size_t size) : m_data(data), m_size(size) {}
    // Copies a T out of the record, or returns false and leaves out untouched when it does not
    // fit. The copy goes through memcpy because the bytes need not be aligned for T.
    template <class T>
    bool read(size_t offset, T& out) const
    {
        // Subtracting from the size, rather than adding to the offset, keeps a huge offset from
        // wrapping. In a 12-byte record a 4-byte value at offset 8 fits (4 > 4 is false), an
        // 8-byte one does not.
        if (offset > m_size || sizeof(T) > m_size - offset)
            return false;
        std::memcpy(&out, m_data + offset, sizeof(T));
        return true;
    }
    size_t size() const { return m_size; }
    const char* data() const { return m_data; }

private:
    const char* m_data;
    size_t m_size;
};

// How toMm gets from logical units to device pixels: first the world transform, then window to
// view port according to the map mode.
struct Mapping {
    int mapMode = U_MM_TEXT;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;  // world to page space
};

struct Pen {
    QRgb colour = qRgb(0, 0, 0);
    double width = 0;  // logical units
    bool none = false;
};

// What closed figures are filled with; hatched and pattern brushes fill nothing (their outline is drawn).
struct Brush {
    QRgb colour = qRgb(255, 255, 255);
    bool none = false;
};

struct Font {
    // createObject stores the absolute value; 0 means no height is known and text falls back to a
    // fixed size.
    double height = 0;  // logical units, the cell's or the character's
    double angle = 0;   // radians
};

// What SAVEDC keeps and RESTOREDC brings back.
struct DcState {
    Mapping mapping;
    Pen pen;
    Brush brush;
    Font font;
    QRgb textColour = qRgb(0, 0, 0);
    uint32_t textAlign = U_TA_TOP | U_TA_LEFT;
};

// States kept by SAVEDC; deeper saves are counted and come back as the deepest kept one.
constexpr qsizetype kMaxSavedStates = 1024;
// Of a font's height, what lies above the baseline and below it.
constexpr double kAscent = 0.8, kDescent = 0.2;

// Makes an opaque colour from the three channels and drops the fourth byte, so addFigure can
// recognise white by a plain comparison.
QRgb colourOf(U_COLORREF c) { return qRgb(c.Red, c.Green, c.Blue); }

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    EmfResult run()
    {
        U_EMRHEADER header{};
        // The header must be the first record and carry the metafile signature; other input is
        // refused before any of its fields is used.
        if (m_data.size() < qsizetype(U_SIZE_EMRHEADER_MIN) || !Record(m_data.constData(), size_t(m_data.size())).read(0, header)
            || header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE)
            throw AcceptError(QStringLiteral("不是增强型图元文件"));
        // A header that is not the size it says, or a file shorter than its header says, is damaged.
        if (header.emr.nSize < U_SIZE_EMRHEADER_MIN || header.emr.nSize % 4 || header.emr.nSize > size_t(m_data.size())
            || header.nBytes > size_t(m_data.size()))
            throw AcceptError(QStringLiteral("图元文件已损坏"));
        // createObject refuses indices from this count upwards.
        m_handles = header.nHandles;
        // Millimetres per pixel of the reference device: 320 mm across 1280 pixels give 0.25. A
        // missing or negative size falls back to 0.25, which also keeps toMm from dividing by
        // zero.
        m_pixelMm = QSizeF(header.szlDevice.cx > 0 && header.szlMillimeters.cx > 0
                               ? double(header.szlMillimeters.cx) / header.szlDevice.cx : 0.25,
                           header.szlDevice.cy > 0 && header.szlMillimeters.cy > 0
                               ? double(header.szlMillimeters.cy) / header.szlDevice.cy : 0.25);
        // Negated as doubles: a damaged header may hold INT_MIN.
        m_result.frameMm = QRectF(QPointF(header.rclFrame.left / 100.0, -double(header.rclFrame.bottom) / 100.0),
                                  QPointF(header.rclFrame.right / 100.0, -double(header.rclFrame.top) / 100.0));
        // Starts at the header again; handle has no case for it, so it passes without effect.
        size_t offset = 0;
        const size_t total = size_t(m_data.size());
        while (offset + sizeof(U_EMR) <= total) {
            U_EMR emr;
            std::memcpy(&emr, m_data.constData() + offset, sizeof emr);
            // A size below the record head could leave the offset standing still, and one past the
            // remaining bytes would read outside the file. Leaving the loop here ends in the
            // exception below.
            if (emr.nSize < sizeof(U_EMR) || emr.nSize % 4 || emr.nSize > total - offset)
                break;
            const Record record(m_data.constData() + offset, emr.nSize);
            // Advances before the record is judged, so that a rejected record is stepped over.
            offset += emr.nSize;
            if (emr.iType == U_EMR_EOF) {
                // The last polyline may still be waiting in m_path. Bytes after the end record are
                // ignored.
                flush();
                return std::move(m_result);
            }
            // A record that fails libuemf's own check is skipped and the rest of the picture is
            // still read.
            if (U_emf_record_safe(record.data()))
                handle(emr.iType, record);
        }
        // Every picture ends with its end record: without it the file was cut short or a record is damaged.
        throw AcceptError(QStringLiteral("图元文件不完整"));
    }

private:
    // ---- coordinates ----
    static double unitMm(int mapMode)
    {
        // Millimetres per logical unit for the map modes with a fixed physical scale, for instance
        // 1440 twips to the inch. The 0 for other modes tells toMm to take another branch.
        switch (mapMode) {
        case U_MM_LOMETRIC: return 0.1;
        case U_MM_HIMETRIC: return 0.01;
        case U_MM_LOENGLISH: return kInchMm / 100;
        case U_MM_HIENGLISH: return kInchMm / 1000;
        case U_MM_TWIPS: return kInchMm / 1440;
        default: return 0;
        }
    }

    // Logical units to millimetres, y upwards.
    QPointF toMm(double worldX, double worldY) const
    {
        const Mapping& m = m_state.mapping;
        const QPointF page = m.world.map(QPointF(worldX, worldY));
        const double x = page.x(), y = page.y();
        QPointF device;
        // In these modes logical y grows upwards while device y grows downwards, hence the minus
        // on y; the return line turns it back. With 0.1 mm units and 0.25 mm pixels, y = 100
        // becomes device -40 and then +10 mm.
        if (const double u = unitMm(m.mapMode); u > 0) {
            device = QPointF((x - m.windowOrg.x()) * u / m_pixelMm.width() + m.viewportOrg.x(),
                             -(y - m.windowOrg.y()) * u / m_pixelMm.height() + m.viewportOrg.y());
        } else if (m.mapMode == U_MM_ANISOTROPIC || m.mapMode == U_MM_ISOTROPIC) {
            // A zero window extent would divide by zero, so that axis keeps the scale 1.
            double sx = m.windowExt.width() ? m.viewportExt.width() / m.windowExt.width() : 1;
            double sy = m.windowExt.height() ? m.viewportExt.height() / m.windowExt.height() : 1;
            if (m.mapMode == U_MM_ISOTROPIC) {  // one scale both ways, the smaller, each keeping its sign
                // With a window of 100 × 100 and a view port of 200 × -50 the scales are 2 and
                // -0.5; both become 0.5 in size, giving 0.5 and -0.5, so the flip of y survives.
                const double scale = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(scale, sx);
                sy = std::copysign(scale, sy);
            }
            device = QPointF((x - m.windowOrg.x()) * sx + m.viewportOrg.x(),
                             (y - m.windowOrg.y()) * sy + m.viewportOrg.y());
        } else {
            // MM_TEXT and unknown modes: one logical unit is one pixel, and only the origins shift
            // it.
            device = QPointF(x - m.windowOrg.x() + m.viewportOrg.x(), y - m.windowOrg.y() + m.viewportOrg.y());
        }
        // Device y runs down and scene y runs up: 40 pixels down at 0.25 mm become -10 mm.
        return {device.x() * m_pixelMm.width(), -device.y() * m_pixelMm.height()};
    }

    double lengthMm(double logical) const
    {
        // Takes the difference of two mapped points so that origins and translations cancel out.
        // The length is measured along the logical y axis.
        const QPointF a = toMm(0, 0), b = toMm(0, logical);
        return std::abs(b.y() - a.y());
    }

    static QTransform transformOf(const U_XFORM& x)
    {
        // QTransform multiplies row vectors as the metafile does, so the six elements go in
        // unchanged.
        const QTransform t(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
        // A NaN or an infinity in one element makes the whole sum non-finite, so a single test
        // covers all six. A damaged transform becomes the identity instead of spreading NaN into
        // the scene.
        return std::isfinite(t.m11() + t.m12() + t.m21() + t.m22() + t.dx() + t.dy()) ? t : QTransform();
    }

    void modifyWorld(const Record& r)
    {
        U_XFORM x;
        uint32_t mode = 0;
        // A record too short to hold both the transform and the mode leaves the world transform as
        // it was.
        if (!r.read(sizeof(U_EMR), x) || !r.read(sizeof(U_EMR) + sizeof(U_XFORM), mode))
            return;
        // In a QTransform product the left factor acts first. With a world scale of 2 and a new
        // shift of 10, the point 0 ends at 20 after a left multiply and at 10 after a right one.
        // An unknown mode changes nothing.
        if (mode == U_MWT_IDENTITY)
            m_state.mapping.world = QTransform();
        else if (mode == U_MWT_LEFTMULTIPLY)  // the new transform acts first
            m_state.mapping.world = transformOf(x) * m_state.mapping.world;
        else if (mode == U_MWT_RIGHTMULTIPLY)
            m_state.mapping.world = m_state.mapping.world * transformOf(x);
        else if (mode == 4)  // set
            m_state.mapping.world = transformOf(x);
    }

    // ---- output ----
    void flush()
    {
        // Uses the pen and width stored by lineTo, not the current ones, since the mapping may
        // have changed after the first segment.
        if (m_path.size() >= 2)
            addPath(m_path, false, m_pathPen, m_pathWidthMm);
        m_path.clear();
    }

    void addPath(const QPolygonF& points, bool closed)
    {
        // The pen width is in logical units, so the mapping in force now decides its millimetres.
        addPath(points, closed, m_state.pen, lengthMm(m_state.pen.width));
    }

    // The pen and its width as they were when the figure was drawn.
    void addPath(const QPolygonF& points, bool closed, const Pen& pen, double widthMm)
    {
        // A null pen leaves no path, but a figure's filled area has been added separately and
        // stays.
        if (pen.none)
            return;
        ScenePath path;
        path.points = points;
        path.closed = closed;
        path.colour = pen.colour;
        path.width = widthMm;
        m_result.scene.add(std::move(path));
    }

    // A closed figure: the area inside an odd number of its rings filled with the brush (a white brush covers
    // what lies under it, as paper), then each ring outlined with the pen.
    void addFigure(const QList<QPolygonF>& rings)
    {
        // A poly-polygon record may hold no polygons, and rings.first() needs at least one.
        if (rings.isEmpty())
            return;
        if (!m_state.brush.none) {
            ScenePath area;
            // The first ring goes into points and the others into rings; together they make one
            // area, so a ring inside another leaves a hole.
            area.points = rings.first();
            area.rings = rings.mid(1);
            area.closed = area.filled = true;
            area.colour = m_state.brush.colour;
            area.blank = area.colour == qRgb(255, 255, 255);
            m_result.scene.add(std::move(area));
        }
        for (const QPolygonF& ring : rings)
            addPath(ring, true);
    }

    void moveTo(const QPointF& p)
    {
        // A move ends the running polyline, which has to be added before the position changes.
        flush();
        m_position = p;
    }

    void lineTo(const QPointF& p)
    {
        // The first segment fixes the start point, the pen and the width for the whole polyline;
        // later ones only append their end. Selecting another pen flushes, so one path never mixes
        // two pens.
        if (m_path.isEmpty()) {
            m_path.append(m_position);
            m_pathPen = m_state.pen;
            m_pathWidthMm = lengthMm(m_state.pen.width);
        }
        m_path.append(p);
        m_position = p;
    }

    // ---- records ----
    template <class Point>
    QPolygonF points(const Record& r, size_t offset, uint32_t count) const
    {
        QPolygonF out;
        // Bounds the count by division, so a large count can neither overflow nor reserve memory
        // the record does not back. With 12 bytes left, three 4-byte points fit and a count of 4
        // gives an empty result. The std::min keeps the subtraction from wrapping when the offset
        // lies past the end.
        if (count > (r.size() - std::min(offset, r.size())) / sizeof(Point))
            return out;
        out.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            Point p;
            // The result needs no check, because the count was tested against the record's size
            // above.
            r.read(offset + i * sizeof(Point), p);
            out.append(toMm(p.x, p.y));
        }
        return out;
    }

    static QPolygonF bezier(const QPointF& start, const QPolygonF& controls)
    {
        // Returns the curve without its start point, so callers can append it to a path that
        // already ends there.
        QPolygonF out;
        QPointF p0 = start;
        // Takes the controls in threes, two handles and an end point, and ignores an incomplete
        // group at the end: of 7 controls the first 6 are used.
        for (qsizetype i = 0; i + 2 < controls.size(); i += 3) {
            const QPointF p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
            // Each segment becomes 16 chords. At s = 8 the four points weigh 1/8, 3/8, 3/8 and
            // 1/8; at s = 16 the result is p3 itself, so neighbouring segments meet without a gap.
            for (int s = 1; s <= 16; ++s) {
                const double t = s / 16.0, u = 1 - t;
                out.append(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            p0 = p3;
        }
        return out;
    }

    template <class Point>
    void poly(const Record& r, uint32_t type)
    {
        uint32_t count = 0;
        // The point count follows the record head and the bounding rectangle, and the points
        // follow the count.
        const size_t countAt = sizeof(U_EMR) + sizeof(U_RECTL);
        if (!r.read(countAt, count))
            return;
        const QPolygonF pts = points<Point>(r, countAt + sizeof(uint32_t), count);
        // Covers both a count of zero and one larger than the record holds; the cases below rely
        // on a first point.
        if (pts.isEmpty())
            return;
        switch (type) {
        case U_EMR_POLYLINE: case U_EMR_POLYLINE16:
            flush();
            addPath(pts, false);
            break;
        case U_EMR_POLYGON: case U_EMR_POLYGON16:
            flush();
            addFigure({pts});
            break;
        case U_EMR_POLYLINETO: case U_EMR_POLYLINETO16:
            // No flush here: these points continue the running polyline from the current position,
            // just like LineTo records.
            for (const QPointF& p : pts)
                lineTo(p);
            break;
        case U_EMR_POLYBEZIER: case U_EMR_POLYBEZIER16: {
            flush();
            // The record's first point is the curve's start, which bezier leaves out of its
            // result.
            QPolygonF curve{pts.first()};
            curve += bezier(pts.first(), pts.mid(1));
            addPath(curve, false);
            break;
        }
        default:  // POLYBEZIERTO
            // The curve is computed in full before the loop body runs, so lineTo moving m_position
            // does not disturb it.
            for (const QPointF& p : bezier(m_position, pts))
                lineTo(p);
        }
    }

    template <class Point>
    void polyPoly(const Record& r, bool closed)
    {
        uint32_t polys = 0, total = 0;
        const size_t at = sizeof(U_EMR) + sizeof(U_RECTL);
        // Each polygon needs a 4-byte count in the record, so a larger number of polygons cannot
        // be true. The test also bounds the loop below.
        if (!r.read(at, polys) || !r.read(at + 4, total) || polys > r.size() / 4)
            return;
        const size_t countsAt = at + 8, pointsAt = countsAt + size_t(polys) * 4;
        // If the total does not fit the record this is empty, and the first non-zero count below
        // then rejects the record.
        const QPolygonF all = points<Point>(r, pointsAt, total);
        flush();
        QList<QPolygonF> parts;
        qsizetype next = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            uint32_t n = 0;
            // The counts must not ask for more points than were read. With 7 points, counts of 4
            // and 3 split them; with 4 and 4 the second exceeds the 3 left, and nothing of the
            // record is drawn.
            if (!r.read(countsAt + i * 4, n) || n > all.size() - next)
                return;
            parts.append(all.mid(next, n));
            next += n;
        }
        if (closed)
            return addFigure(parts);  // the polygons of one record are one area
        for (const QPolygonF& part : std::as_const(parts))
            addPath(part, false);
    }

    void box(const Record& r, bool ellipse)
    {
        U_RECTL rect;
        if (!r.read(sizeof(U_EMR), rect))
            return;
        flush();
        const QPointF a = toMm(rect.left, rect.top), b = toMm(rect.right, rect.bottom);
        if (!ellipse)
            return addFigure({QPolygonF{a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())}});
        const QPointF c = (a + b) / 2;
        // The mapping may flip either axis, so the corners can arrive in any order; the radii need
        // absolute values.
        const double rx = std::abs(b.x() - a.x()) / 2, ry = std::abs(b.y() - a.y()) / 2;
        QPolygonF pts;
        // 72 points in steps of 5 degrees (pi / 36). The first is not repeated at the end because
        // addFigure closes the ring.
        for (int i = 0; i < 72; ++i)
            pts.append(c + QPointF(rx * std::cos(i * M_PI / 36), ry * std::sin(i * M_PI / 36)));
        addFigure({pts});
    }

    void text(const Record& r)
    {
        U_EMRTEXT emrtext;
        // The text description follows the bounding rectangle, the graphics mode and the two scale
        // factors.
        const size_t at = sizeof(U_EMR) + sizeof(U_RECTL) + sizeof(uint32_t) + 2 * sizeof(U_FLOAT);
        // offString counts from the start of the record and each character takes two bytes.
        // Dividing the remaining bytes keeps the check free of overflow.
        if (!r.read(at, emrtext) || emrtext.offString > r.size() || emrtext.nChars > (r.size() - emrtext.offString) / 2)
            return;
        QString characters(qsizetype(emrtext.nChars), Qt::Uninitialized);
        // The characters are UTF-16 units like QString's own; the copy fills the whole
        // uninitialised string.
        std::memcpy(characters.data(), r.data() + emrtext.offString, size_t(emrtext.nChars) * 2);
        SceneText t;
        t.text = characters.trimmed();
        t.position = toMm(emrtext.ptlReference.x, emrtext.ptlReference.y);
        const double fontMm = m_state.font.height > 0 ? lengthMm(m_state.font.height) : 0;
        // The scene text is three quarters of the font height: a 4 mm font gives 3 mm. Without a
        // usable height it is 2.5 mm, and dividing by 0.75 below gives the matching font height of
        // about 3.33 mm for the placement.
        t.height = fontMm > 0 ? fontMm * 0.75 : 2.5;
        t.rotation = m_state.font.angle;
        t.colour = m_state.textColour;
        placeByAlignment(t, fontMm > 0 ? fontMm : t.height / 0.75);
        m_result.scene.add(std::move(t));
    }

    // The text alignment says where the reference point lies on the text: its top (the baseline lies an
    // ascent below), its baseline or its bottom (a descent below the baseline); its left, centre or right.
    void placeByAlignment(SceneText& t, double fontMm) const
    {
        // The baseline flag contains the bottom flag's bit, so it serves as the mask for the
        // vertical choice; the centre flag does the same for the horizontal one. Plain equality
        // after masking tells the values apart.
        const uint32_t vertical = m_state.textAlign & U_TA_BASELINE;
        // For a 4 mm font, a reference point at the top puts the baseline 3.2 mm below it, one at
        // the bottom 0.8 mm above it.
        const double rise = vertical == U_TA_BASELINE ? 0 : vertical == U_TA_BOTTOM ? kDescent * fontMm : -kAscent * fontMm;
        // Moves along the text's own upward direction: (0, 1) for unrotated text, (-1, 0) for text
        // turned by 90 degrees.
        t.baseline = t.position + QPointF(-std::sin(t.rotation), std::cos(t.rotation)) * rise;
        const uint32_t horizontal = m_state.textAlign & U_TA_CENTER;
        t.justify = horizontal == U_TA_CENTER ? 0.5 : horizontal == U_TA_RIGHT ? 1 : 0;
    }

    void createObject(uint32_t type, const Record& r)
    {
        uint32_t index = 0;
        if (!r.read(sizeof(U_EMR), index) || index >= m_handles)
            return;  // the header's handle table bounds the objects a picture holds
        // Pens, brushes and fonts share one index space. Clearing the slot in all three tables
        // keeps an index from naming two objects, which selectObject relies on.
        m_pens.remove(index), m_brushes.remove(index), m_fonts.remove(index);
        if (type == U_EMR_CREATEPEN) {
            U_LOGPEN pen;
            // The object follows the 4-byte index. The low four bits of the style hold the line
            // style, and the null style means no outline.
            if (r.read(sizeof(U_EMR) + 4, pen))
                m_pens.insert(index, {colourOf(pen.lopnColor), double(pen.lopnWidth.x), (pen.lopnStyle & 0xF) == U_PS_NULL});
        } else if (type == U_EMR_EXTCREATEPEN) {
            U_EXTLOGPEN pen;
            // Four more 32-bit fields, which describe a bitmap, stand between the index and the
            // pen.
            if (r.read(sizeof(U_EMR) + 4 + 16, pen))
                m_pens.insert(index, {colourOf(pen.elpColor),
                                      (pen.elpPenStyle & U_PS_GEOMETRIC) ? double(pen.elpWidth) : 0,
                                      (pen.elpPenStyle & 0xF) == U_PS_NULL});
        } else if (type == U_EMR_CREATEBRUSHINDIRECT) {
            U_LOGBRUSH brush;
            // A brush that is not solid is stored as none, so addFigure draws only the outline.
            if (r.read(sizeof(U_EMR) + 4, brush))
                m_brushes.insert(index, {colourOf(brush.lbColor), brush.lbStyle != U_BS_SOLID});
        } else if (type == U_EMR_EXTCREATEFONTINDIRECTW) {
            U_LOGFONT font;
            // The sign of lfHeight only tells cell height from character height and is dropped.
            // The escapement is in tenths of a degree: 900 becomes pi / 2.
            if (r.read(sizeof(U_EMR) + 4, font))
                m_fonts.insert(index, {std::abs(double(font.lfHeight)), font.lfEscapement / 10.0 * M_PI / 180});
        }
    }

    void selectObject(const Record& r)
    {
        uint32_t index = 0;
        if (!r.read(sizeof(U_EMR), index))
            return;
        // Stock objects are marked by a flag in the index and have no entry in the tables.
        if (index & U_STOCK_OBJECT)
            return selectStockObject(index);
        if (m_pens.contains(index)) {
            // The polyline so far belongs to the old pen. Brush and font do not affect it, so
            // selecting those needs no flush.
            flush();
            // Copies the pen into the state, so deleting or replacing the table entry later does
            // not change what is selected.
            m_state.pen = m_pens.value(index);
        } else if (m_brushes.contains(index)) {
            m_state.brush = m_brushes.value(index);
        } else if (m_fonts.contains(index)) {
            m_state.font = m_fonts.value(index);
        }
    }

    void selectStockObject(uint32_t index)
    {
        switch (index) {
        case U_WHITE_BRUSH: m_state.brush = {qRgb(255, 255, 255), false}; break;
        case U_LTGRAY_BRUSH: m_state.brush = {qRgb(192, 192, 192), false}; break;
        case U_GRAY_BRUSH: m_state.brush = {qRgb(128, 128, 128), false}; break;
        case U_DKGRAY_BRUSH: m_state.brush = {qRgb(64, 64, 64), false}; break;
        case U_BLACK_BRUSH: m_state.brush = {qRgb(0, 0, 0), false}; break;
        case U_NULL_BRUSH: m_state.brush = {qRgb(0, 0, 0), true}; break;
        case U_WHITE_PEN: case U_BLACK_PEN: case U_NULL_PEN:
            flush();
            // The stock pens have width 0; the null pen differs from the black one only in drawing
            // nothing.
            m_state.pen = {index == U_WHITE_PEN ? qRgb(255, 255, 255) : qRgb(0, 0, 0), 0, index == U_NULL_PEN};
            break;
        default: break;
        }
    }

    void saveDc()
    {
        // The bound keeps a long run of saves from growing the stack without limit; saves past it
        // are only counted, so that later restores still pair up.
        if (m_saved.size() < kMaxSavedStates)
            m_saved.push(m_state);
        else
            ++m_unsaved;
    }

    // RESTOREDC -n brings back the state saved n saves ago and forgets the saves after it.
    void restoreDc(const Record& r)
    {
        int32_t relative = 0;
        // Only relative restores are handled, and one that goes back further than the saves made
        // is ignored. Widening before negating keeps INT_MIN from overflowing.
        if (!r.read(sizeof(U_EMR), relative) || relative >= 0 || -qint64(relative) > m_saved.size() + m_unsaved)
            return;
        qint64 back = -qint64(relative);
        // The counted saves are the newest, so they are used up first. With 1024 kept and 3
        // counted, going back 2 leaves 1 counted, while going back 5 uses all 3 and takes 2 from
        // the stack.
        const qint64 fromUncounted = std::min(back, m_unsaved);
        m_unsaved -= fromUncounted;
        back -= fromUncounted;
        // The pending polyline was drawn under the state about to be replaced.
        flush();
        if (back == 0) {
            // Read without popping, because this entry still belongs to its own save. back is at
            // least 1 on entry, so reaching 0 means there were counted saves, and those exist only
            // while the stack is full.
            m_state = m_saved.top();  // a save past the bound: the deepest kept state stands for it
            return;
        }
        // Drops the newer states and leaves the wanted one on top: for back = 3 two are popped
        // here and the third below.
        while (--back > 0)
            m_saved.pop();
        m_state = m_saved.pop();
    }

    void handle(uint32_t type, const Record& r)
    {
        // Scratch values shared by the cases. Each case acts only when its read succeeds, so a
        // short record changes nothing.
        U_POINTL p;
        U_SIZEL s;
        uint32_t value = 0;
        switch (type) {
        case U_EMR_SETWINDOWEXTEX:
            if (r.read(sizeof(U_EMR), s)) m_state.mapping.windowExt = QSizeF(s.cx, s.cy);
            break;
        case U_EMR_SETWINDOWORGEX:
            if (r.read(sizeof(U_EMR), p)) m_state.mapping.windowOrg = QPointF(p.x, p.y);
            break;
        case U_EMR_SETVIEWPORTEXTEX:
            if (r.read(sizeof(U_EMR), s)) m_state.mapping.viewportExt = QSizeF(s.cx, s.cy);
            break;
        case U_EMR_SETVIEWPORTORGEX:
            if (r.read(sizeof(U_EMR), p)) m_state.mapping.viewportOrg = QPointF(p.x, p.y);
            break;
        case U_EMR_SETMAPMODE:
            if (r.read(sizeof(U_EMR), value)) m_state.mapping.mapMode = int(value);
            break;
        case U_EMR_SETWORLDTRANSFORM:
            if (U_XFORM x; r.read(sizeof(U_EMR), x)) m_state.mapping.world = transformOf(x);
            break;
        case U_EMR_MODIFYWORLDTRANSFORM:
            modifyWorld(r);
            break;
        case U_EMR_SAVEDC:
            saveDc();
            break;
        case U_EMR_RESTOREDC:
            restoreDc(r);
            break;
        case U_EMR_SETTEXTCOLOR:
            if (U_COLORREF c; r.read(sizeof(U_EMR), c)) m_state.textColour = colourOf(c);
            break;
        case U_EMR_SETTEXTALIGN:
            if (r.read(sizeof(U_EMR), value)) m_state.textAlign = value;
            break;
        case U_EMR_MOVETOEX:
            if (r.read(sizeof(U_EMR), p)) moveTo(toMm(p.x, p.y));
            break;
        case U_EMR_LINETO:
            if (r.read(sizeof(U_EMR), p)) lineTo(toMm(p.x, p.y));
            break;
        case U_EMR_POLYLINE: case U_EMR_POLYGON: case U_EMR_POLYLINETO: case U_EMR_POLYBEZIER: case U_EMR_POLYBEZIERTO:
            poly<U_POINTL>(r, type);
            break;
        case U_EMR_POLYLINE16: case U_EMR_POLYGON16: case U_EMR_POLYLINETO16: case U_EMR_POLYBEZIER16:
        case U_EMR_POLYBEZIERTO16:
            poly<U_POINT16>(r, type);
            break;
        case U_EMR_POLYPOLYLINE: case U_EMR_POLYPOLYGON:
            polyPoly<U_POINTL>(r, type == U_EMR_POLYPOLYGON);
            break;
        case U_EMR_POLYPOLYLINE16: case U_EMR_POLYPOLYGON16:
            polyPoly<U_POINT16>(r, type == U_EMR_POLYPOLYGON16);
            break;
        case U_EMR_RECTANGLE: case U_EMR_ELLIPSE:
            box(r, type == U_EMR_ELLIPSE);
            break;
        case U_EMR_EXTTEXTOUTW:
            text(r);
            break;
        case U_EMR_CREATEPEN: case U_EMR_EXTCREATEPEN: case U_EMR_CREATEBRUSHINDIRECT: case U_EMR_EXTCREATEFONTINDIRECTW:
            createObject(type, r);
            break;
        case U_EMR_SELECTOBJECT:
            selectObject(r);
            break;
        case U_EMR_DELETEOBJECT:
            // An object that is still selected keeps working, since m_state holds a copy.
            if (r.read(sizeof(U_EMR), value)) m_pens.remove(value), m_brushes.remove(value), m_fonts.remove(value);
            break;
        // Records of other types are passed over without effect.
        default:
            break;
        }
    }

    // A reference to the caller's bytes, which must stay alive during run.
    const QByteArray& m_data;
    EmfResult m_result;
    QSizeF m_pixelMm{0.25, 0.25};
    DcState m_state;
    QStack<DcState> m_saved;
    qint64 m_unsaved = 0;  // saves past the bound
    uint32_t m_handles = 0;
    QHash<uint32_t, Pen> m_pens;
    QHash<uint32_t, Brush> m_brushes;
    QHash<uint32_t, Font> m_fonts;
    QPolygonF m_path;  // the figure being drawn with MoveTo/LineTo
    Pen m_pathPen;
    double m_pathWidthMm = 0;
    // Kept in scene millimetres, so a mapping change between two records leaves it where it was
    // drawn.
    QPointF m_position;
};

}  // namespace

// The temporary Reader lives until the end of the expression, and the result no longer refers to
// data's bytes.
EmfResult readEmf(const QByteArray& data) { return Reader(data).run(); }

}  // namespace plugins
