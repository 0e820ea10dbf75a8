#include "platform/plugins/HpglParser.h"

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
          m_unitsPerMm(options.unitsPerMm > 0 && std::isfinite(options.unitsPerMm) ? options.unitsPerMm : 40)
    {
    }

    HpglResult run()
    {
        while (m_pos < m_data.size()) {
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
        const QPointF mm = plotter / m_unitsPerMm;
        return m_options.rotate ? QPointF(-mm.y(), mm.x()) : mm;
    }

    void flush()
    {
        if (m_path.size() >= 2) {
            ScenePath path;
            for (const QPointF& p : std::as_const(m_path))
                path.points.append(toMm(p));
            path.colour = penColour(m_pen);
            path.width = m_widths.value(m_pen, m_defaultWidth);
            m_result.scene.add(std::move(path));
        }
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
        m_position = p;
    }

    void moveTo(const QPointF& p)
    {
        flush();
        m_position = p;
    }

    void go(const QPointF& p)
    {
        if (m_penDown)
            lineTo(p);
        else
            moveTo(p);
    }

    // A point given in user units (plotter units unless SC scales), absolute or relative to the pen.
    QPointF plotterPoint(double x, double y, bool relative) const
    {
        const QPointF mapped = m_userToPlotter.map(QPointF(x, y));
        return relative ? m_position + mapped - m_userToPlotter.map(QPointF(0, 0)) : mapped;
    }

    void points(const QList<double>& values, bool relative)
    {
        for (qsizetype i = 0; i + 1 < values.size(); i += 2)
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

    void addShape(const QPolygonF& plotterPoints, bool filled)
    {
        if (m_pen == 0 || plotterPoints.size() < 2)
            return;
        ScenePath path;
        for (const QPointF& p : plotterPoints)
            path.points.append(toMm(p));
        path.closed = true;
        path.filled = filled;
        path.colour = penColour(m_pen);
        path.width = m_widths.value(m_pen, m_defaultWidth);
        m_result.scene.add(std::move(path));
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

    void circle(const QList<double>& v)
    {
        if (v.isEmpty())
            return void(++m_result.skippedCommands);
        flush();
        addShape(arcPoints(m_position, m_position + QPointF(v[0] * std::abs(m_userToPlotter.m11()), 0), 360, v.value(1)),
                 false);
    }

    void rectangle(const QList<double>& v, bool relative, bool filled)
    {
        if (v.size() < 2)
            return void(++m_result.skippedCommands);
        flush();
        const QPointF a = m_position, b = plotterPoint(v[0], v[1], relative);
        addShape(QPolygonF{a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())}, filled);
    }

    void label()
    {
        const qsizetype end = m_data.indexOf(m_terminator, m_pos);
        const QByteArray bytes = m_data.mid(m_pos, (end < 0 ? m_data.size() : end) - m_pos);
        m_pos = end < 0 ? m_data.size() : end + 1;
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
        SceneText text;
        text.text = ascii ? QString::fromLatin1(bytes) : sys::fromGbk(bytes);
        text.text.remove(QLatin1Char('\r'));
        text.position = text.baseline = toMm(m_position);
        text.height = m_charHeightMm;
        text.rotation = m_direction + (m_options.rotate ? M_PI / 2 : 0);
        text.colour = penColour(m_pen);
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

    void dispatch(const QByteArray& command)
    {
        ++m_result.commands;
        if (command == "IN" || command == "DF") {
            flush();
            endCommand();
            m_penDown = false;
            m_relative = false;
            m_terminator = kEtx;
            m_charHeightMm = 3.75;
            m_direction = 0;
            m_scaling.clear();
            updateScaling();
            if (command == "IN")
                m_position = {}, m_p1 = m_p2 = QPointF();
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
        } else if (command == "SC") {
            m_scaling = numbers();
            updateScaling();
        } else if (command == "PE") {
            encodedPolyline();
        } else if (command == "CI") {
            circle(numbers());
        } else if (command == "AA" || command == "AR") {
            arc(numbers(), command == "AR");
        } else if (command == "EA" || command == "ER" || command == "RA" || command == "RR") {
            rectangle(numbers(), command[1] == 'R', command[0] == 'R');
        } else if (command == "PW") {
            const QList<double> v = numbers();
            const double width = v.isEmpty() ? 0.35 : std::max(0.0, v[0]);
            if (v.size() >= 2)
                m_widths.insert(int(v[1]), width);
            else
                m_defaultWidth = width, m_widths.clear();
        } else if (command == "SI") {
            const QList<double> v = numbers();
            m_charHeightMm = v.size() >= 2 && v[1] > 0 ? v[1] * 10 : 3.75;
        } else if (command == "DI") {
            const QList<double> v = numbers();
            m_direction = v.size() >= 2 && (v[0] != 0 || v[1] != 0) ? std::atan2(v[1], v[0]) : 0;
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

    const QByteArray& m_data;
    const HpglOptions m_options;
    const double m_unitsPerMm;
    qsizetype m_pos = 0;
    HpglResult m_result;
    QPolygonF m_path;  // plotter units
    QPointF m_position;
    QPointF m_p1, m_p2;          // IP; the same point until set
    QList<double> m_scaling;     // SC's parameters
    QTransform m_userToPlotter;
    bool m_penDown = false, m_relative = false;
    int m_pen = 1;
    QHash<int, double> m_widths;
    double m_defaultWidth = 0;
    char m_terminator = kEtx;
    double m_charHeightMm = 3.75;
    double m_direction = 0;
};

}  // namespace

HpglResult parseHpgl(const QByteArray& data, const HpglOptions& options) { return Parser(data, options).run(); }

}  // namespace plugins
