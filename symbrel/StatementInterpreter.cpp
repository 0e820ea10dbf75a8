// Running a template's statement lines: formula statements, the C, F, G, L and T element statements,
// the completion of texts, and the primitives, extents and move to the origin that end every run.
#include "symbrel/Formula.h"
#include "symbrel/Numeric.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/TemplateParams.h"
#include "symbrel/TextNumbers.h"

#include "symbrel/GbkText.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

using symbrel::truncToInt;

constexpr double kPi = 3.14159265;
constexpr int kFieldBytes = 203;  // a field is read into a buffer of 204 bytes

// Tolerance handling needs the class name to match the template's class and a text's role field to
// equal one of the four roles, compared whole.
const QString kToleranceClass = QStringLiteral("形位公差");
const QString kRoleValue = QStringLiteral("形位公差值");
const QString kRoleUpper = QStringLiteral("形位公差值上");
const QString kRoleLower = QStringLiteral("形位公差值下");
const QString kRoleDatum = QStringLiteral("基准");

// The comma-separated fields of one element statement after its header. Only fields followed by a ','
// are read; a field that fails to evaluate takes its default.
class StatementFields {
public:
    // With one header field, "L3,10,20,40,20," gives the header "L3" and four fields; without its
    // last comma the final 20 would be dropped. Splitting yields at least one token, so removeLast
    // has something to remove.
    StatementFields(const QString& line, int headerFields)
    {
        QStringList tokens = line.split(u',');
        tokens.removeLast();  // not followed by a ','
        m_header = tokens.mid(0, headerFields);
        for (qsizetype i = headerFields; i < tokens.size(); ++i)
            m_fields.append(symbrel::gbkCut(tokens[i], kFieldBytes));
    }

    // Header value i (0 is the kind letter with the element number).
    QString header(int i) const { return i < m_header.size() ? m_header[i] : QString(); }
    int count() const { return int(m_fields.size()); }
    bool has(int n) const { return n >= 1 && n <= m_fields.size(); }

    QString raw(int n, const QString& def = {}) const { return has(n) ? m_fields[n - 1] : def; }

    // Fields count from 1. Each is evaluated as a formula, so it may use variables published by
    // earlier elements; an empty message is the sign of success.
    double number(int n, double def) const
    {
        if (!has(n))
            return def;
        QString message;
        const double v = EvaluateStatement(m_fields[n - 1], message);
        return message.isEmpty() ? v : def;
    }

    // Read as hexadecimal first ("10" is sixteen); a formula when no hex number stands there or it reads
    // FFFFFFFF (a leading minus sign).
    double hexOrNumber(int n, double def) const
    {
        if (!has(n))
            return def;
        const std::optional<uint32_t> hex = symbrel::leadingHex(m_fields[n - 1]);
        // Passing through int32_t turns 80000000 and above into negative numbers, which keeps the
        // result within the range of int for the callers that truncate it.
        if (hex && *hex != 0xFFFFFFFFu)
            return double(int32_t(*hex));
        return number(n, def);
    }

private:
    QStringList m_header;
    QStringList m_fields;
};

// Later statements refer to an element's geometry through variables such as "T3ex" or "C1xo".
void publish(char kind, int n, const char* suffix, double value)
{
    QString message;
    EvaluateStatement(QString::asprintf("%c%d%s=%f", kind, n, suffix, value), message);
}

void publishBox(char kind, int n, const BoxF& box)
{
    for (const auto& [suffix, value] : {std::pair{"bx", box.bx}, {"by", box.by}, {"ex", box.ex}, {"ey", box.ey}})
        publish(kind, n, suffix, value);
}

// The G, L and T statements share this order for fields 1 to 4; a missing field counts as 0.
BoxF boxFields(const StatementFields& f)
{
    return {float(f.number(1, 0)), float(f.number(2, 0)), float(f.number(3, 0)), float(f.number(4, 0))};
}

bool isToleranceRole(const QString& role)
{
    return role == kRoleValue || role == kRoleUpper || role == kRoleLower || role == kRoleDatum;
}

// The statement interpreter for one run of one template.
class TemplateRun {
public:
    // Everything is written into the referenced template, which must outlive the run. Call
    // statement() for each line in order, then finish() once: it appends primitives, so a second
    // call would double them.
    explicit TemplateRun(CSymbolTemplate& t) : m_t(t) {}

