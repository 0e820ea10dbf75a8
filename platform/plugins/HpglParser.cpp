#include "platform/plugins/HpglParser.h"

#include "platform/plugins/HpglStyles.h"
#include "platform/system/Gbk.h"

#include <QHash>
#include <QTransform>
#include <array>
#include <cmath>

namespace plugins {

namespace {

constexpr double kMaxCoordinate = 1073741823.0;  // HP-GL's coordinate range
constexpr int kMaxArcSteps = 720;
constexpr int kMaxEncodedDigits = 8;
constexpr char kEtx = 0x03;
// What one file may draw, over all its commands: paths and texts (a line type makes a path of every dash or
// dot) and points, each by the file's size with a floor, as few bytes of arc or dashed line ask for
// hundreds of points or pieces.
constexpr qint64 kMinItemBudget = 100'000;
constexpr qint64 kMinPointBudget = 4'000'000;
// P1-P2 of a plotter that was not told (no IP, no PS): an A0 sheet, as hp2xx takes it.
const QPointF kDefaultP2(47560, 33640);
constexpr qsizetype kMaxDashes = 100000;  // a finer line type on one line is drawn solid
constexpr double kDefaultCharWidthMm = 2.85, kDefaultCharHeightMm = 3.75;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

QRgb penColour(int pen)
{
    static const std::array<QRgb, 8> palette{qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(255, 0, 0),
                                             qRgb(0, 255, 0),     qRgb(255, 255, 0), qRgb(0, 0, 255),
                                             qRgb(255, 0, 255),   qRgb(0, 255, 255)};
    return pen >= 0 && pen < int(palette.size()) ? palette[size_t(pen)] : qRgb(0, 0, 0);
}

class Parser {
public:
    Parser(const QByteArray& data, const HpglOptions& options)
        : m_data(data), m_options(options),
          m_unitsPerMm(options.unitsPerMm > 0 && std::isfinite(options.unitsPerMm) ? options.unitsPerMm : 40),
          m_pointBudget(std::max<qint64>(kMinPointBudget, 2 * qint64(data.size()))),
          m_itemBudget(std::max<qint64>(kMinItemBudget, qint64(data.size())))
    {
    }

    HpglResult run()
    {
        while (m_pos < m_data.size() && !m_result.overBudget) {
            const char c = m_data[m_pos];
            if (c == 0x1B) {
                skipEscape();
            } else if (c == '@' && m_data.mid(m_pos, 4) == "@PJL") {
                skipLine();
            } else if (isLetter(c) && m_pos + 1 < m_data.size() && isLetter(m_data[m_pos + 1])) {
                const QByteArray command = m_data.mid(m_pos, 2).toUpper();
                m_pos += 2;
                dispatch(command);
            } else {
                ++m_pos;
            }
        }
        flush();
        return std::move(m_result);
    }

private:
    // ---- lexing ----
    void skipSeparators()
    {
        while (m_pos < m_data.size() && isSeparator(m_data[m_pos]))
            ++m_pos;
    }

    bool number(double& value)
    {
        skipSeparators();
        qsizetype p = m_pos;
        bool negative = false;
        if (p < m_data.size() && (m_data[p] == '-' || m_data[p] == '+'))
            negative = m_data[p++] == '-';
        double v = 0, scale = 0;
        bool digits = false;
        for (; p < m_data.size(); ++p) {
            const char c = m_data[p];
            if (c >= '0' && c <= '9') {
                digits = true;
                if (scale > 0)
                    v += (c - '0') * (scale /= 10);
                else if (v < kMaxCoordinate)
                    v = v * 10 + (c - '0');
            } else if (c == '.' && scale == 0) {
                scale = 1;
            } else {
                break;
            }
        }
        if (!digits)
            return false;
        m_pos = p;
        value = std::clamp(negative ? -v : v, -kMaxCoordinate, kMaxCoordinate);
        return true;
    }

    QList<double> numbers()
    {
        QList<double> out;
        double v;
        while (number(v))
            out.append(v);
        endCommand();
        return out;
    }

