/*
 * Serialises a Database as ASCII DXF text, built in memory and then returned or saved to a file.
 * Writer first walks the entities to find the records they name but the tables lack, then writes
 * tables, blocks, entities and objects, and puts the header in front last because it states the
 * next free handle. Its output goes through one GroupWriter, which encodes text for the chosen
 * version. Sections refer to each other by handle, so handles needed by an earlier section are
 * given out before the object they belong to is written.
 */
#include "platform/drawkit/DxfWriter.h"

#include "platform/drawkit/DxfText.h"
#include "platform/drawkit/Errors.h"
#include "platform/system/AtomicFile.h"

#include <dl_writer.h>

#include <array>
#include <cmath>
#include <numbers>
#include <map>
#include <optional>
#include <set>

namespace drawkit::dxf {
namespace {

double toDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// dxflib's group-code writer, into memory.
class GroupWriter : public DL_Writer {
public:
    // The version given to the base class is fixed; the one the file declares comes from Writer's
    // m_version.
    explicit GroupWriter(TextCodec codec) : DL_Writer(DL_Codes::AC1015), m_codec(codec) {}
    // Mutable because dxflib declares the output methods const, and they append here.
    mutable std::string out;

    void dxfReal(int gc, double value) const override { line(gc, formatReal(value)); }
    void dxfInt(int gc, int value) const override { line(gc, std::to_string(value)); }
    // Going through unsigned keeps a negative int at eight hex digits: -1 gives FFFFFFFF.
    void dxfHex(int gc, int value) const override { hex(gc, ObjectId(unsigned(value))); }
    // A null pointer still yields a value line, so code and value lines stay paired.
    void dxfString(int gc, const char* value) const override { line(gc, value ? value : ""); }
    void dxfString(int gc, const std::string& value) const override { line(gc, value); }

    // dxflib reads value lines of up to 1023 bytes: a longer value is cut to fit, never inside a character.
    void text(int gc, const QString& value) const
    {
        std::string bytes = encode(value, m_codec);
        // Each round drops an eighth of the excess bytes as characters, at least one: 1200 bytes
        // are 200 over, so 25 characters go. An escape takes 7 bytes, so dividing by 8 avoids
        // cutting more than needed. Encoding again from the shortened QString keeps escapes whole.
        for (QString cut = value; bytes.size() > kMaxValueBytes;) {
            cut.chop(std::max<qsizetype>(1, qsizetype(bytes.size() - kMaxValueBytes) / 8));
            bytes = encode(cut, m_codec);
        }
        line(gc, bytes);
    }
    size_t encodedSize(const QString& value) const { return encode(value, m_codec).size(); }
    static constexpr size_t kMaxValueBytes = 1000;
    void hex(int gc, ObjectId id) const
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(id));
        line(gc, buf);
    }
    // Y and Z use the X code plus 10 and 20: code 10 gives 10, 20, 30, and 210 gives 210, 220,
    // 230.
    void point(int gc, const Point3& p) const
    {
        dxfReal(gc, p.x);
        dxfReal(gc + 10, p.y);
        dxfReal(gc + 20, p.z);
    }
    void point2(int gc, double x, double y) const
    {
        dxfReal(gc, x);
        dxfReal(gc + 10, y);
    }

private:
    // The two-line form of a group: code, then value. The value must hold no line end, or the
    // following lines would be read with codes and values swapped; encode() sees to that for
    // QString text.
    void line(int gc, const std::string& value) const
    {
        out += std::to_string(gc);
        out += '\n';
        out += value;
        out += '\n';
    }
    TextCodec m_codec;
};

// Only the model space and the first paper space have a LAYOUT here: the blocks of further paper spaces
// ("*Paper_Space0", ...) are dropped with their layouts rather than left without one.
bool isWritten(const Block& b)
{
    // collectNames(), the BLOCK_RECORD count and loop, and blocks() must all use this one test, or
    // counts and references would disagree with the blocks written.
    return !b.erased
           && (!b.name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive)
               || b.name.compare(QLatin1String("*Paper_Space"), Qt::CaseInsensitive) == 0);
}

bool isMLine(const UnknownEntity& u) { return u.name.compare(QLatin1String("MLINE"), Qt::CaseInsensitive) == 0; }