    void statement(const QString& line)
    {
        // Tested before the kind letter: a line with '=' anywhere is evaluated as a formula, even
        // if it starts like an element.
        if (line.contains(u'=')) {
            QString message;
            const double v = EvaluateStatement(line, message);
            // A failed evaluation leaves the factor at the 1.0 that RunTemplate set.
            if (m_t.m_nId == 701 && line.contains(QLatin1String("height_xishu=")) && message.isEmpty())
                m_t.m_fHeightFactor = float(v);
            return;
        }
        // A line without a comma would leave no header at all; the test also makes sure that
        // line[0] exists.
        if (!line.contains(u','))
            return;
        // The very first character decides, so a line beginning with a blank or a small letter is
        // ignored.
        switch (line[0].unicode()) {
        case u'C': circle(line); break;
        case u'F': fill(line); break;
        case u'G': graph(line); break;
        case u'L': lineElement(line); break;
        case u'T': text(line); break;
        default: break;
        }
    }

    void finish()
    {
        // Comes first because it moves text boxes and circle centres, which the steps below copy
        // into primitives.
        fractionLayout();
        textPrimitives();
        linePrimitives();
        arcPrimitives();
        fillPrimitives();
        if (m_t.m_strTypeName == QStringLiteral("形位公差符号"))
            m_t.DrawToleranceSymbolsAlone();
        else
            m_t.DrawToleranceSymbols();
        m_t.ComputeExtents();
        m_t.MoveToOrigin();
    }

private:
    static int elementNumber(const StatementFields& f)
    {
        // "T12" gives 12. The view points into a temporary string that lives only to the end of
        // this expression, so it must not be kept in a variable.
        return symbrel::leadingInt(QStringView(f.header(0)).mid(1));
    }

    void circle(const QString& line)
    {
        const StatementFields f(line, 1);
        const int n = elementNumber(f);
        TPL_CIRCLE& e = m_t.m_circleElements.at(n);
        // A number used twice starts afresh and takes nothing over from the earlier statement.
        e = TPL_CIRCLE{};
        e.centreX = float(f.number(1, 0));
        e.centreY = float(f.number(2, 0));
        e.radius = float(f.number(3, 0));
        e.startAngle = float(f.number(4, 0));
        e.endAngle = float(f.number(5, 0));
        // Hexadecimal comes first here: a field "400" means 0x400, the full-circle flag, not four
        // hundred.
        e.flags = RoundToInt(float(f.hexOrNumber(6, 0)));
        e.colour = truncToInt(f.hexOrNumber(7, 0));
        e.width = float(f.number(8, 0));
        // The count becomes this statement's number, and finish() runs from 1 to the count.
        // Numbers should therefore rise: C5 followed by C2 would end the loop at 2.
        m_t.m_circleElements.setCount(n);
        // Published at once for the statements that follow, in the coordinates from before
        // finish() moves the template to its origin.
        publish('C', n, "xo", e.centreX);
        publish('C', n, "yo", e.centreY);
        publish('C', n, "r", e.radius);
    }

    // "F n,colour,third,x1,y1,x2,y2,...": every statement appends a fill element, whatever n is.
    void fill(const QString& line)
    {
        const StatementFields f(line, 3);
        TPL_FILL& e = m_t.m_fillElements.append();
        e.m_nColour = int32_t(symbrel::leadingHex(f.header(1)).value_or(0));
        // Coordinates are taken in pairs and an odd last one is dropped: five fields give two
        // points. The count rises with the list so that both agree.
        for (int i = 1; i + 1 <= f.count(); i += 2) {
            e.m_points.append({float(f.number(i, 0)), float(f.number(i + 1, 0))});
            ++e.m_nPointCount;
        }
    }

    void graph(const QString& line)
    {
        const StatementFields f(line, 1);
        const int n = elementNumber(f);
        TPL_GRAPH& e = m_t.m_graphElements.at(n);
        e = TPL_GRAPH{};
        e.box = boxFields(f);
        e.name = f.raw(5);
        e.number = graphNumber(f, n);
        e.lowest = truncToInt(f.number(7, 1));
        e.highest = truncToInt(f.number(8, 1));
        e.colour = truncToInt(f.hexOrNumber(9, 0));
        e.width = float(f.number(10, 0));
        m_t.m_graphElements.setCount(n);
        publishBox('G', n, e.box);
    }