    void endCommand()
    {
        skipSeparators();
        if (m_pos < m_data.size() && m_data[m_pos] == ';')
            ++m_pos;
    }

    void skipLine()
    {
        while (m_pos < m_data.size() && m_data[m_pos] != '\n')
            ++m_pos;
    }

    // PCL escapes end with their first upper-case letter (or '@'); "ESC." device controls end with ':'.
    void skipEscape()
    {
        ++m_pos;
        const bool deviceControl = m_pos < m_data.size() && m_data[m_pos] == '.';
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (deviceControl ? c == ':' : (c >= '@' && c <= 'Z'))
                break;
        }
    }

    // ---- drawing ----
    QPointF toMm(const QPointF& plotter) const
    {
        const QPointF mm = m_turn.map(plotter) / m_unitsPerMm;
        return m_options.rotate ? QPointF(-mm.y(), mm.x()) : mm;
    }

    QPolygonF toMm(const QPolygonF& plotter) const
    {
        QPolygonF out;
        out.reserve(plotter.size());
        for (const QPointF& p : plotter)
            out.append(toMm(p));
        return out;
    }

    // Counts what the file draws; past the budget the file is read no further and is refused.
    bool spend(qsizetype points, qsizetype items = 0)
    {
        m_points += points;
        m_items += items;
        if (m_points > m_pointBudget || m_items > m_itemBudget)
            m_result.overBudget = true;
        return !m_result.overBudget;
    }

    // A path in the pen's colour and width.
    ScenePath penPath(const QPolygonF& plotterPoints) const
    {
        ScenePath path;
        path.points = toMm(plotterPoints);
        path.colour = penColour(m_pen);
        path.width = m_widths.value(m_pen, m_defaultWidth);
        return path;
    }

    void addPath(ScenePath path)
    {
        qsizetype points = path.points.size();
        for (const QPolygonF& ring : std::as_const(path.rings))
            points += ring.size();
        if (spend(points, 1))
            m_result.scene.add(std::move(path));
    }

    double p1p2Diagonal() const
    {
        const QPointF span = m_p1 == m_p2 ? kDefaultP2 : m_p2 - m_p1;
        return std::hypot(span.x(), span.y());
    }

    // The line type's dashes in plotter units: its length a share of P1-P2's diagonal, or millimetres.
    std::vector<double> dashLengths() const
    {
        const double length = m_lineType.absolute ? m_lineType.length * m_unitsPerMm
                                                  : m_lineType.length / 100 * p1p2Diagonal();
        std::vector<double> out = hpgl::linePattern(m_lineType.type);
        for (double& part : out)
            part *= length / 100;
        return out;
    }

    // The pieces the line type breaks a line into: dots at its points (type 0) or dashes; none when it is
    // drawn whole (solid, or a pattern too fine for the line).
    std::optional<QList<QPolygonF>> pieces(const QPolygonF& line, bool closed) const
    {
        if (m_lineType.solid)
            return std::nullopt;
        if (m_lineType.type == 0) {
            QList<QPolygonF> dots;
            for (const QPointF& p : line)
                dots.append(QPolygonF{p});
            return dots;
        }
        QPolygonF open = line;
        if (closed)
            open.append(line.first());
        return hpgl::dashes(open, dashLengths(), m_lineType.type < 0, kMaxDashes);
    }

    // A line drawn with the pen and its line type.
    void stroke(const QPolygonF& line, bool closed)
    {
        if (m_pen == 0 || line.size() < 2)
            return;
        if (const std::optional<QList<QPolygonF>> dashes = pieces(line, closed)) {
            for (const QPolygonF& piece : *dashes)
                addPath(penPath(piece));
            return;
        }
        ScenePath path = penPath(line);
        path.closed = closed;
        addPath(std::move(path));
    }

