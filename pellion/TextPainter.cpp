/*
 * Draws a document text, either through the plug-in or character by character with a system font.
 * DrawText settles the colour and falls back to DrawWithFont, which takes a font from the cache,
 * selects it into the painter's device context and walks the bytes as GBK. Some characters go to
 * DrawSymbol instead, which builds them from line strokes in page units, while printed text is
 * placed in device units. The font cache is shared by the callers and takes no lock, so it must be
 * used from one thread at a time.
 */
#include "pellion/TextPainter.h"

#include "pellion/Glyvent.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/system/Gbk.h"

#include <cmath>

namespace pellion {

namespace {

constexpr double Pi = 3.14159265358979323846;
const QString BarcodeFont = QStringLiteral("Free 3 of 9 Extended");

struct FontStyle {
    int weight;
    int charSet;
    bool italic;
};

// The first match wins, so the order matters: "黑体" also contains "体" and would get weight 400 if
// the loop ran before its own test. `ansi` only affects faces that match no rule.
FontStyle StyleOfFace(const QString& face, bool ansi)
{
    const auto has = [&face](const char* word) { return face.contains(QString::fromUtf8(word)); };
    if (has("GreekS"))
        return {900, canvas::ANSI_CHARSET, false};
    if (has("CommercialPi"))
        return {900, canvas::SYMBOL_CHARSET, false};
    if (has("黑体"))
        return {0, canvas::GB2312_CHARSET, false};
    for (const char* w : {"宋", "GB_2312", "书", "体", "文", "行", "楷"})
        if (has(w))
            return {400, canvas::GB2312_CHARSET, false};
    if (has("ISOCP"))
        return {700, canvas::ANSI_CHARSET, true};
    return {900, ansi ? canvas::ANSI_CHARSET : canvas::GB2312_CHARSET, false};
}

// One stroke of a symbol: drawn as a line entity of pen mode 1 with the pen width in 1/256 page units.
void Stroke(CEntityPainter& painter, QPointF a, QPointF b, int penWidth, osd::COLORREF colour)
{
    osd::COsdLine l;
    l.m_fX1 = float(a.x());
    l.m_fY1 = float(a.y());
    l.m_fX2 = float(b.x());
    l.m_fY2 = float(b.y());
    // The clamp keeps a wide pen from wrapping round in the 16-bit field.
    l.m_nPenWidth = std::uint16_t(std::clamp(penWidth, 0, 0xFFFF));
    l.m_crColor = colour;
    painter.Draw(l, 1);
}

}  // namespace

// Slot 0 stays unused: the filled slots are 1 to m_used, hence the extra element.
CFontCache::Slot CFontCache::m_slots[CFontCache::Capacity + 1];
int CFontCache::m_used = 0;

std::optional<canvas::LogFont> CFontCache::Font(int height, int width, int escapement, const QString& face, bool ansi)
{
    if (height <= 1 && width == 1)
        return std::nullopt;
    // Escapement is in tenths of a degree, so 10 is one degree. The first near match is returned
    // as it was stored: a request for height 21 may get the font made for height 20.
    for (int i = 1; i <= m_used; ++i) {
        const Slot& s = m_slots[i];
        if (std::abs(s.height - height) <= 1 && std::abs(s.width - width) <= 1 &&
            std::abs(s.escapement - escapement) <= 10 && s.face == face)
            return s.font;
    }
    // When the count would reach 512, the slots are cleared and the new font goes into slot 1.
    // Callers receive copies, so fonts they already hold are unaffected.
    if (++m_used > Capacity) {
        for (int i = 1; i <= Capacity; ++i)
            m_slots[i] = Slot();
        m_used = 1;
    }
    const FontStyle style = StyleOfFace(face, ansi);
    canvas::LogFont f;
    f.height = -height;
    f.width = width;
    f.escapement = f.orientation = escapement;
    f.weight = style.weight;
    f.italic = style.italic;
    f.charSet = style.charSet;
    f.pitchAndFamily = canvas::FIXED_PITCH;
    f.faceName = face;
    m_slots[m_used] = {f, height, width, escapement, face};
    return f;
}

// Shapes are laid out in fractions of sw along the text and of h down from its top line, then
// turned by the cosine c and sine s. The result 0 means nothing was drawn and the caller should
// print the character.
int DrawSymbol(CEntityPainter& painter, int code, double x, double y, double h, double sw, double c, double s,
               osd::COLORREF colour)
{
    // (u, t): u along the text from (x, y), t down from the text's top line, both in page units.
    const auto at = [&](double u, double t) { return QPointF(x + u * c + t * s, y + u * s - t * c); };
    // Twelve chords run from 15 to 375 degrees in steps of 30, so the last point meets the first
    // and closes the ring. cu and ru are page units, ct and rt fractions of h.
    const auto ring = [&](double cu, double ru, double ct, double rt, int width) {
        QPointF last;
        for (int k = 0; k <= 12; ++k) {
            const double theta = (15 + 30 * k) * Pi / 180;
            const QPointF p = at(cu + ru * std::cos(theta), (ct + rt * std::sin(theta)) * h);
            if (k)
                Stroke(painter, last, p, width, colour);
            last = p;
        }
    };
    const auto segment = [&](double u1, double t1, double u2, double t2, int width) {
        Stroke(painter, at(u1 * sw, t1 * h), at(u2 * sw, t2 * h), width, colour);
    };
    // Pen widths grow with the text height: h = 10 gives w15 = 150, about 0.59 page units.
    const int w15 = int(15 * h), w10 = int(10 * h), w20 = int(20 * h);
    switch (code) {
    case 0:
    case '@': {
        // The diameter sign is wider than '@' and sits further right: with sw = 2 its k is 2.4 and
        // its centre 1.56, against 2 and 1 for '@'.
        const double cc = code == 0 ? 0.65 : 0.5, k = code == 0 ? 1.2 * sw : sw;
        Stroke(painter, at((cc - 0.05) * k, 0.82 * h), at((cc + 0.05) * k, 0.15 * h), w15, colour);
        ring(cc * k, 0.4 * k, 0.5, 0.165, w15);
        return 1;
    }
    case 30:
    case '$': ring(0.22 * sw, 0.15 * sw, 0.18, 0.11, w10); return 1;
    case 31:
        segment(0.5, 0.7, 0.5, 0.3, w15);
        segment(0.8, 0.5, 0.2, 0.5, w15);
        segment(0.8, 0.8, 0.2, 0.8, w15);
        return 1;
    case '*':
        segment(0.8, 0.8, 0.2, 0.3, w15);
        segment(0.8, 0.3, 0.2, 0.8, w15);
        return 1;
    case '.': segment(0.3, 0.82, 0.3, 0.68, w20); return 1;
    default: return 0;
    }
}

double TextEscapement(double angle, float m0)
{
    // The negative test must come first, since negative values would also pass the second one. An
    // angle of 30 becomes -150 for m0 = -2 and -60 for m0 = 0, before NormAngle.
    if (m0 < 0)
        angle -= 180;
    else if (m0 <= 0.01f)
        angle -= 90;
    return NormAngle(angle);
}

namespace {

// Draws the text with system fonts; 0 when no font or pen can be had.
int DrawWithFont(CEntityPainter& painter, const osd::COsdText& t, osd::COLORREF colour)
{
    canvas::DeviceContext& dc = painter.Dc();
    const CPageTransform& T = painter.Transform();
    const double a = t.m_fAngle * Pi / 180;
    const double h = t.m_nHeight100 / 100.0;
    const double wf = t.m_nWidth100 / 100.0 * h;
    // The step of a single-byte character: h = 5 and spacing 1 give 2.5 page units. A two-byte
    // character takes twice that; '.', '(' and ')' take half.
    const QPointF adv = QPointF(std::cos(a), std::sin(a)) * (h * t.m_fSpacing / 2);
    const double H = h * T.scale, W = wf * T.scale;
    const double e = TextEscapement(t.m_fAngle, T.m[0]);
    const std::optional<canvas::LogFont> font =
        CFontCache::Font(osd::rnd(float(H)), osd::rnd(float(W * 0.5)), osd::rnd(float(e * 10)), t.m_strFont, true);
    // Nothing has been selected into the context yet, so this exit has nothing to restore.
    if (!font)
        return 0;
    const canvas::LogFont oldFont = dc.selectFont(*font);
    const canvas::Pen oldPen = dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, std::trunc(H * 0.05), colour));
    const int oldMode = dc.setBkMode(canvas::TRANSPARENT);
    const canvas::ColorRef oldColour = dc.setTextColor(colour);