    // A bound "G" parameter of the same number chooses the graphic; otherwise the field does.
    int graphNumber(const StatementFields& f, int n) const
    {
        // Slot 0 means that no such parameter exists. A value that is empty or reads as 0 also
        // falls through to the field.
        if (const int slot = m_t.FindTemplateParam(QStringLiteral("G"), n)) {
            const QString& value = m_t.m_params[size_t(slot)].value;
            if (!value.isEmpty() && symbrel::leadingInt(value) != 0)
                return symbrel::leadingInt(value);
        }
        return truncToInt(f.number(6, 0));
    }

    void lineElement(const QString& line)
    {
        const StatementFields f(line, 1);
        const int n = elementNumber(f);
        TPL_LINE& e = m_t.m_lineElements.at(n);
        e = TPL_LINE{};
        const BoxF b = boxFields(f);
        e.bx = b.bx, e.by = b.by, e.ex = b.ex, e.ey = b.ey;
        e.colour = truncToInt(f.hexOrNumber(5, 0));
        e.width = float(f.number(6, 0));
        m_t.m_lineElements.setCount(n);
        publishBox('L', n, b);
    }

    // "T n,p,r,fields": p = 1 takes the text from parameter slot "T" n.
    void text(const QString& line)
    {
        const StatementFields f(line, 3);
        const int n = elementNumber(f);
        TPL_TEXT& e = m_t.m_textElements.at(n);
        e = TPL_TEXT{};
        e.paramFlag = symbrel::leadingInt(f.header(1));
        e.reserved = symbrel::leadingInt(f.header(2));
        e.given = boxFields(f);
        e.angle = float(f.number(5, 0));
        e.text = f.raw(6);
        // A missing or empty parameter leaves the text of field 6 in place.
        if (e.paramFlag == 1) {
            if (const int slot = m_t.FindTemplateParam(QStringLiteral("T"), n);
                slot && !m_t.m_params[size_t(slot)].value.isEmpty())
                e.text = m_t.m_params[size_t(slot)].value;
        }
        e.role = f.raw(7);
        // The default is decimal 49; a statement gets the same value by writing 31, since the
        // field is read as hexadecimal first.
        e.alignment = truncToInt(f.hexOrNumber(8, 49));
        e.charCount = truncToInt(f.number(9, 1));
        e.height = float(f.number(10, 5.0));
        e.face = f.raw(11);
        if (e.face == QLatin1String("ArialBlack"))
            e.face = QStringLiteral("Arial Black");
        e.widthFactor = float(f.number(12, 1.0));
        e.spacingFactor = float(f.number(13, 1.0));
        e.thirdFactor = float(f.number(14, 1.0));
        e.weight = truncToInt(f.number(15, 400));
        e.reserved2[0] = truncToInt(f.hexOrNumber(16, 0));
        e.reserved2[1] = truncToInt(f.number(17, 0));
        e.reserved2[2] = truncToInt(f.number(18, 0));
        e.colour = truncToInt(f.hexOrNumber(19, 0));
        m_t.m_textElements.setCount(n);
        // Must run before the box is published: it fills laidOut, so later statements see where
        // the text really lies and not the box that was asked for.
        completeText(e);
        publishBox('T', n, e.laidOut);
    }

    // Modifier letters of tolerance values and datums are set apart by spaces so that circles fit round
    // them. The scan goes by characters: a Chinese character is never split or taken for a letter.
    bool spaceModifierLetters(TPL_TEXT& e) const
    {
        // The rewritten text is built from this cut, so a text over 50 bytes loses its tail if a
        // modifier is found and stays whole if none is.
        const QString cut = symbrel::gbkCut(e.text, 50);
        const bool datum = e.role == kRoleDatum;
        QString rewritten;
        bool found = false;
        for (qsizetype i = 0; i < cut.size(); ++i) {
            const QChar ch = cut[i];
            // A datum "AM" becomes "A M " with a blank on each side of the M. A leading L in a
            // datum and a leading F in a value stay ordinary letters.
            const bool modifier = datum ? (ch == u'E' || ch == u'M' || (ch == u'L' && i > 0))
                                        : (QStringView(u"MPELR").contains(ch) || (ch == u'F' && i > 0));
            if (modifier) {
                rewritten += u' ';
                rewritten += ch;
                rewritten += u' ';
                found = true;
            } else {
                rewritten += ch;
            }
        }
        if (found)
            e.text = rewritten;
        return found;
    }