    // The area inside an odd number of rings, filled with the fill type: hatched, shaded or solid.
    void fillArea(const QList<QPolygonF>& rings)
    {
        if (m_pen == 0 || rings.isEmpty())
            return;
        if (m_fill.type == 3 || m_fill.type == 4) {
            const double spacing = m_fill.spacing > 0 ? m_fill.spacing * std::abs(m_userToPlotter.m11())
                                                      : p1p2Diagonal() / 100;
            if (const auto lines = hpgl::hatchLines(rings, spacing, m_fill.angle, m_fill.type == 4)) {
                for (const QPolygonF& line : *lines)
                    addPath(penPath(line));
                return;
            }
        }
        ScenePath area = penPath(rings.first());
        for (qsizetype i = 1; i < rings.size(); ++i)
            area.rings.append(toMm(rings[i]));
        area.closed = area.filled = true;
        if (m_fill.type == 10) {
            const auto shade = [level = m_fill.level](int c) { return 255 - int(std::lround((255 - c) * level / 100)); };
            area.colour = qRgb(shade(qRed(area.colour)), shade(qGreen(area.colour)), shade(qBlue(area.colour)));
        }
        addPath(std::move(area));
    }

    void edgeArea(const QList<QPolygonF>& rings)
    {
        for (const QPolygonF& ring : rings)
            stroke(ring, true);
    }

    void flush()
    {
        stroke(m_path, false);
        m_path.clear();
    }

    void lineTo(const QPointF& p)
    {
        if (m_pen == 0) {  // pen 0 draws nothing
            m_position = p;
            return;
        }
        if (m_path.isEmpty())
            m_path.append(m_position);
        m_path.append(p);
        spend(1);
        m_position = p;
    }

    void moveTo(const QPointF& p)
    {
        flush();
        m_position = p;
    }

    void go(const QPointF& p)
    {
        if (m_polygonMode)
            polygonTo(p);
        else if (m_penDown)
            lineTo(p);
        else
            moveTo(p);
    }

    // ---- polygon mode: pen moves fill the polygon buffer, pen-up moves begin its next ring ----
    void polygonTo(const QPointF& p)
    {
        if (m_penDown) {
            if (m_ring.isEmpty())
                m_ring.append(m_position);
            m_ring.append(p);
            spend(1);
        } else {
            closeRing();
        }
        m_position = p;
    }

    void closeRing()
    {
        if (m_ring.size() >= 2)
            m_polygon.append(m_ring);
        m_ring.clear();
    }

    // PM0 clears the buffer and begins, PM1 closes a ring, PM2 closes it and ends.
    void polygonMode(int mode)
    {
        if (mode == 0) {
            flush();
            m_polygon.clear();
            m_ring.clear();
            m_polygonMode = true;
        } else if (m_polygonMode && (mode == 1 || mode == 2)) {
            closeRing();
            m_polygonMode = mode == 1;
        }
    }

    // A point given in user units (plotter units unless SC scales), absolute or relative to the pen.
    QPointF plotterPoint(double x, double y, bool relative) const
    {
        const QPointF mapped = m_userToPlotter.map(QPointF(x, y));
        return relative ? m_position + mapped - m_userToPlotter.map(QPointF(0, 0)) : mapped;
    }

    void points(const QList<double>& values, bool relative)
    {
        for (qsizetype i = 0; i + 1 < values.size() && !m_result.overBudget; i += 2)
            go(plotterPoint(values[i], values[i + 1], relative));
    }

    // SC: user units onto the P1-P2 rectangle (IP). Types 0 anisotropic, 1 isotropic (centred),
    // 2 point factor; no parameters, or a scaling that cannot be formed, turns scaling off.
    void updateScaling()
    {
        m_userToPlotter = QTransform();
        const QList<double>& v = m_scaling;
        if (v.size() < 4)
            return;
        const int type = int(v.value(4));
        if (type == 2) {
            if (v[1] != 0 && v[3] != 0)
                m_userToPlotter = QTransform(v[1], 0, 0, v[3], m_p1.x() - v[0] * v[1], m_p1.y() - v[2] * v[3]);
            return;
        }
        const QPointF span = m_p2 - m_p1;
        if (v[1] == v[0] || v[3] == v[2] || span.x() == 0 || span.y() == 0)
            return;
        double ax = span.x() / (v[1] - v[0]), ay = span.y() / (v[3] - v[2]);
        double ox = 0, oy = 0;
        if (type == 1) {
            const double a = std::min(std::abs(ax), std::abs(ay));
            ox = (span.x() - std::copysign(a, ax) * (v[1] - v[0])) / 2;
            oy = (span.y() - std::copysign(a, ay) * (v[3] - v[2])) / 2;
            ax = std::copysign(a, ax), ay = std::copysign(a, ay);
        }
        m_userToPlotter = QTransform(ax, 0, 0, ay, m_p1.x() + ox - v[0] * ax, m_p1.y() + oy - v[2] * ay);
    }

