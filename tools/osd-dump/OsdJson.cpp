/*
 * Turns a loaded COsdDocument into a single JSON object. osdToJson first builds the parts that
 * need loops of their own, such as dimensions, macros, line styles and inserted objects, and then
 * assembles the result, filling the pages and the entity kinds through list(). That helper walks a
 * getter numbered from 1 and hands each element to a function that picks its fields. Entity
 * records start from the shared fields of entity() and add their own. Numbers from the document
 * count from 1, while JSON arrays count from 0, so a reader of the output must subtract one.
 */
#include "tools/osd-dump/OsdJson.h"

#include "platform/system/Gbk.h"

#include <QDir>
#include <QJsonArray>

using namespace osd;

namespace {

// The list takes doubles, and braces do not allow an integer variable to narrow into one, which is
// why callers wrap integer fields in double(). Floats widen without a cast.
QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

// Upper case, with no prefix and no padding: 255 gives "FF" and 0 gives "0", so the strings vary
// in length.
QString hex(std::uint32_t v)
{
    return QString::number(v, 16).toUpper();
}

// Fields every entity kind has.
QJsonObject entity(const COsdEntity& e)
{
    return {{"style", hex(e.m_nStyle)},  {"pen", e.m_nPenWidth}, {"thin", e.m_nThin},
            {"colour", hex(e.m_crColor)}, {"view", e.m_nView},    {"lineType", int(e.m_cLineType)},
            {"dimension", e.m_nDimension}};
}

// The count and the getter must belong to the same kind, because get is called with every number
// from 1 to count. Element 1 lands at array index 0, and a count of 0 gives an empty array.
template <typename T, typename F>
QJsonArray list(COsdDocument& doc, int count, T& (COsdDocument::*get)(int), F fields)
{
    QJsonArray a;
    for (int i = 1; i <= count; ++i)
        a.append(fields((doc.*get)(i)));
    return a;
}

QJsonArray points(const COsdBoundary& b)
{
    QJsonArray a;
    for (const OsdPoint& p : b.m_points)
        a.append(numbers({p.x, p.y}));
    return a;
}

// Serves fills as well as plain boundaries: the fill entry below calls it and then adds its own
// colour.
QJsonObject boundary(const COsdBoundary& b)
{
    QJsonObject o = entity(b);
    o["extra"] = b.m_nExtra;
    o["points"] = points(b);
    return o;
}

QJsonObject object(const CInsertObject& o, const QString& companion)
{
    QJsonArray margins;
    for (int m : o.m_nMargins)
        margins.append(m);
    // The path is written relative to the companion folder, so the output does not depend on where
    // that folder lies: "/w/a.osd.files/p.png" under "/w/a.osd.files" becomes "p.png". An empty
    // name stays empty instead of being made relative.
    return {{"file", o.m_strFile.isEmpty() ? QString() : QDir(companion).relativeFilePath(o.m_strFile)},
            {"archive", o.m_bArchive},
            {"view", o.m_nView},
            {"place", numbers({o.m_fX, o.m_fY, o.m_fWidth, o.m_fHeight})},
            {"fifth", o.m_fFifth},
            {"dimScale", o.m_fDimScale},
            {"margins", margins},
            {"level", o.m_nLevel}};
}

// Gives line numbers, not the lines themselves. They count from 1 in document order, so a 3 here
// means the entry at index 2 of "lines".
QJsonArray frameLines(COsdDocument& doc, int mark)
{
    QJsonArray a;
    for (int i = 1; i <= doc.m_nLineCount; ++i)
        if (doc.GetLine(i).m_nFrameMark == mark)
            a.append(i);
    return a;
}

}  // namespace