    // Completes the factors and the box, lays the text out and stores its extents. The order
    // matters: factors and spacing change the width and the byte count that later steps use.
    void completeText(TPL_TEXT& e)
    {
        if (m_t.m_nId == 401) {
            if (symbrel::gbkSize(e.text) < 3) {
                e.weight = 0;
            } else {
                // Set before the default box width is worked out: 4 characters of height 5 then
                // take 4 * 5 * 0.7 = 14 units instead of 20.
                e.widthFactor = 0.7f;
                e.spacingFactor = 0.8f;
                e.weight = 500;
            }
        }
        // The call stands last because it rewrites the text, which may happen only when role and
        // class both match.
        const bool modifiers = isToleranceRole(e.role) && m_t.m_strClassName == kToleranceClass
                               && spaceModifierLetters(e);
        // A box without width, or with its ends reversed, gets one from the character count: 3
        // characters of height 5 at factor 1 make 15 units.
        if (e.given.ex - e.given.bx < 0.001f)
            e.given.ex = e.given.bx + float(e.charCount) * e.height * e.widthFactor;
        if (e.given.ey - e.given.by < 0.001f)
            e.given.ey = e.given.by + e.height;
        // Measured after the spacing: a datum "A" has one byte and gets the square box, while "E"
        // has become " E " with three and does not.
        const qsizetype bytes = symbrel::gbkSize(e.text);
        const bool square = m_t.m_strClassName == kToleranceClass && e.role == kRoleDatum && bytes == 1;
        if (square) {
            // The width is the box height less 1, so a box 8 high ends at bx + 7.
            e.given.ex = e.given.bx + (e.given.ey - e.given.by) - 1;
            e.alignment = 33;
        }
        if (e.text.isEmpty()) {
            // An empty text gets a box of width -1, its end lying before its start.
            e.laidOut = {e.given.bx, e.given.by, e.given.bx - 1, e.given.ey};
            return;
        }
        // Modifier circles are sought among all glyphs in this list, so those of the previous text
        // would be circled again.
        m_t.m_glyphs.clear();
        TextLayoutRequest r;
        r.x = e.given.bx;
        r.y = e.given.by;
        r.width = e.given.ex - e.given.bx;
        r.height = e.given.ey - e.given.by;
        if (m_t.m_nId == 1001 && bytes > 3) {
            // Widens the box by a tenth on each side: x 100 with width 50 becomes x 95 with width
            // 60. The shift needs the old width and so comes before the scaling.
            r.x -= 0.1f * r.width;
            r.width *= 1.2f;
        }
        r.face = e.face;
        r.textHeight = e.height;
        r.widthFactor = e.widthFactor;
        r.spacingFactor = e.spacingFactor;
        r.lineSpacing = 0.8f;
        r.alignment = uint16_t(e.alignment);
        r.margin = (e.role == kRoleDatum && bytes == 1) ? 51 : 0;
        r.text = e.text;
        // The text drawn takes the width its glyphs were laid out with, in the twentieths its primitive holds,
        // rounded down so that it stays within the box.
        if (const float used = m_t.LayoutTextBox(r); used < e.widthFactor)
            e.widthFactor = std::floor(used * 20) / 20;
        BoxF laid;
        if (!m_t.GetGlyphExtents(laid.bx, laid.by, laid.ex, laid.ey))
            laid = {};
        // A one-letter datum reports the edge of its square box, not that of its glyph.
        if (square)
            laid.ex = e.given.ex;
        e.laidOut = laid;
        if (modifiers)
            addModifierCircles(e.role);
    }

    void addModifierCircles(const QString& role)
    {
        // The circles are remembered as a range so that fractionLayout can move them with their
        // text. With two circles present and one added, first and last are both 3; with none
        // added, last is 2 and the range is empty.
        if (role == kRoleUpper)
            m_t.m_nUpperFirst = m_t.m_circleElements.count + 1;
        if (role == kRoleLower)
            m_t.m_nLowerFirst = m_t.m_circleElements.count + 1;
        m_t.AddModifierCircles(role == kRoleDatum ? 1 : 0);
        if (role == kRoleUpper)
            m_t.m_nUpperLast = m_t.m_circleElements.count;
        if (role == kRoleLower)
            m_t.m_nLowerLast = m_t.m_circleElements.count;
    }