    static QPolygonF arcPoints(const QPointF& centre, const QPointF& from, double sweepDegrees, double chord)
    {
        const double r = std::hypot(from.x() - centre.x(), from.y() - centre.y());
        const double start = std::atan2(from.y() - centre.y(), from.x() - centre.x());
        const double sweep = std::clamp(sweepDegrees, -360.0, 360.0) * M_PI / 180;
        const double step = (chord > 0 && chord <= 180 ? chord : 5) * M_PI / 180;
        // Bounded before the conversion: a hostile chord asks for billions of steps (or none at all, NaN).
        const double wanted = std::ceil(std::abs(sweep) / step);
        const int steps = wanted > kMaxArcSteps ? kMaxArcSteps : wanted >= 1 ? int(wanted) : 1;
        QPolygonF out;
        for (int i = 0; i <= steps; ++i) {
            const double a = start + sweep * i / steps;
            out.append(centre + QPointF(r * std::cos(a), r * std::sin(a)));
        }
        return out;
    }

    void arc(const QList<double>& v, bool relative)
    {
        if (v.size() < 3)
            return void(++m_result.skippedCommands);
        const QPointF centre = plotterPoint(v[0], v[1], relative);
        const QPolygonF points = arcPoints(centre, m_position, v[2], v.value(3));
        for (qsizetype i = 1; i < points.size(); ++i)
            go(points[i]);
    }

    // A radius in user units, measured along x.
    double radius(double userUnits) const { return userUnits * std::abs(m_userToPlotter.m11()); }

    // CI: a circle round the pen, drawn with the line type; in polygon mode a ring of its own.
    void circle(const QList<double>& v)
    {
        if (v.isEmpty())
            return void(++m_result.skippedCommands);
        flush();
        const QPolygonF ring = arcPoints(m_position, m_position + QPointF(radius(v[0]), 0), 360, v.value(1));
        if (!m_polygonMode)
            return stroke(ring, true);
        closeRing();
        if (spend(ring.size()))
            m_polygon.append(ring);
    }

    // WG: a filled wedge round the pen (radius, start angle, sweep, chord angle).
    void wedge(const QList<double>& v)
    {
        if (v.size() < 3)
            return void(++m_result.skippedCommands);
        flush();
        const double start = v[1] * M_PI / 180, r = radius(v[0]);
        QPolygonF shape =
            arcPoints(m_position, m_position + QPointF(r * std::cos(start), r * std::sin(start)), v[2], v.value(3));
        if (std::abs(v[2]) < 360)
            shape.prepend(m_position);
        fillArea({shape});
    }

    void rectangle(const QList<double>& v, bool relative, bool filled)
    {
        if (v.size() < 2)
            return void(++m_result.skippedCommands);
        flush();
        const QPointF a = m_position, b = plotterPoint(v[0], v[1], relative);
        const QPolygonF shape{a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())};
        if (filled)
            fillArea({shape});
        else
            edgeArea({shape});
    }