    const QByteArray& bytes = t.m_content;
    const bool barcode = t.m_strFont == BarcodeFont;
    const double v = t.m_fVersion;
    const double product = double(t.m_nHeight100) * t.m_nWidth100;
    QPointF p(t.m_fX, t.m_fY);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QPoint q = T.Device(p.x(), p.y());
        const QPointF at = p;
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        QByteArray ch(1, char(b));
        // Half the character width: m_nHeight100 = 500 and m_nWidth100 = 80 mean h = 5, a width of
        // 4 and sw = 2.
        double sw = product * 0.00005;
        // A set high bit starts a two-byte GBK character, whose second byte is consumed here. A
        // lone lead byte at the end still advances by two steps.
        if (b & 0x80) {
            if (i + 1 < bytes.size())
                ch += bytes[++i];
            p += 2 * adv;
        } else if (b == '.' || b == '(' || b == ')') {
            p += adv / 2;
            sw = product * (bytes.size() == 1 ? 0.00005 : 0.000025);
        } else {
            p += adv;
        }
        const QString text = sys::fromGbk(ch);
        const bool diameter = ch.size() == 2 && (text == QStringLiteral("φ") || text == QStringLiteral("Φ"));
        // -1 keeps the other two-byte characters away from DrawSymbol.
        const int code = diameter ? 0 : ch.size() == 1 ? int(b) : -1;
        const auto symbol = [&] {
            return code >= 0 && DrawSymbol(painter, code, at.x(), at.y(), h, sw, std::cos(a), std::sin(a), colour);
        };
        bool asText = true;
        // The version decides what is drawn as strokes. Barcode text never is; from 3.99 only
        // bytes 30 and 31, '.' and the diameter sign are; below that, whatever DrawSymbol knows,
        // except '*' from 2.99 on.
        if (barcode) {
            if (v < 3.99 && (b == 30 || b == '$')) {
                dc.textOut(q, QStringLiteral("°"));
                continue;
            }
        } else if (v >= 3.99) {
            if ((b == 30 || b == 31 || b == '.' || diameter) && symbol())
                continue;
        } else if (!(b == '*' && v >= 2.99)) {
            asText = !symbol();
        }
        // Control bytes that no symbol covered print nothing, though p has already moved past
        // them.
        if (asText && !(ch.size() == 1 && b < 32))
            dc.textOut(q, text);
    }
    // The context belongs to the painter, so what was selected above is put back for whatever is
    // drawn next.
    dc.setTextColor(oldColour);
    dc.setBkMode(oldMode);
    dc.selectPen(oldPen);
    dc.selectFont(oldFont);
    return 1;
}

}  // namespace

int DrawText(CEntityPainter& painter, const osd::COsdText& t, int penMode, bool plugin)
{
    const osd::COLORREF colour = t.DisplayColour(ColourMode(penMode), painter.Background());
    // A plug-in that declines the text by returning false leaves it to the system fonts, in the
    // same colour.
    if (plugin && CGlyvent::ShowText(painter, t, colour))
        return 1;
    return DrawWithFont(painter, t, colour);
}

}  // namespace pellion