    // Numerator and denominator (texts 1 and 2) are centred on each other, with their modifier circles.
    void fractionLayout()
    {
        if (m_t.m_strTypeName != QStringLiteral("分子分母标注") && m_t.m_nId != 306)
            return;
        // Fetching element 2 may grow the list while t1 still refers to element 1; that holds
        // because SlotList keeps its items in a deque.
        BoxF& t1 = m_t.m_textElements.at(1).laidOut;
        BoxF& t2 = m_t.m_textElements.at(2).laidOut;
        const float d1 = t1.ex - t1.bx;
        const float d2 = t2.ex - t2.bx;
        // For texts starting at the same x, 10 to 50 over 10 to 30 gives a shift of (40 - 20) / 2
        // = 10, so the second runs from 20 to 40 and both have their middle at 30.
        if (t1.ex > t2.ex)
            shiftText(t2, (d1 - d2) / 2, m_t.m_nLowerFirst, m_t.m_nLowerLast);
        else if (t1.ex < t2.ex)
            shiftText(t1, (d2 - d1) / 2, m_t.m_nUpperFirst, m_t.m_nUpperLast);
    }

    void shiftText(BoxF& box, float s, int firstCircle, int lastCircle)
    {
        box.bx += s;
        box.ex += s;
        // A first circle of 0 means that no range was recorded for this text.
        if (firstCircle > 0)
            for (int i = firstCircle; i <= lastCircle; ++i)
                m_t.m_circleElements.at(i).centreX += s;
    }

    // Templates 1001 and 909 got their text primitives glyph by glyph during the layout.
    void textPrimitives()
    {
        if (m_t.m_nId == 1001 || m_t.m_nId == 909)
            return;
        for (int i = 1; i <= m_t.m_textElements.count; ++i) {
            const TPL_TEXT& e = m_t.m_textElements.at(i);
            // This also passes over slots left blank by a gap in the numbering.
            if (e.text.isEmpty())
                continue;
            CSymbolText& p = m_t.m_textPrimitives.append();
            p.m_strText = e.text;
            p.m_fX = e.laidOut.bx;
            p.m_fY = e.laidOut.by;
            p.m_nHeight = RoundToInt(e.height * 20);
            // Where completeText narrowed the factor, it is already in whole twentieths: 0.83
            // became 0.8 and gives 16 here. Rounding up to 17 could overrun the box.
            p.m_nWidth20 = RoundToInt(e.widthFactor * 20);
            p.m_fSpacing = e.spacingFactor;
            p.m_fFurther = e.thirdFactor;
            p.m_strFace = symbrel::gbkCut(e.face, 31);  // a face name holds 32 bytes with its terminator
            p.m_fAngle = e.angle;
            p.m_nColour = e.colour;
            p.m_nLineStyle = 15;
            p.m_nFlags = 1;
            // Only template 401 hands its weight on, as completeText chose it: 0 below three GBK
            // bytes, otherwise 500.
            p.m_nWeight401 = m_t.m_nId == 401 ? e.weight : 0;
            p.m_pTemplate = &m_t;
        }
    }

    void linePrimitives()
    {
        for (int i = 1; i <= m_t.m_lineElements.count; ++i) {
            const TPL_LINE& e = m_t.m_lineElements.at(i);
            CSymbolLine& p = m_t.m_linePrimitives.append();
            p.m_fStartX = e.bx;
            p.m_fStartY = e.by;
            p.m_fEndX = e.ex;
            p.m_fEndY = e.ey;
            p.m_nColour = e.colour;
            p.m_nWidth = symbrel::widthTo256(e.width);
            p.m_nLineStyle = 0;
            // A fresh line primitive starts with 0xF0, so a line with a width has to clear it.
            p.m_nFlags = e.width == 0 ? 0xF0 : 0;
        }
    }

    void arcPrimitives()
    {
        for (int i = 1; i <= m_t.m_circleElements.count; ++i) {
            const TPL_CIRCLE& e = m_t.m_circleElements.at(i);
            CSymbolArc& p = m_t.m_arcPrimitives.append();
            p.m_fCentreX = e.centreX;
            p.m_fCentreY = e.centreY;
            p.m_fRadius = e.radius;
            p.m_fStartAngle = e.startAngle;
            p.m_fEndAngle = e.endAngle;
            p.m_nFlags = uint32_t(e.flags);
            p.m_nColour = e.colour;
            p.m_nWidth = symbrel::widthTo256(e.width);
            p.m_nLineStyle = 0;
            // Degrees become radians, and y is subtracted because it grows downwards: centre (10,
            // 10), radius 5 and angle 90 give the point (10, 5).
            const double s = e.startAngle * kPi / 180, t = e.endAngle * kPi / 180;
            p.m_fStartPointX = float(e.centreX + e.radius * std::cos(s));
            p.m_fStartPointY = float(e.centreY - e.radius * std::sin(s));
            p.m_fEndPointX = float(e.centreX + e.radius * std::cos(t));
            p.m_fEndPointY = float(e.centreY - e.radius * std::sin(t));
        }
    }