    // LB: the text up to the terminator, placed by the label origin (LO: 1 to 9 left, centre and right
    // columns from the bottom up, 11 to 19 half a character further out); the pen moves to its end.
    void label()
    {
        const qsizetype end = m_data.indexOf(m_terminator, m_pos);
        const QByteArray bytes = m_data.mid(m_pos, (end < 0 ? m_data.size() : end) - m_pos);
        m_pos = end < 0 ? m_data.size() : end + 1;
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
        SceneText text;
        text.text = ascii ? QString::fromLatin1(bytes) : sys::fromGbk(bytes);
        text.text.remove(QLatin1Char('\r'));
        const int origin = m_labelOrigin % 10 == 0 ? 1 : m_labelOrigin % 10;
        const bool outwards = m_labelOrigin > 10 && m_labelOrigin < 20;
        const int column = (origin - 1) / 3, row = (origin - 1) % 3;  // left to right, bottom to top
        const double w = m_charWidthMm * m_unitsPerMm, h = m_charHeightMm * m_unitsPerMm;
        const QPointF shift(outwards ? (1 - column) * w / 2 : 0, -row * h / 2 + (outwards ? (1 - row) * h / 2 : 0));
        const QTransform along = QTransform().rotateRadians(m_direction);
        const QPointF anchor = m_position + along.map(shift);
        text.justify = column * 0.5;
        text.position = toMm(m_position);
        text.baseline = toMm(anchor);
        text.height = m_charHeightMm;
        text.rotation = m_direction + m_turnDegrees * M_PI / 180 + (m_options.rotate ? M_PI / 2 : 0);
        text.colour = penColour(m_pen);
        // Characters stand 1.5 widths apart and lines two heights.
        const qsizetype lastLine = text.text.size() - 1 - text.text.lastIndexOf(QLatin1Char('\n'));
        const qsizetype lines = text.text.count(QLatin1Char('\n'));
        m_position = anchor + along.map(QPointF(double(lastLine) * 1.5 * w * (1 - text.justify), -double(lines) * 2 * h));
        if (spend(0, 1))
            m_result.scene.add(std::move(text));
    }

    // Encoded polyline: base-64 (or base-32 in 7-bit mode) numbers, least significant digit first.
    void encodedPolyline()
    {
        const bool penWasDown = m_penDown;
        bool sevenBit = false, penUpNext = false, absoluteNext = false;
        int fractionBits = 0;
        enum class Next { Coordinate, Pen, Fraction } next = Next::Coordinate;
        QList<double> pair;
        while (m_pos < m_data.size() && m_data[m_pos] != ';') {
            const uchar c = uchar(m_data[m_pos]);
            if (c == ':' || c == '>' || c == '<' || c == '=' || c == '7') {
                ++m_pos;
                if (c == ':')
                    next = Next::Pen;
                else if (c == '>')
                    next = Next::Fraction;
                else if (c == '<')
                    penUpNext = true;
                else if (c == '=')
                    absoluteNext = true;
                else
                    sevenBit = true;
                continue;
            }
            double value;
            if (!encodedNumber(sevenBit, value)) {
                ++m_pos;
                continue;
            }
            if (next == Next::Pen) {
                flush();
                m_pen = int(value);
                next = Next::Coordinate;
            } else if (next == Next::Fraction) {
                fractionBits = std::clamp(int(value), 0, 26);
                next = Next::Coordinate;
            } else {
                pair.append(value / double(1 << fractionBits));
                if (pair.size() == 2) {
                    m_penDown = !penUpNext;
                    go(plotterPoint(pair[0], pair[1], !absoluteNext));
                    penUpNext = absoluteNext = false;
                    pair.clear();
                }
            }
        }
        if (m_pos < m_data.size())
            ++m_pos;
        m_penDown = penWasDown;
        if (!m_penDown)
            flush();
    }

    bool encodedNumber(bool sevenBit, double& value)
    {
        const int base = sevenBit ? 32 : 64;
        const uchar firstDigit = 63, firstTerminal = sevenBit ? 95 : 191;
        const uchar lastTerminal = sevenBit ? 126 : 254, lastDigit = sevenBit ? 94 : 126;
        double number = 0, weight = 1;
        int digits = 0;
        while (m_pos < m_data.size()) {
            const uchar c = uchar(m_data[m_pos]);
            if (c >= firstTerminal && c <= lastTerminal) {
                ++m_pos;
                if (digits < kMaxEncodedDigits)
                    number += (c - firstTerminal) * weight;
                const qint64 whole = qint64(number);
                value = (whole & 1) ? -double(whole >> 1) : double(whole >> 1);
                return true;
            }
            if (c < firstDigit || c > lastDigit)
                return false;
            ++m_pos;
            if (digits++ < kMaxEncodedDigits) {
                number += (c - firstDigit) * weight;
                weight *= base;
            }
        }
        return false;
    }