QJsonObject osdToJson(COsdDocument& doc)
{
    QJsonArray contents;
    for (const COsdContentEntry& e : doc.m_contents)
        contents.append(QJsonObject{{"values", numbers({double(e.m_n1), double(e.m_n2)})},
                                    {"pages", e.m_nPageCount},
                                    {"name", e.m_strName}});
    QJsonArray dimensions;
    // Slot 0 is skipped, and the walk ends at the last slot or at EntityLimit, whichever comes
    // first: a vector of 4 gives numbers 1 to 3.
    for (int d = 1; d < int(doc.m_dimensions.size()) && d <= COsdDocument::EntityLimit; ++d) {
        const COsdDimension& dim = doc.GetDimension(d);
        // Slots with no members and a zero attribute are left out. Positions in the array
        // therefore do not match dimension numbers, which is why each entry carries its own
        // "number", and the array may be shorter than "dimensionCount".
        if (dim.m_members.empty() && dim.m_nAttribute == 0)
            continue;
        QJsonArray members;
        for (const DimensionMember& m : dim.m_members)
            members.append(numbers({double(m.kind), double(m.number)}));
        dimensions.append(QJsonObject{{"number", d}, {"attribute", hex(dim.m_nAttribute)}, {"members", members}});
    }
    QJsonArray macros;
    // Keys and values are held as GBK bytes and must be decoded, since JSON strings are Unicode.
    for (const MacroEntry& m : doc.m_macros)
        macros.append(QJsonObject{{"key", sys::fromGbk(m.key)}, {"value", sys::fromGbk(m.value)}});
    QJsonArray styles;
    for (const COsdLineStyle& s : doc.m_lineStyles) {
        QJsonArray dashes;
        // Each float widens to a double, so a dash of 0.1 is written as about 0.100000001 and
        // should not be compared exactly with the decimal value.
        for (float d : s.m_dashes)
            dashes.append(d);
        styles.append(QJsonObject{{"style", s.m_nStyle}, {"dashes", dashes}});
    }
    // The suffix is appended to the whole path, extension included: "/w/a.osd" gives
    // "/w/a.osd.files". object() makes file names relative to this folder.
    const QString companion = doc.m_strTempOsdPath + ".files";
    QJsonArray objects;
    for (int i = 1; i <= doc.m_nObjectCount; ++i)
        objects.append(object(doc.GetObject(i), companion));

    // QJsonObject keeps its keys sorted, so the order written here is not the order of the output.
    // A kind without elements still appears, as an empty array.
    return {
        {"drawingType", doc.m_strDrawingType},
        {"kind", doc.m_nFileKind},
        {"ovg3x", doc.m_nOvg3x},
        {"sourceVersion", doc.m_fSourceVersion},
        {"dimensionCount", doc.m_nDimensionCount},
        {"extents", numbers({double(doc.m_extents.left), double(doc.m_extents.top), double(doc.m_extents.right),
                             double(doc.m_extents.bottom)})},
        {"contents", contents},
        {"pages", list(doc, doc.m_nPageCount, &COsdDocument::GetPage,
                       [](const COsdPage& p) {
                           QJsonArray views;
                           // View slots are also used from 1, so m_views needs at least
                           // m_nViewCount + 1 elements.
                           for (int i = 1; i <= p.m_nViewCount; ++i)
                               views.append(p.m_views[size_t(i)]);
                           return QJsonObject{{"extents", numbers({p.m_fMinX, p.m_fMinY, p.m_fMaxX, p.m_fMaxY})},
                                              {"stored", numbers({double(p.m_nStored1), double(p.m_nStored2)})},
                                              {"views", views},
                                              {"name", p.m_strName}};
                       })},
        {"lines", list(doc, doc.m_nLineCount, &COsdDocument::GetLine,
                       [](const COsdLine& l) {
                           QJsonObject o = entity(l);
                           o["points"] = numbers({l.m_fX1, l.m_fY1, l.m_fX2, l.m_fY2});
                           o["fifth"] = l.m_fFifth;
                           o["frame"] = l.m_nFrameMark;
                           return o;
                       })},
        {"arcs", list(doc, doc.m_nArcCount, &COsdDocument::GetArc,
                      [](const COsdArc& a) {
                          QJsonObject o = entity(a);
                          o["arc"] = numbers({a.m_fCx, a.m_fCy, a.m_fRadius, a.m_fStart, a.m_fEnd});
                          o["sixth"] = a.m_fSixth;
                          o["trailing"] = a.m_nTrailing;
                          return o;
                      })},
        {"texts", list(doc, doc.m_nTextCount, &COsdDocument::GetText,
                       [](const COsdText& t) {
                           // "trailing" is a pair of numbers for a text but a single number for an
                           // arc, so readers cannot treat the key alike across kinds.
                           QJsonObject o = entity(t);
                           o["at"] = numbers({t.m_fX, t.m_fY});
                           o["angle"] = t.m_fAngle;
                           o["height100"] = t.m_nHeight100;
                           o["width100"] = t.m_nWidth100;
                           o["factors"] = numbers({t.m_fSpacing, t.m_fSecondFactor});
                           o["trailing"] = numbers({double(t.m_nTrailing1), double(t.m_nTrailing2)});
                           o["version"] = t.m_fVersion;
                           o["content"] = t.Content();
                           o["font"] = t.m_strFont;
                           return o;
                       })},
        {"boundaries", list(doc, doc.m_nBoundaryCount, &COsdDocument::GetBoundary, boundary)},
        {"fills", list(doc, doc.m_nFillCount, &COsdDocument::GetFill,
                       [](const COsdFill& f) {
                           // The record ends up with two colours: "colour" from the shared entity
                           // fields and "fill" from the fill itself, both as hex strings.
                           QJsonObject o = boundary(f);
                           o["fill"] = hex(f.m_crFill);
                           return o;
                       })},
        {"dimensions", dimensions},
        {"objects", objects},
        {"macros", macros},
        {"lineStyles", styles},
        {"frames", QJsonObject{{"outer", frameLines(doc, FrameOuter)},
                               {"inner", frameLines(doc, FrameInner)},
                               {"referenceCorner", numbers({doc.m_fRefX, doc.m_fRefY})}}},
    };
}