    void fillPrimitives()
    {
        for (int i = 1; i <= m_t.m_fillElements.count; ++i) {
            const TPL_FILL& e = m_t.m_fillElements.at(i);
            CSymbolFillRegion& p = m_t.m_fillPrimitives.append();
            p.m_nPointCount = e.m_nPointCount;
            p.m_points = e.m_points;
        }
    }

    CSymbolTemplate& m_t;
};

}  // namespace

// Clears what the last run left, feeds the statement lines to a TemplateRun and lets it finish. A
// template that is not loaded gives 0 and keeps its elements and primitives.
int CSymbolTemplate::RunTemplate()
{
    m_fHeightFactor = 1.0f;
    if (!m_bLoaded)
        return 0;
    // Element variables such as "T3ex" from an earlier run would otherwise still be readable by
    // this one's formulas.
    ClearFormulaVariables();
    // Elements go whole: a statement numbered past a gap leaves the slots below it as a fresh run has them,
    // not as the last run's move to the origin left them.
    m_textElements.release(), m_lineElements.release(), m_circleElements.release();
    m_graphElements.release(), m_fillElements.release();
    // Resetting the counts is enough here, as append() puts a fresh primitive into each slot it
    // hands out. It must precede the statements, since some templates add text primitives during
    // layout.
    m_linePrimitives.count = m_arcPrimitives.count = m_textPrimitives.count = m_fillPrimitives.count = 0;
    m_nUpperFirst = m_nUpperLast = m_nLowerFirst = m_nLowerLast = 0;
    // The loader's first run of the welding template draws its statements; later runs are laid out.
    if (m_nId == symbrel::WeldingTemplateId && symbrel::templateLibrary().weldingTemplatePresent())
        return RunWeldingSymbol();

    TemplateRun run(*this);
    for (int i = 6; i <= m_statementLines.count; ++i) {
        const QString line = m_statementLines.at(i);
        // Even the shortest assignment, such as "a=1", takes three bytes.
        if (symbrel::gbkSize(line) > 2)
            run.statement(line);
    }
    run.finish();
    return 1;
}

// Appends a circle element round each modifier letter of the text laid out last. Kind 0 looks for
// the letters of tolerance values, 1 for those of datums, any other for F alone.
void CSymbolTemplate::AddModifierCircles(int kind)
{
    // Glyphs count from 1, so a list of one entry holds none to look at.
    if (m_glyphs.size() < 2)
        return;
    const QStringView letters = kind == 0   ? QStringView(u"EFLMPR")
                                : kind == 1 ? QStringView(u"ELM")
                                            : QStringView(u"F");
    for (qsizetype i = 1; i < m_glyphs.size(); ++i) {
        const TPL_GLYPH g = m_glyphs[i];
        // Codes from 0x80 up are not ASCII and must not be compared as letters.
        if (g.code >= 0x80 || !letters.contains(QChar(g.code)))
            continue;
        TPL_CIRCLE& c = m_circleElements.append();
        // The letter is taken to fill 0.85 of its advance. At x 10 and y 20, with advance 4 and
        // height 5, the centre is (11.7, 22.5) and the radius max(5, 3.4) / 2 = 2.5.
        c.centreX = g.x + 0.85f * g.advance / 2;
        c.centreY = g.y + g.height / 2;
        c.radius = std::max(g.height, 0.85f * g.advance) / 2;
        // The value contains 0x400, the full-circle flag, so the angles can stay at 0.
        c.flags = 0x20400;
        // Width and colour follow the last line element read so far; L statements after this text
        // have no influence. The fixed width equals that for a line of 0.25, as 0.75 * 0.25 =
        // 0.1875.
        if (m_lineElements.count < 1) {
            c.width = 0.1875f;
        } else {
            const TPL_LINE& last = m_lineElements.at(m_lineElements.count);
            c.width = 0.75f * last.width;
            c.colour = last.colour;
        }
    }
}