    // IN and DF: the defaults again; IN also forgets P1-P2, the turn and the pen's place.
    void reset(bool initialise)
    {
        flush();
        m_penDown = false;
        m_relative = false;
        m_terminator = kEtx;
        m_charWidthMm = kDefaultCharWidthMm;
        m_charHeightMm = kDefaultCharHeightMm;
        m_direction = 0;
        m_labelOrigin = 1;
        m_lineType = m_previousLineType = {};
        m_fill = {};
        m_polygonMode = false;
        m_polygon.clear();
        m_ring.clear();
        m_scaling.clear();
        if (initialise) {
            m_position = {}, m_p1 = m_p2 = QPointF();
            turn(0);
        }
        updateScaling();
    }

    // RO: the plot turned anticlockwise by a multiple of a quarter.
    void turn(double degrees)
    {
        m_turnDegrees = std::fmod(std::round(degrees / 90) * 90, 360.0);
        m_turn = QTransform().rotate(m_turnDegrees);
    }

    // LT: no parameters draw solid (the type before is kept for LT99); a type, its pattern length and
    // whether that is a share of P1-P2's diagonal (0) or millimetres (1).
    void lineType(const QList<double>& v)
    {
        if (v.isEmpty()) {
            m_previousLineType = m_lineType;
            m_lineType.solid = true;
            return;
        }
        const int type = int(std::clamp(v[0], -100.0, 100.0));
        if (type == 99) {
            m_lineType = m_previousLineType;
            return;
        }
        if (type != 0 && hpgl::linePattern(type).empty())
            return void(++m_result.skippedCommands);
        m_previousLineType = m_lineType;
        m_lineType.solid = false;
        m_lineType.type = type;
        if (v.size() >= 2 && v[1] > 0)
            m_lineType.length = v[1];
        if (v.size() >= 3)
            m_lineType.absolute = v[2] == 1;
    }

    // FT: 1 and 2 solid, 3 parallel lines (spacing, angle), 4 crossed lines, 10 shading (percent); the
    // patterns of other types fill solid.
    void fillType(const QList<double>& v)
    {
        m_fill.type = v.isEmpty() ? 1 : int(std::clamp(v[0], -1.0, 100.0));
        if ((m_fill.type == 3 || m_fill.type == 4) && v.size() >= 2) {
            m_fill.spacing = std::max(0.0, v[1]);
            if (v.size() >= 3)
                m_fill.angle = v[2];
        } else if (m_fill.type == 10) {
            m_fill.level = std::clamp(v.value(1, 100), 0.0, 100.0);
        }
    }