// Kinds kept as read that name a dimension style in group 3.
bool namesDimStyle(const UnknownEntity& u)
{
    for (const char* kind : {"LEADER", "TOLERANCE", "ARC_DIMENSION"})
        if (u.name.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value of the first pair of the code outside 102 groups of the entity's main record.
std::optional<QString> mainValue(const UnknownEntity& u, int code)
{
    if (u.records.empty())
        return std::nullopt;
    // A 102 value starting with "{" opens a group and any other 102 closes one. A stray closing
    // value leaves the depth at 0 instead of taking it negative, which would hide the pairs after
    // it.
    int depth = 0;
    for (const UnknownEntity::Pair& p : u.records.front()) {
        if (p.code == 102)
            depth += p.value.startsWith(QLatin1Char('{')) ? 1 : (depth > 0 ? -1 : 0);
        else if (depth == 0 && p.code == code)
            return p.value;
    }
    return std::nullopt;
}

// Good for one run() only: the extra records and handles gathered by collectNames() stay in the
// members. The database is not changed, so new handles exist in the output alone.
class Writer {
public:
    Writer(const Database& db, int version)
        : m_db(db), m_version(version), w(codecFor(version, QStringLiteral("ANSI_936"))), m_nextId(db.handleSeed())
    {
        // These objects are written last, but the BLOCK_RECORD table already points at the two
        // layouts, so their handles are fixed here. With a seed of 100 hex the root dictionary
        // gets 100, the image dictionary 106, and the next free handle is 107.
        m_rootDict = newId(), m_groupDict = newId(), m_layoutDict = newId();
        m_modelLayout = newId(), m_paperLayout = newId(), m_mlineStyleDict = newId(), m_imageDict = newId();
    }
    std::string run();

private:
    // m_nextId is the first handle not yet given out, which is also what $HANDSEED must state.
    ObjectId newId() { return m_nextId++; }
    void collectNames();
    void header();
    void tables();
    void tableStart(const char* name, ObjectId id, size_t count);
    void record(const char* type, ObjectId id, ObjectId owner, const char* subclass, const QString& name, int flags);
    void blocks();
    void entities();
    void objects();
    void entity(const Entity& e, ObjectId owner, bool paper);
    void common(const Entity& e, ObjectId owner, bool paper);
    void textData(const TextData& t, bool withVertical, const Entity& e);
    void extrusion(const Entity& e);
    void xdata(const Entity& e);
    void blockReference(const BlockReference& r);
    void dimension(const Dimension& d);
    void unknown(const UnknownEntity& u, ObjectId owner);
    void dictionary(ObjectId id, ObjectId owner, const std::vector<std::pair<QString, ObjectId>>& entries);
    void layout(ObjectId id, const QString& name, int tab, ObjectId block);
    void mlineStyle(ObjectId id, const QString& name);
    void imageDefinitions();
    // The handle of the style an MLINE names (written in OBJECTS); 0 for other entities.
    ObjectId mlineStyleOf(const UnknownEntity& u) const;

    const Database& m_db;
    int m_version;
    GroupWriter w;
    ObjectId m_nextId;
    ObjectId m_rootDict, m_groupDict, m_layoutDict, m_modelLayout, m_paperLayout, m_mlineStyleDict, m_imageDict;
    // The multi-line styles the MLINEs name, by upper-case name: the reader keeps no objects, so each is
    // written with the standard two elements.
    std::map<QString, std::pair<QString, ObjectId>> m_mlineStyles;
    // Records the entities name but the tables lack (a layer erased under its entities, say).
    std::vector<Layer> m_extraLayers;
    std::vector<TextStyle> m_extraStyles;
    std::vector<AppId> m_extraApps;
    std::vector<DimStyle> m_extraDimStyles;
};

std::string Writer::run()
{
    // Has to come before tables(), which counts and writes the extra records, and before
    // entities(), which looks up multi-line style handles.
    collectNames();
    w.section("CLASSES");
    w.sectionEnd();
    tables();
    blocks();
    entities();
    objects();
    w.dxfEOF();
    // The header names the handle seed, known only once every object has its handle.
    std::string body = std::move(w.out);
    // A moved-from string has unspecified contents, so it is cleared before the header is written
    // into it.
    w.out.clear();
    header();
    return w.out + body;
}

void Writer::collectNames()
{
    // Sets, so that a name used by many entities gives one extra record, and the extras come out
    // in sorted order.
    std::set<QString> layers, styles, apps, dimStyles;
    auto visit = [&](const Entity& e) {
        layers.insert(e.layer);
        for (const XData& x : e.xdata_)
            apps.insert(x.app);
        if (auto* t = entity_cast<Text>(&e)) styles.insert(t->data.style);
        if (auto* t = entity_cast<AttributeDefinition>(&e)) styles.insert(t->data.style);
        if (auto* t = entity_cast<MText>(&e)) styles.insert(t->style);
        if (auto* d = entity_cast<Dimension>(&e)) dimStyles.insert(d->dimStyle);
        // A kind that names no style in group 3 counts as using "Standard", so that record is
        // added too if the table lacks it.
        if (auto* u = entity_cast<UnknownEntity>(&e); u && namesDimStyle(*u))
            dimStyles.insert(mainValue(*u, 3).value_or(QStringLiteral("Standard")));
        // Attributes are reached through their block reference here, and carry a layer and text
        // style of their own.
        if (auto* r = entity_cast<BlockReference>(&e))
            for (const Attribute& a : r->attributes)
                layers.insert(a.layer), styles.insert(a.data.style);
        // The style's handle is given out now because the MLINE refers to it before OBJECTS holds
        // it. Names are keyed in upper case: "Wide" and "WIDE" share one entry, which keeps the
        // spelling met first. A missing or blank name means "Standard".
        if (auto* u = entity_cast<UnknownEntity>(&e); u && isMLine(*u)) {
            const QString name = mainValue(*u, 2).value_or(QString()).trimmed();
            const QString style = name.isEmpty() ? QStringLiteral("Standard") : name;
            if (!m_mlineStyles.count(style.toUpper()))
                m_mlineStyles.emplace(style.toUpper(), std::pair{style, newId()});
        }
    };
    // Blocks that are not written are skipped, so they cause no extra records.
    for (const Block& b : m_db.blocks.records)
        if (isWritten(b))
            m_db.forEachEntity(b, visit);
    // An empty name gets no record; common() writes such an entity on layer "0".
    for (const QString& name : layers)
        if (!m_db.layers.has(name) && !name.isEmpty())
            m_extraLayers.push_back(makeRecord<Layer>(newId(), name));
    for (const QString& name : styles)
        if (!m_db.textStyles.has(name) && !name.isEmpty())
            m_extraStyles.push_back(makeRecord<TextStyle>(newId(), name));
    for (const QString& name : apps)
        if (!m_db.appIds.has(name) && !name.isEmpty())
            m_extraApps.push_back(makeRecord<AppId>(newId(), name));
    for (const QString& name : dimStyles)
        if (!m_db.dimStyles.has(name) && !name.isEmpty())
            m_extraDimStyles.push_back(makeRecord<DimStyle>(newId(), name));
}

void Writer::header()
{
    w.section("HEADER");
    w.dxfString(9, "$ACADVER");
    w.text(1, versionName(m_version));
    w.dxfString(9, "$DWGCODEPAGE");
    // Matches the code page given to codecFor() in the constructor: versions below 27 are encoded
    // as GBK, later ones as UTF-8.
    w.dxfString(3, "ANSI_936");
    w.dxfString(9, "$INSBASE");
    w.point(10, m_db.insertionBase);
    w.dxfString(9, "$MEASUREMENT");
    w.dxfInt(70, m_db.units == Database::Units::Metric ? 1 : 0);
    w.dxfString(9, "$PDMODE");
    w.dxfInt(70, m_db.pointMode);
    w.dxfString(9, "$PDSIZE");
    w.dxfReal(40, m_db.pointSize);
    w.dxfString(9, "$LTSCALE");
    w.dxfReal(40, m_db.linetypeScale);
    w.dxfString(9, "$HANDSEED");
    // Correct only because the rest of the file has been written by now; a handle taken after this
    // point would lie at or above the stated seed.
    w.hex(5, m_nextId);
    w.sectionEnd();
}

// The count must leave out what the table loops skip, as it is written before the records
// themselves.
template <class Record>
size_t liveCount(const std::vector<Record>& records)
{
    return size_t(std::count_if(records.begin(), records.end(), [](const Record& r) { return !r.erased; }));
}

// Opens a table owned by nothing (330 is 0); the caller writes exactly count records and then ends
// the table. DIMSTYLE takes a second subclass marker after the count.
void Writer::tableStart(const char* name, ObjectId id, size_t count)
{
    w.dxfString(0, "TABLE");
    w.dxfString(2, name);
    w.hex(5, id);
    w.hex(330, 0);
    w.dxfString(100, "AcDbSymbolTable");
    w.dxfInt(70, int(count));
    if (std::string(name) == "DIMSTYLE")
        w.dxfString(100, "AcDbDimStyleTable");
}

void Writer::record(const char* type, ObjectId id, ObjectId owner, const char* subclass, const QString& name, int flags)
{
    w.dxfString(0, type);
    // Dimension style records carry their handle in 105 where other tables use 5.
    w.hex(std::string(type) == "DIMSTYLE" ? 105 : 5, id);
    w.hex(330, owner);
    w.dxfString(100, "AcDbSymbolTableRecord");
    w.dxfString(100, subclass);
    w.text(2, name);
    w.dxfInt(70, flags);
}

void Writer::tables()
{
    const Database& db = m_db;
    w.section("TABLES");

    tableStart("VPORT", db.viewports.id, liveCount(db.viewports.records));
    for (const Viewport& v : db.viewports.records) {
        if (v.erased)
            continue;
        record("VPORT", v.id, db.viewports.id, "AcDbViewportTableRecord", v.name, 0);
        w.point2(10, 0, 0);
        w.point2(11, 1, 1);
        w.point2(12, v.centre.x, v.centre.y);
        w.point2(13, 0, 0);
        w.point2(14, 10, 10);
        w.point2(15, 10, 10);
        w.point(16, v.direction);
        w.point(17, v.target);
        w.dxfReal(40, v.height);
        // Group 41 is the width to height ratio: 400 by 200 gives 2. A height of zero or less
        // gives 1 instead of a division by zero.
        w.dxfReal(41, v.height > 0 ? v.width / v.height : 1);
        w.dxfReal(42, 50);
    }
    w.tableEnd();

    tableStart("LTYPE", db.linetypes.id, liveCount(db.linetypes.records));
    for (const Linetype& t : db.linetypes.records) {
        if (t.erased)
            continue;
        record("LTYPE", t.id, db.linetypes.id, "AcDbLinetypeTableRecord", t.name, t.flags);
        w.text(3, t.description);
        w.dxfInt(72, 65);
        w.dxfInt(73, int(t.pattern.size()));
        // Gaps are negative in a pattern, so the total length sums absolute values: 12, -3, 0, -3
        // gives 18.
        double length = 0;
        for (double d : t.pattern)
            length += std::fabs(d);
        w.dxfReal(40, length);
        for (double d : t.pattern) {
            w.dxfReal(49, d);
            w.dxfInt(74, 0);
        }
    }
    w.tableEnd();

    // The count covers both loops below, the table's live layers and the ones added for entities.
    tableStart("LAYER", db.layers.id, liveCount(db.layers.records) + m_extraLayers.size());
    auto writeLayer = [&](const Layer& l) {
        record("LAYER", l.id, db.layers.id, "AcDbLayerTableRecord", l.name, l.flags);
        // 0 is the by-block colour and means nothing on a layer, so 7 is written in its place.
        w.dxfInt(62, l.colorIndex == 0 ? 7 : l.colorIndex);
        if (l.trueColor)
            w.dxfInt(420, int(*l.trueColor));
        // A linetype the table lacks would be a dangling name, so the layer falls back to
        // Continuous.
        w.text(6, db.linetypes.has(l.linetype) ? l.linetype : QStringLiteral("Continuous"));
        if (!l.plottable)
            w.dxfInt(290, 0);
        w.dxfInt(370, l.lineWeight);
        w.hex(390, 0);
    };
    for (const Layer& l : db.layers.records)
        if (!l.erased)
            writeLayer(l);
    for (const Layer& l : m_extraLayers)
        writeLayer(l);
    w.tableEnd();

    tableStart("STYLE", db.textStyles.id, liveCount(db.textStyles.records) + m_extraStyles.size());
    auto writeStyle = [&](const TextStyle& s) {
        record("STYLE", s.id, db.textStyles.id, "AcDbTextStyleTableRecord", s.name, s.flags);
        w.dxfReal(40, s.height);
        w.dxfReal(41, s.widthFactor);
        w.dxfReal(50, toDegrees(s.oblique));
        w.dxfInt(71, s.generation);
        w.dxfReal(42, s.lastHeight);
        w.text(3, s.fontFile);
        w.text(4, s.bigFontFile);
        // The TrueType face has no group of its own in the record; it travels as extended data
        // under the ACAD application, which must follow the ordinary groups.
        if (!s.trueTypeFace.isEmpty()) {
            w.dxfString(1001, "ACAD");
            w.text(1000, s.trueTypeFace);
            w.dxfInt(1071, s.trueTypeFlags);
        }
    };
    for (const TextStyle& s : db.textStyles.records)
        if (!s.erased)
            writeStyle(s);
    for (const TextStyle& s : m_extraStyles)
        writeStyle(s);
    w.tableEnd();

    // Nothing is kept for VIEW and UCS, but both tables are written empty under the database's
    // handles.
    tableStart("VIEW", db.viewTableId, 0);
    w.tableEnd();
    tableStart("UCS", db.ucsTableId, 0);
    w.tableEnd();

    tableStart("APPID", db.appIds.id, liveCount(db.appIds.records) + m_extraApps.size());
    for (const std::vector<AppId>* list : std::array<const std::vector<AppId>*, 2>{&db.appIds.records, &m_extraApps})
        for (const AppId& a : *list)
            if (!a.erased)
                record("APPID", a.id, db.appIds.id, "AcDbRegAppTableRecord", a.name, 0);
    w.tableEnd();

    tableStart("DIMSTYLE", db.dimStyles.id, liveCount(db.dimStyles.records) + m_extraDimStyles.size());
    auto writeDimStyle = [&](const DimStyle& d) {
        w.dxfString(0, "DIMSTYLE");
        w.hex(105, d.id);
        w.hex(330, db.dimStyles.id);
        w.dxfString(100, "AcDbSymbolTableRecord");
        w.dxfString(100, "AcDbDimStyleTableRecord");
        w.text(2, d.name);
        // The style's settings are written back as the pairs stored, in their order. If one of
        // them is 70 it serves as the record's flags; only when none is does a 0 follow, so the
        // group appears without being doubled.
        bool flags = false;
        for (const UnknownEntity::Pair& p : d.values)
            w.text(p.code, p.value), flags |= p.code == 70;
        if (!flags)
            w.dxfInt(70, 0);
    };
    for (const DimStyle& d : db.dimStyles.records)
        if (!d.erased)
            writeDimStyle(d);
    for (const DimStyle& d : m_extraDimStyles)
        writeDimStyle(d);
    w.tableEnd();

    // Counted with isWritten and not liveCount(): a further paper space is not erased, yet it is
    // skipped below.
    tableStart("BLOCK_RECORD", db.blocks.id,
               size_t(std::count_if(db.blocks.records.begin(), db.blocks.records.end(), isWritten)));
    for (const Block& b : db.blocks.records) {
        if (!isWritten(b))
            continue;
        w.dxfString(0, "BLOCK_RECORD");
        w.hex(5, b.id);
        w.hex(330, db.blocks.id);
        w.dxfString(100, "AcDbSymbolTableRecord");
        w.dxfString(100, "AcDbBlockTableRecord");
        w.text(2, b.name);
        const bool model = b.name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0;
        const bool paper = b.name.compare(QLatin1String("*Paper_Space"), Qt::CaseInsensitive) == 0;
        // Ties the model and paper space to their LAYOUT objects, which point back with their last
        // 330. Other blocks have no layout and get 0.
        w.hex(340, model ? m_modelLayout : paper ? m_paperLayout : 0);
    }
    w.tableEnd();
    w.sectionEnd();
}

void Writer::blocks()
{
    w.section("BLOCKS");
    for (const Block& b : m_db.blocks.records) {
        if (!isWritten(b))
            continue;
        // The entities of these two blocks go to the ENTITIES section; their BLOCK entry stays
        // empty, or each entity would appear twice under the same handle.
        const bool layoutBlock = b.name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0
                                 || b.name.compare(QLatin1String("*Paper_Space"), Qt::CaseInsensitive) == 0;
        const bool paper = b.name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive);
        w.dxfString(0, "BLOCK");
        w.hex(5, b.beginId);
        w.hex(330, b.id);
        w.dxfString(100, "AcDbEntity");
        if (paper)
            w.dxfInt(67, 1);
        w.dxfString(8, "0");
        w.dxfString(100, "AcDbBlockBegin");
        w.text(2, b.name);
        w.dxfInt(70, b.flags);
        w.point(10, b.origin);
        w.text(3, b.name);
        w.text(1, b.description);
        // The owner is the block record's handle (b.id), not that of the BLOCK entity (b.beginId).
        if (!layoutBlock)
            m_db.forEachEntity(b, [&](const Entity& e) { entity(e, b.id, false); });
        w.dxfString(0, "ENDBLK");
        w.hex(5, b.endId);
        w.hex(330, b.id);
        w.dxfString(100, "AcDbEntity");
        if (paper)
            w.dxfInt(67, 1);
        w.dxfString(8, "0");
        w.dxfString(100, "AcDbBlockEnd");
    }
    w.sectionEnd();
}

void Writer::entities()
{
    w.section("ENTITIES");
    const Block& model = m_db.modelSpace();
    m_db.forEachEntity(model, [&](const Entity& e) { entity(e, model.id, false); });
    // A drawing may have no paper space, in which case only the model's entities are written. The
    // const_cast is there to call paperSpace() on the const database; nothing is changed through
    // it.
    if (const Block* paper = const_cast<Database&>(m_db).paperSpace())
        m_db.forEachEntity(*paper, [&](const Entity& e) { entity(e, paper->id, true); });
    w.sectionEnd();
}

// Writes the groups shared by known entities and by attributes, for which the owner is the block
// reference. Properties at their defaults are left out: colour 256 (by layer), line weight -1,
// linetype scale 1, visible.
void Writer::common(const Entity& e, ObjectId owner, bool paper)
{
    w.text(0, e.dxfName());
    w.hex(5, e.id);
    w.hex(330, owner);
    w.dxfString(100, "AcDbEntity");
    if (paper)
        w.dxfInt(67, 1);
    w.text(8, e.layer.isEmpty() ? QStringLiteral("0") : e.layer);
    // A linetype missing from the table is left out as well, so the entity reads back as BYLAYER
    // instead of naming a record that is not there.
    if (e.linetype.compare(QLatin1String("BYLAYER"), Qt::CaseInsensitive) != 0 && m_db.linetypes.has(e.linetype))
        w.text(6, e.linetype);
    if (e.colorIndex != 256)
        w.dxfInt(62, e.colorIndex);
    if (e.trueColor)
        w.dxfInt(420, int(*e.trueColor));
    if (e.lineWeight != -1)
        w.dxfInt(370, e.lineWeight);
    if (e.linetypeScale != 1)
        w.dxfReal(48, e.linetypeScale);
    if (!e.visible)
        w.dxfInt(60, 1);
}

// Must be called after the entity's other groups, as extended data closes a record. The
// application names used here were checked against APPID by collectNames().
void Writer::xdata(const Entity& e)
{
    for (const XData& x : e.xdata_) {
        w.text(1001, x.app);
        for (const XDataItem& item : x.items)
            w.text(item.code, item.value);
    }
}

// Only where it is not the upward normal, as files leave it out.
void Writer::extrusion(const Entity& e)
{
    if (e.extrusion != Point3{0, 0, 1})
        w.point(210, e.extrusion);
}

// Shared by TEXT, attribute definitions and attributes. TEXT keeps its vertical mode in 73 behind
// a second AcDbText marker; the attribute kinds use 73 for the field length and 74 for the
// vertical mode, so their callers pass false and write both.
void Writer::textData(const TextData& t, bool withVertical, const Entity& e)
{
    w.dxfString(100, "AcDbText");
    w.point(10, t.position);
    w.dxfReal(40, t.height);
    w.text(1, t.text);
    w.dxfReal(50, toDegrees(t.rotation));
    w.dxfReal(41, t.widthFactor);
    w.dxfReal(51, toDegrees(t.oblique));
    w.text(7, t.style);
    w.dxfInt(72, t.horizontalMode);
    // The second point matters only for a justified text; with both modes 0 the text hangs on its
    // position alone.
    if (t.horizontalMode != 0 || t.verticalMode != 0)
        w.point(11, t.alignment);
    extrusion(e);
    if (withVertical) {
        w.dxfString(100, "AcDbText");
        w.dxfInt(73, t.verticalMode);
    }
}

void Writer::entity(const Entity& e, ObjectId owner, bool paper)
{
    // Entities kept as read carry their own common groups and extended data among their pairs, so
    // they must not reach common() or xdata().
    if (auto* u = entity_cast<UnknownEntity>(&e))
        return unknown(*u, owner);
    common(e, owner, paper);
    if (auto* l = entity_cast<Line>(&e)) {
        w.dxfString(100, "AcDbLine");
        w.point(10, l->start);
        w.point(11, l->end);
        extrusion(e);
    } else if (auto* c = entity_cast<Circle>(&e)) {
        w.dxfString(100, "AcDbCircle");
        w.point(10, c->centre);
        w.dxfReal(40, c->radius);
        extrusion(e);
    } else if (auto* a = entity_cast<Arc>(&e)) {
        // An arc is a circle record followed by an arc part; the extrusion belongs to the circle
        // part and so comes before the second marker.
        w.dxfString(100, "AcDbCircle");
        w.point(10, a->centre);
        w.dxfReal(40, a->radius);
        extrusion(e);
        w.dxfString(100, "AcDbArc");
        w.dxfReal(50, toDegrees(a->startAngle));
        w.dxfReal(51, toDegrees(a->endAngle));
    } else if (auto* p = entity_cast<Polyline>(&e)) {
        w.dxfString(100, "AcDbPolyline");
        // The vertex count precedes the vertices. Each vertex starts with its group 10, and the
        // widths and bulge after it belong to that vertex until the next 10.
        w.dxfInt(90, int(p->vertices.size()));
        w.dxfInt(70, p->closed ? 1 : 0);
        w.dxfReal(43, p->constantWidth);
        if (p->elevation != 0)
            w.dxfReal(38, p->elevation);
        for (const Polyline::Vertex& v : p->vertices) {
            w.point2(10, v.x, v.y);
            if (v.startWidth != 0 || v.endWidth != 0)
                w.dxfReal(40, v.startWidth), w.dxfReal(41, v.endWidth);
            if (v.bulge != 0)
                w.dxfReal(42, v.bulge);
        }
        extrusion(e);
    } else if (auto* t = entity_cast<Text>(&e)) {
        textData(t->data, true, e);
    } else if (auto* d = entity_cast<AttributeDefinition>(&e)) {
        textData(d->data, false, e);
        w.dxfString(100, "AcDbAttributeDefinition");
        w.text(3, d->prompt);
        w.text(2, d->tag);
        w.dxfInt(70, d->flags);
        w.dxfInt(73, d->fieldLength);
        w.dxfInt(74, d->data.verticalMode);
    } else if (auto* m = entity_cast<MText>(&e)) {
        w.dxfString(100, "AcDbMText");
        w.point(10, m->location);
        w.dxfReal(40, m->height);
        w.dxfReal(41, m->width);
        w.dxfInt(71, m->attachment);
        w.dxfInt(72, 1);
        QString contents = m->contents;
        // Line ends become the \P paragraph code before encoding, which would turn them into
        // blanks. "\r\n" is replaced first so that a pair makes one paragraph and leaves no "\r"
        // behind.
        contents.replace(QLatin1String("\r\n"), QLatin1String("\\P")).replace(QLatin1Char('\n'), QLatin1String("\\P"));
        // Chunks of at most 250 characters, fewer where escapes would overrun a value line.
        while (contents.size() > 250 || w.encodedSize(contents) > GroupWriter::kMaxValueBytes) {
            // 600 characters of plain text give two 250-character chunks in group 3 and the last
            // 100 in group 1. If 250 characters all need 7-byte escapes they take 1750 bytes, so n
            // halves to 125, which is 875 bytes and fits. n never falls below 1, so each pass
            // removes something.
            qsizetype n = std::min<qsizetype>(250, contents.size());
            while (n > 1 && w.encodedSize(contents.left(n)) > GroupWriter::kMaxValueBytes)
                n /= 2;
            w.text(3, contents.left(n));
            contents.remove(0, n);
        }
        w.text(1, contents);
        w.text(7, m->style);
        w.dxfReal(50, toDegrees(m->rotation));
        w.dxfReal(44, m->lineSpacing);
        extrusion(e);
    } else if (auto* r = entity_cast<BlockReference>(&e)) {
        blockReference(*r);
        return;  // its extended data precedes the attributes
    } else if (auto* dim = entity_cast<Dimension>(&e)) {
        dimension(*dim);
    }
    xdata(e);
}

void Writer::blockReference(const BlockReference& r)
{
    w.dxfString(100, "AcDbBlockReference");
    // Announces that attributes follow; the list must then be closed by SEQEND, which is written
    // only in that case.
    if (!r.attributes.empty())
        w.dxfInt(66, 1);
    w.text(2, r.blockName);
    w.point(10, r.position);
    w.dxfReal(41, r.sx);
    w.dxfReal(42, r.sy);
    w.dxfReal(43, r.sz);
    w.dxfReal(50, toDegrees(r.rotation));
    extrusion(r);
    // Written here because after the attributes it would attach to the last record instead of the
    // reference.
    xdata(r);
    if (r.attributes.empty())
        return;
    // This method is not told which space it writes, so it compares the reference's owner with the
    // paper space block. Without a paper space the owner is compared with 0.
    const bool paper = r.owner == (const_cast<Database&>(m_db).paperSpace() ? const_cast<Database&>(m_db).paperSpace()->id : 0);
    for (const Attribute& a : r.attributes) {
        common(a, r.id, paper);
        textData(a.data, false, a);
        w.dxfString(100, "AcDbAttribute");
        w.text(2, a.tag);
        w.dxfInt(70, a.flags);
        w.dxfInt(73, a.fieldLength);
        w.dxfInt(74, a.data.verticalMode);
        xdata(a);
    }
    w.dxfString(0, "SEQEND");
    // A reference that has no SEQEND handle yet gets a new one. That is still in time for
    // $HANDSEED, as the header is written after the body.
    w.hex(5, r.seqEndId ? r.seqEndId : newId());
    w.hex(330, r.id);
    w.dxfString(100, "AcDbEntity");
    w.text(8, r.layer);
}

void Writer::dimension(const Dimension& d)
{
    // A point the dimension does not hold is written as the origin, so the groups its type
    // requires are present.
    auto point = [&](int code) {
        auto it = d.points.find(code);
        w.point(code, it == d.points.end() ? Point3{} : it->second);
    };
    // With always set, an absent value is written as 0; otherwise the group is left out.
    auto value = [&](int code, bool always) {
        auto it = d.values.find(code);
        if (it != d.values.end() || always)
            w.dxfReal(code, it == d.values.end() ? 0.0 : it->second);
    };
    w.dxfString(100, "AcDbDimension");
    w.text(2, d.blockName);
    point(10);
    point(11);
    if (d.points.count(12))
        point(12);
    w.dxfInt(70, d.flags);
    w.dxfInt(71, d.attachment);
    value(42, false);
    value(41, false);
    w.text(1, d.text);
    value(53, false);
    value(51, false);
    w.text(3, d.dimStyle);
    // The part after the common groups depends on the type, and each type has its own set of
    // points. An unlisted type ends with the common groups.
    switch (d.type()) {
    case 0:
    case 1:
        w.dxfString(100, "AcDbAlignedDimension");
        point(13), point(14);
        // A rotated dimension (type 0) is an aligned one plus an angle: the angle is written even
        // when absent, and the extra marker comes last. Type 1 stops after the two points.
        if (d.type() == 0) {
            value(50, true);
            value(52, false);
            w.dxfString(100, "AcDbRotatedDimension");
        }
        break;
    case 2:
        w.dxfString(100, "AcDb2LineAngularDimension");
        point(13), point(14), point(15), point(16);
        break;
    case 3:
    case 4:
        w.dxfString(100, d.type() == 3 ? "AcDbDiametricDimension" : "AcDbRadialDimension");
        point(15);
        value(40, true);
        break;
    case 5:
        w.dxfString(100, "AcDb3PointAngularDimension");
        point(13), point(14), point(15);
        break;
    case 6:
        w.dxfString(100, "AcDbOrdinateDimension");
        point(13), point(14);
        break;
    default:
        break;
    }
}

void Writer::unknown(const UnknownEntity& u, ObjectId owner)
{
    // The main record gets this database's handle and owner (an R12 record had no owner); sub-records
    // (vertices, SEQEND) keep theirs, which name the main record.
    w.text(0, u.name);
    w.hex(5, u.id);
    // 0 for anything but an MLINE, which switches off the handling of group 340 below.
    const ObjectId style = mlineStyleOf(u);
    bool ownerDone = false;
    int depth = 0;
    for (const UnknownEntity::Pair& p : u.records.empty() ? UnknownEntity::Record{} : u.records.front()) {
        if (p.code == 102)
            depth += p.value.startsWith(QLatin1Char('{')) ? 1 : (depth > 0 ? -1 : 0);
        // Groups in braces are copied unchanged, both 102 lines included. A 330 inside one names a
        // reactor or the like and must not be taken for the owner.
        if (p.code == 102 || depth > 0) {
            w.text(p.code, p.value);
            continue;
        }
        // The handle read from the file is dropped, as u.id has been written already.
        if (p.code == 5)
            continue;
        // The owner goes in front of the first pair outside braces. If that pair is itself a 330
        // it is replaced; if it is, say, the layer (8) of an R12 record, the owner is inserted and
        // the layer follows. Later 330 pairs have other meanings and are kept.
        if (!ownerDone) {
            w.hex(330, owner);
            ownerDone = true;
            if (p.code == 330)
                continue;
        }
        if (style && p.code == 340)
            continue;  // written after the style's name, pointing at the style written
        // The layer comes from the entity, so a layer changed since reading is the one written.
        w.text(p.code, p.code == 8 ? u.layer : p.value);
        if (style && p.code == 2)
            w.hex(340, style);
    }
    // Reached when the main record had no pair outside braces apart from its handle.
    if (!ownerDone)
        w.hex(330, owner);
    for (size_t i = 1; i < u.records.size(); ++i)
        for (const UnknownEntity::Pair& p : u.records[i])
            w.text(p.code, p.value);
}

// Each entry is a name (3) followed by the handle of its object (350). The caller must also write
// every object listed, with this dictionary as its owner.
void Writer::dictionary(ObjectId id, ObjectId owner, const std::vector<std::pair<QString, ObjectId>>& entries)
{
    w.dxfString(0, "DICTIONARY");
    w.hex(5, id);
    w.hex(330, owner);
    w.dxfString(100, "AcDbDictionary");
    w.dxfInt(281, 1);
    for (const auto& [name, target] : entries) {
        w.text(3, name);
        w.hex(350, target);
    }
}

void Writer::layout(ObjectId id, const QString& name, int tab, ObjectId block)
{
    w.dxfString(0, "LAYOUT");
    w.hex(5, id);
    w.hex(330, m_layoutDict);
    w.dxfString(100, "AcDbPlotSettings");
    w.dxfString(1, "");
    w.dxfString(2, "none_device");
    w.dxfString(4, "");
    w.dxfString(6, "");
    for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
        w.dxfReal(code, 0);
    w.dxfReal(142, 1);
    w.dxfReal(143, 1);
    const Block* owner = const_cast<Database&>(m_db).blocks.byId(block);
    // The plot flags kept with the block win; without them the Model tab (0) gets 1024 and a paper
    // tab 0. A block handle of 0, passed when there is no paper space, must not break this, hence
    // the test of owner.
    w.dxfInt(70, owner && owner->plotSettings ? *owner->plotSettings : tab == 0 ? 1024 : 0);
    w.dxfInt(72, 1);
    w.dxfInt(73, 0);
    w.dxfInt(74, 5);
    w.dxfString(7, "");
    w.dxfInt(75, 16);
    w.dxfReal(147, 1);
    w.point2(148, 0, 0);
    w.dxfString(100, "AcDbLayout");
    w.text(1, name);
    w.dxfInt(70, 1);
    w.dxfInt(71, tab);
    w.point2(10, 0, 0);
    w.point2(11, 420, 297);
    w.point(12, {});
    w.point(14, {});
    w.point(15, {});
    w.dxfReal(146, 0);
    w.point(13, {});
    w.point(16, {1, 0, 0});
    w.point(17, {0, 1, 0});
    w.dxfInt(76, 1);
    // The block record this layout shows, the counterpart of the 340 written in BLOCK_RECORD.
    w.hex(330, block);
}

ObjectId Writer::mlineStyleOf(const UnknownEntity& u) const
{
    if (!isMLine(u))
        return 0;
    const QString name = mainValue(u, 2).value_or(QString()).trimmed();
    // The name has to be trimmed, defaulted and upper-cased just as in collectNames(), or the
    // lookup would miss: " wide " is found under "WIDE".
    const auto found = m_mlineStyles.find((name.isEmpty() ? QStringLiteral("Standard") : name).toUpper());
    return found == m_mlineStyles.end() ? 0 : found->second.second;
}

void Writer::mlineStyle(ObjectId id, const QString& name)
{
    w.dxfString(0, "MLINESTYLE");
    w.hex(5, id);
    w.hex(330, m_mlineStyleDict);
    w.dxfString(100, "AcDbMlineStyle");
    w.text(2, name);
    w.dxfInt(70, 0);
    w.dxfString(3, "");
    w.dxfInt(62, 256);
    w.dxfReal(51, 90);
    w.dxfReal(52, 90);
    // The number of elements, which must agree with the offsets in the loop below.
    w.dxfInt(71, 2);
    for (double offset : {0.5, -0.5}) {
        w.dxfReal(49, offset);
        w.dxfInt(62, 256);
        w.dxfString(6, "BYLAYER");
    }
}

void Writer::objects()
{
    Database& db = const_cast<Database&>(m_db);
    w.section("OBJECTS");
    // The root lists only dictionaries that are written further down; the multi-line style and
    // image entries are added under the same conditions that guard their output.
    std::vector<std::pair<QString, ObjectId>> root = {{QStringLiteral("ACAD_GROUP"), m_groupDict},
                                                      {QStringLiteral("ACAD_LAYOUT"), m_layoutDict}};
    if (!m_mlineStyles.empty())
        root.emplace_back(QStringLiteral("ACAD_MLINESTYLE"), m_mlineStyleDict);
    if (!m_db.imageFiles.empty())
        root.emplace_back(QStringLiteral("ACAD_IMAGE_DICT"), m_imageDict);
    // The root dictionary has to be the first object of the section, since readers find the others
    // through it.
    dictionary(m_rootDict, 0, root);
    dictionary(m_groupDict, m_rootDict, {});
    dictionary(m_layoutDict, m_rootDict, {{QStringLiteral("Model"), m_modelLayout}, {QStringLiteral("Layout1"), m_paperLayout}});
    layout(m_modelLayout, QStringLiteral("Model"), 0, db.modelSpace().id);
    layout(m_paperLayout, QStringLiteral("Layout1"), 1, db.paperSpace() ? db.paperSpace()->id : 0);
    if (!m_mlineStyles.empty()) {
        std::vector<std::pair<QString, ObjectId>> styles;
        // The map's upper-case key serves only for lookup; the dictionary shows the name as first
        // spelled.
        for (const auto& [key, style] : m_mlineStyles)
            styles.push_back(style);
        dictionary(m_mlineStyleDict, m_rootDict, styles);
        for (const auto& [name, id] : styles)
            mlineStyle(id, name);
    }
    imageDefinitions();
    w.sectionEnd();
}

// The raster files images name, under the handles the images point at (the file's, kept by the reader).
void Writer::imageDefinitions()
{
    if (m_db.imageFiles.empty())
        return;
    std::vector<std::pair<QString, ObjectId>> entries;
    // Names are numbered in map order, IMAGE1, IMAGE2 and so on, from the number of entries
    // already collected. The second loop then writes the definitions under the same handles.
    for (const auto& [id, file] : m_db.imageFiles)
        entries.emplace_back(QStringLiteral("IMAGE%1").arg(entries.size() + 1), id);
    dictionary(m_imageDict, m_rootDict, entries);
    for (const auto& [id, file] : m_db.imageFiles) {
        w.dxfString(0, "IMAGEDEF");
        w.hex(5, id);
        w.hex(330, m_imageDict);
        w.dxfString(100, "AcDbRasterImageDef");
        w.dxfInt(90, 0);
        w.text(1, file);
        w.point2(10, 1, 1);
        w.point2(11, 1, 1);
        w.dxfInt(280, 1);
        w.dxfInt(281, 0);
    }
}

}  // namespace

// The version numbers write() accepts; others are refused before any output is built.
bool canWrite(int version)
{
    return version == 23 || version == 24 || version == 25 || version == 27 || version == 29 || version == 31;
}

QByteArray write(const Database& db, int version)
{
    if (!canWrite(version))
        throw Error(ErrorCode::InvalidInput, QStringLiteral("drawing version %1").arg(version));
    const std::string text = Writer(db, version).run();
    return QByteArray(text.data(), qsizetype(text.size()));
}

void writeFile(const Database& db, const QString& path, int version)
{
    // The whole text is built before the file is touched, so an unsupported version throws without
    // affecting an existing file at the path.
    const QByteArray data = write(db, version);
    QString error;
    if (!sys::writeFileAtomically(path, data, &error))
        throw Error(ErrorCode::FileWriteError, path + QStringLiteral(" (") + error + QLatin1Char(')'));
}

}  // namespace drawkit::dxf