    void dispatch(const QByteArray& command)
    {
        ++m_result.commands;
        if (command == "IN" || command == "DF") {
            endCommand();
            reset(command == "IN");
        } else if (command == "SP") {
            const QList<double> v = numbers();
            flush();
            m_pen = v.isEmpty() ? 0 : int(v[0]);
        } else if (command == "PU" || command == "PD") {
            m_penDown = command == "PD";
            if (!m_penDown)
                flush();
            points(numbers(), m_relative);
        } else if (command == "PA" || command == "PR") {
            m_relative = command == "PR";
            points(numbers(), m_relative);
        } else if (command == "IP") {
            const QList<double> v = numbers();
            const QPointF size = m_p2 - m_p1;
            m_p1 = v.size() >= 2 ? QPointF(v[0], v[1]) : QPointF();
            m_p2 = v.size() >= 4 ? QPointF(v[2], v[3]) : m_p1 + size;
            updateScaling();
        } else if (command == "PS") {
            const QList<double> v = numbers();
            if (!v.isEmpty() && v[0] > 0) {
                m_p1 = QPointF();
                m_p2 = QPointF(v[0], v.value(1, v[0]));
                updateScaling();
            }
        } else if (command == "SC") {
            m_scaling = numbers();
            updateScaling();
        } else if (command == "RO") {
            flush();
            turn(numbers().value(0));
        } else if (command == "PE") {
            encodedPolyline();
        } else if (command == "PM") {
            polygonMode(int(numbers().value(0)));
        } else if (command == "FP" || command == "EP") {
            numbers();
            if (!m_polygonMode)
                command == "FP" ? fillArea(m_polygon) : edgeArea(m_polygon);
        } else if (command == "CI") {
            circle(numbers());
        } else if (command == "WG") {
            wedge(numbers());
        } else if (command == "AA" || command == "AR") {
            arc(numbers(), command == "AR");
        } else if (command == "EA" || command == "ER" || command == "RA" || command == "RR") {
            rectangle(numbers(), command[1] == 'R', command[0] == 'R');
        } else if (command == "LT") {
            flush();
            lineType(numbers());
        } else if (command == "FT") {
            fillType(numbers());
        } else if (command == "PW") {
            const QList<double> v = numbers();
            const double width = v.isEmpty() ? 0.35 : std::max(0.0, v[0]);
            if (v.size() >= 2)
                m_widths.insert(int(v[1]), width);
            else
                m_defaultWidth = width, m_widths.clear();
        } else if (command == "SI") {
            const QList<double> v = numbers();
            const bool given = v.size() >= 2 && v[0] > 0 && v[1] > 0;
            m_charWidthMm = given ? v[0] * 10 : kDefaultCharWidthMm;
            m_charHeightMm = given ? v[1] * 10 : kDefaultCharHeightMm;
        } else if (command == "DI") {
            const QList<double> v = numbers();
            m_direction = v.size() >= 2 && (v[0] != 0 || v[1] != 0) ? std::atan2(v[1], v[0]) : 0;
        } else if (command == "LO") {
            const int origin = int(std::clamp(numbers().value(0, 1), 0.0, 21.0));
            m_labelOrigin = (origin >= 1 && origin <= 9) || (origin >= 11 && origin <= 19) ? origin : 1;
        } else if (command == "DT") {
            m_terminator = m_pos < m_data.size() && m_data[m_pos] != ';' ? m_data[m_pos++] : kEtx;
            endCommand();
        } else if (command == "LB") {
            label();
        } else {
            --m_result.commands;
            ++m_result.skippedCommands;
            numbers();
        }
    }

    struct LineType {
        bool solid = true;
        int type = 0;          // 0 dots at the points; 1 to 8 fixed patterns, -1 to -8 adaptive
        double length = 4;     // of one pattern
        bool absolute = false; // millimetres; else a share (percent) of P1-P2's diagonal
    };
    struct FillType {
        int type = 1;
        double spacing = 0;  // user units; 0: a hundredth of P1-P2's diagonal
        double angle = 0;    // degrees
        double level = 100;  // shading, percent
    };

    const QByteArray& m_data;
    const HpglOptions m_options;
    const double m_unitsPerMm;
    const qint64 m_pointBudget, m_itemBudget;
    qint64 m_points = 0, m_items = 0;
    qsizetype m_pos = 0;
    HpglResult m_result;
    QPolygonF m_path;  // plotter units
    QPointF m_position;
    QPointF m_p1, m_p2;          // IP; the same point until set
    QList<double> m_scaling;     // SC's parameters
    QTransform m_userToPlotter;
    double m_turnDegrees = 0;    // RO
    QTransform m_turn;
    bool m_penDown = false, m_relative = false;
    int m_pen = 1;
    QHash<int, double> m_widths;
    double m_defaultWidth = 0;
    LineType m_lineType, m_previousLineType;
    FillType m_fill;
    bool m_polygonMode = false;
    QList<QPolygonF> m_polygon;  // the polygon buffer's rings, plotter units
    QPolygonF m_ring;            // the ring being drawn
    char m_terminator = kEtx;
    double m_charWidthMm = kDefaultCharWidthMm, m_charHeightMm = kDefaultCharHeightMm;
    double m_direction = 0;
    int m_labelOrigin = 1;
};

}  // namespace

HpglResult parseHpgl(const QByteArray& data, const HpglOptions& options) { return Parser(data, options).run(); }

}  // namespace plugins
