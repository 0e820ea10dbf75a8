#include "platform/drawkit/DxfReader.h"

#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfGroups.h"
#include "platform/drawkit/DxfText.h"
#include "platform/drawkit/Errors.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace drawkit::dxf {
namespace {

using Pair = UnknownEntity::Pair;

// A group code and its value as read; the value's bytes live in an arena. Kept small: a large
// drawing holds many.
struct RawPair {
    const char* bytes;
    std::uint32_t size;
    int code;
    std::string_view value() const { return {bytes, size}; }
};

// Keeps the bytes of many short values in a few large blocks that never move.
class Arena {
public:
    std::string_view keep(const std::string& value)
    {
        if (value.size() > m_left) {
            const size_t size = std::max(kBlock, value.size());
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_blocks.back().get();
            m_left = size;
            if (m_blocks.size() == 1)
                m_firstSize = size;
        }
        std::copy(value.begin(), value.end(), m_next);
        const std::string_view kept(m_next, value.size());
        m_next += value.size();
        m_left -= value.size();
        return kept;
    }

    // Forgets every value kept; the first block is used again.
    void clear()
    {
        m_blocks.resize(std::min<size_t>(m_blocks.size(), 1));
        m_next = m_blocks.empty() ? nullptr : m_blocks.front().get();
        m_left = m_blocks.empty() ? 0 : m_firstSize;
    }

private:
    static constexpr size_t kBlock = 1 << 16;  // a small drawing's sections fit in one
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_firstSize = 0;
};

// Group codes in the order read, with their values. The pairs are valid until cleared.
class PairStore {
public:
    void add(unsigned code, const std::string& value)
    {
        const std::string_view kept = m_arena.keep(value);
        m_pairs.push_back({kept.data(), std::uint32_t(kept.size()), int(code)});
    }
    void clear()
    {
        m_pairs.clear();
        m_arena.clear();
    }
    const std::vector<RawPair>& pairs() const { return m_pairs; }

private:
    std::vector<RawPair> m_pairs;
    Arena m_arena;
};

double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A value without the blanks around it, as the file's numbers and names are compared.
std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
        v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
        v.remove_suffix(1);
    return v;
}

// Numbers are read straight from the file's bytes: the whole value must be the number, a leading '+'
// allowed (what QString's conversions accept), so a value is read the same whichever way it is reached.
template <class T>
std::optional<T> parsed(std::string_view v, int base = 10)
{
    v = trimmed(v);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (base == 16 && v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        v.remove_prefix(2);
    T value{};
    const char* end = v.data() + v.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(v.data(), end, value);
    else
        r = std::from_chars(v.data(), end, value, base);
    if (v.empty() || r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return value;
}

double realOr(std::string_view v, double def = 0)
{
    const std::optional<double> d = parsed<double>(v);
    return d && std::isfinite(*d) ? *d : def;
}

// One object of the file: its type and its group codes as read; extension groups
// ("102 {...}") are left out of its data and extended data (codes 1000 and up) is kept apart, decoded.
// Values are decoded to text only where text is asked for.
struct Record {
    std::string_view type;
    const RawPair* pairs = nullptr;  // all codes as read, for objects kept unchanged
    size_t count = 0;
    TextCodec codec = TextCodec::Gbk;
    // Most records hold neither extension groups nor extended data: their data is every pair, and they
    // need no list of indexes (one allocation less per object of a large drawing).
    bool allData = true;
    std::vector<unsigned> data;      // indexes into pairs unless allData
    std::vector<XData> xdata;

    const RawPair* find(int code) const
    {
        if (allData) {
            const RawPair* end = pairs + count;
            const RawPair* p = std::find_if(pairs, end, [code](const RawPair& q) { return q.code == code; });
            return p == end ? nullptr : p;
        }
        for (unsigned i : data)
            if (pairs[i].code == code)
                return &pairs[i];
        return nullptr;
    }
    template <class Fn>
    void forEachData(Fn fn) const
    {
        if (allData) {
            for (size_t i = 0; i < count; ++i)
                fn(pairs[i].code, pairs[i].value());
            return;
        }
        for (unsigned i : data)
            fn(pairs[i].code, pairs[i].value());
    }
    QString text(std::string_view value) const { return decode(value, codec); }
    // Every pair, decoded, for objects kept as read.
    std::vector<Pair> decodedPairs() const
    {
        std::vector<Pair> out;
        out.reserve(count);
        for (size_t i = 0; i < count; ++i)
            out.push_back({pairs[i].code, text(pairs[i].value())});
        return out;
    }
    QString str(int code, const QString& def = {}) const
    {
        const RawPair* p = find(code);
        return p ? text(p->value()) : def;
    }
    double real(int code, double def = 0) const
    {
        const RawPair* p = find(code);
        return p ? realOr(p->value(), def) : def;
    }
    int integer(int code, int def = 0) const
    {
        const RawPair* p = find(code);
        const std::optional<long long> v = p ? parsed<long long>(p->value()) : std::nullopt;
        return v && *v >= INT_MIN && *v <= INT_MAX ? int(*v) : def;
    }
    Point3 point(int code) const { return {real(code), real(code + 10), real(code + 20)}; }
    ObjectId handle(int code) const
    {
        const RawPair* p = find(code);
        return p ? parsed<ObjectId>(p->value(), 16).value_or(0) : 0;
    }
};

Record recordOf(std::string_view type, const RawPair* pairs, size_t count, TextCodec codec)
{
    Record r{type, pairs, count, codec, true, {}, {}};
    if (std::none_of(pairs, pairs + count, [](const RawPair& p) { return p.code == 102 || p.code >= 1000; }))
        return r;
    r.allData = false;
    r.data.reserve(count);
    int depth = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int code = pairs[i].code;
        const std::string_view value = pairs[i].value();
        if (code == 102) {
            depth += trimmed(value).starts_with('{') ? 1 : (depth > 0 ? -1 : 0);
            continue;
        }
        if (depth > 0)
            continue;
        if (code == 1001)
            r.xdata.push_back({r.text(value), {}});
        else if (code >= 1000 && !r.xdata.empty())
            r.xdata.back().items.push_back({code, r.text(value)});
        else if (code < 1000)
            r.data.push_back(i);
    }
    return r;
}

bool isSubRecord(std::string_view type) { return type == "SEQEND" || type == "VERTEX" || type == "ATTRIB"; }

// An entity read from its record and the sub-records that follow it, waiting for its handles: they are
// taken once the tables and blocks are in, in the order the file gives them.
struct PendingEntity {
    enum class SubKind { Used, Attribute, SeqEnd };
    struct Sub {
        SubKind kind;
        ObjectId handle;
    };
    std::unique_ptr<Entity> entity;
    ObjectId handle = 0;
    bool paper = false;  // group 67 says paper space
    std::vector<Sub> subs;
};

// Entities in file order; sub-records join the entity before them up to its SEQEND.
struct PendingEntities {
    std::vector<PendingEntity> list;
    bool open = false;  // the last entity still takes sub-records
};

class Builder {
public:
    Builder() : m_db(Database::bare()) { m_db->version = m_db->originalFileVersion = 16; }  // without a header: R12

    // Called while the file is read, in file order.
    void readHeader(const std::vector<RawPair>& pairs);
    TextCodec codec() const { return m_codec; }
    void startEntities() { m_entities = {}; }
    void addEntityRecord(const Record& r) { addRecord(r, m_entities); }

    // Once the file is read: its sections kept whole, and the highest handle in it.
    std::unique_ptr<Database> build(const std::vector<Record>& tables, const std::vector<Record>& blocks,
                                    const std::vector<Record>& objects, ObjectId topHandle, size_t handles);

private:
    void readPlotStyleNames(const std::vector<Record>& objects);
    void readImageFiles(const std::vector<Record>& objects);
    void readTables(const std::vector<Record>& recs);
    void readBlocks(const std::vector<Record>& recs);
    void completeDefaults();
    void addRecord(const Record& r, PendingEntities& pending);
    void addSubRecord(PendingEntity& owner, const Record& sub);
    void place(PendingEntities& pending, ObjectId blockId);

    ObjectId takeHandle(ObjectId h)
    {
        if (h && m_used.insert(h).second)
            return h;
        const ObjectId id = m_db->newId();
        m_used.insert(id);
        return id;
    }
    void readCommon(const Record& r, Entity& e);
    // A layer an entity names: made when the table lacks it (a file may use layers its table lacks).
    void seeLayer(const QString& layer)
    {
        if (m_layersSeen.insert(layer).second && !m_db->layers.has(layer))
            m_db->layers.records.push_back(makeRecord<Layer>(takeHandle(0), layer));
    }
    // A name entities repeat (layer, line type, style): decoded once and shared. A section before the
    // header is decoded by default, so names are kept apart by the decoding that made them.
    QString name(const Record& r, int code, const QString& def)
    {
        const RawPair* p = r.find(code);
        if (!p)
            return def;
        auto& names = m_names[size_t(r.codec)];
        if (auto it = names.find(p->value()); it != names.end())
            return it->second;
        return names.emplace(std::string(p->value()), r.text(p->value())).first->second;
    }
    std::unique_ptr<Entity> makeEntity(const Record& r);
    void readTextData(const Record& r, TextData& t, int verticalCode);

    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };

    std::unique_ptr<Database> m_db;
    TextCodec m_codec = TextCodec::Gbk;
    std::unordered_set<ObjectId> m_used;
    std::map<QString, ObjectId> m_blockRecords;  // lower-case name -> handle of its BLOCK_RECORD
    std::array<std::unordered_map<std::string, QString, NameHash, std::equal_to<>>, 3> m_names;  // by TextCodec
    std::unordered_set<QString> m_layersSeen;
    PendingEntities m_entities;
};

void Builder::readHeader(const std::vector<RawPair>& raw)
{
    QString version, codePage;
    for (size_t i = 0; i < raw.size() && !(raw[i].code == 0 && raw[i].value() == "ENDSEC"); ++i) {
        if (raw[i].code != 9 || i + 1 >= raw.size())
            continue;
        const std::string_view name = raw[i].value();
        const QString value = QString::fromUtf8(trimmed(raw[i + 1].value()));
        if (name == "$ACADVER")
            version = value;
        else if (name == "$DWGCODEPAGE")
            codePage = value;
        else if (name == "$MEASUREMENT")
            m_db->units = value.toInt() == 1 ? Database::Units::Metric : Database::Units::English;
        else if (name == "$PDMODE")
            m_db->pointMode = parsed<int>(raw[i + 1].value()).value_or(0);
        else if (name == "$PDSIZE")
            m_db->pointSize = realOr(raw[i + 1].value());
        else if (name == "$LTSCALE")
            m_db->linetypeScale = realOr(raw[i + 1].value(), 1);
        else if (name == "$INSBASE") {
            Point3& p = m_db->insertionBase;
            for (size_t k = i + 1; k < raw.size() && raw[k].code >= 10 && raw[k].code <= 30; ++k) {
                const double v = parsed<double>(raw[k].value()).value_or(0);
                if (raw[k].code == 10) p.x = v;
                else if (raw[k].code == 20) p.y = v;
                else if (raw[k].code == 30) p.z = v;
            }
        }
    }
    const int number = versionFromName(version.isEmpty() ? QStringLiteral("AC1009") : version);
    m_db->version = m_db->originalFileVersion = number ? number : 16;
    m_codec = codecFor(m_db->version, codePage);
}

std::unique_ptr<Database> Builder::build(const std::vector<Record>& tables, const std::vector<Record>& blocks,
                                         const std::vector<Record>& objects, ObjectId topHandle, size_t handles)
{
    // Every handle of the file is reserved first, so objects without one never take a later object's handle.
    m_db->reserveId(topHandle);
    m_used.reserve(handles);
    readTables(tables);
    readBlocks(blocks);
    readPlotStyleNames(objects);
    readImageFiles(objects);
    completeDefaults();
    place(m_entities, 0);
    return std::move(m_db);
}

// The named dictionary's entry ACAD_PLOTSTYLENAME names a dictionary whose entries are the plot style names
// (3) with the handles (350) that entities and layers give in their group 390.
void Builder::readPlotStyleNames(const std::vector<Record>& objects)
{
    const auto entries = [](const Record& r) {
        std::vector<std::pair<QString, ObjectId>> out;
        QString name;
        r.forEachData([&](int code, std::string_view value) {
            if (code == 3)
                name = r.text(value);
            else if (code == 350 && !name.isNull())
                out.emplace_back(std::exchange(name, QString()), parsed<ObjectId>(value, 16).value_or(0));
        });
        return out;
    };
    ObjectId names = 0;
    for (const Record& r : objects)
        if (r.type != "IMAGEDEF" && r.handle(330) == 0)
            for (const auto& [name, handle] : entries(r))
                if (name == QLatin1String("ACAD_PLOTSTYLENAME"))
                    names = handle;
    for (const Record& r : objects)
        if (names && r.type != "IMAGEDEF" && r.handle(5) == names)
            for (const auto& [name, handle] : entries(r))
                m_db->plotStyleNames[handle] = name;
}

// An IMAGEDEF names the raster file of the images that point at it (group 340).
void Builder::readImageFiles(const std::vector<Record>& objects)
{
    for (const Record& r : objects)
        if (r.type == "IMAGEDEF" && r.handle(5))
            m_db->imageFiles[r.handle(5)] = r.str(1);
}

void Builder::readTables(const std::vector<Record>& recs)
{
    Database& db = *m_db;
    QString table;
    for (const Record& r : recs) {
        if (r.type == "TABLE") {
            table = r.str(2);
            const ObjectId id = takeHandle(r.handle(5));
            if (table == QLatin1String("LAYER")) db.layers.id = id;
            else if (table == QLatin1String("LTYPE")) db.linetypes.id = id;
            else if (table == QLatin1String("STYLE")) db.textStyles.id = id;
            else if (table == QLatin1String("APPID")) db.appIds.id = id;
            else if (table == QLatin1String("DIMSTYLE")) db.dimStyles.id = id;
            else if (table == QLatin1String("BLOCK_RECORD")) db.blocks.id = id;
            else if (table == QLatin1String("VPORT")) db.viewports.id = id;
            else if (table == QLatin1String("VIEW")) db.viewTableId = id;
            else if (table == QLatin1String("UCS")) db.ucsTableId = id;
            continue;
        }
        const QString name = r.str(2);
        if (r.type == "LAYER" && !db.layers.has(name)) {
            Layer l = makeRecord<Layer>(takeHandle(r.handle(5)), name);
            l.colorIndex = r.integer(62, 7);
            if (r.find(420))
                l.trueColor = std::uint32_t(r.integer(420)) & 0xFFFFFF;
            l.linetype = r.str(6, QStringLiteral("Continuous"));
            l.flags = r.integer(70);
            l.lineWeight = r.integer(370, -3);
            l.plotStyleId = r.handle(390);
            l.plottable = r.integer(290, 1) != 0;
            db.layers.records.push_back(l);
        } else if (r.type == "LTYPE" && !db.linetypes.has(name)) {
            Linetype t = makeRecord<Linetype>(takeHandle(r.handle(5)), name);
            t.description = r.str(3);
            t.flags = r.integer(70);
            r.forEachData([&](int code, std::string_view value) {
                if (code == 49)
                    t.pattern.push_back(realOr(value));
            });
            db.linetypes.records.push_back(t);
        } else if (r.type == "STYLE" && (name.isEmpty() || !db.textStyles.has(name))) {
            TextStyle s = makeRecord<TextStyle>(takeHandle(r.handle(5)), name);
            s.fontFile = r.str(3);
            s.bigFontFile = r.str(4);
            s.height = r.real(40);
            s.widthFactor = r.real(41, 1);
            s.oblique = toRadians(r.real(50));
            s.flags = r.integer(70);
            s.generation = r.integer(71);
            s.lastHeight = r.real(42, 2.5);
            // A TrueType style names its face in the ACAD extended data.
            for (const XData& x : r.xdata) {
                if (x.app != QLatin1String("ACAD"))
                    continue;
                for (const XDataItem& item : x.items) {
                    if (item.code == 1000)
                        s.trueTypeFace = item.value;
                    else if (item.code == 1071)
                        s.trueTypeFlags = item.value.toInt();
                }
            }
            db.textStyles.records.push_back(s);
        } else if (r.type == "APPID" && !db.appIds.has(name)) {
            db.appIds.records.push_back(makeRecord<AppId>(takeHandle(r.handle(5)), name));
        } else if (r.type == "DIMSTYLE" && !db.dimStyles.has(name)) {
            DimStyle d = makeRecord<DimStyle>(takeHandle(r.handle(105) ? r.handle(105) : r.handle(5)), name);
            r.forEachData([&](int code, std::string_view value) {
                if (!(code == 2 || code == 5 || code == 100 || code == 105 || code == 330 || (code >= 340 && code < 350)))
                    d.values.push_back({code, r.text(value)});
            });
            db.dimStyles.records.push_back(d);
        } else if (r.type == "BLOCK_RECORD") {
            m_blockRecords.emplace(name.toLower(), takeHandle(r.handle(5)));
        } else if (r.type == "VPORT" && name.compare(QLatin1String("*Active"), Qt::CaseInsensitive) == 0
                   && !db.viewports.has(name)) {
            Viewport v = makeRecord<Viewport>(takeHandle(r.handle(5)), name);
            v.centre = {r.real(12), r.real(22), 0};
            v.height = r.real(40, 1000);
            v.width = v.height * r.real(41, 1.34);
            v.direction = {r.real(16), r.real(26), r.real(36, 1)};
            v.target = r.point(17);
            db.viewports.records.push_back(v);
        }
    }
}

void Builder::readBlocks(const std::vector<Record>& recs)
{
    for (size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].type != "BLOCK")
            continue;
        const Record& begin = recs[i];
        size_t end = i + 1;
        while (end < recs.size() && recs[end].type != "ENDBLK" && recs[end].type != "BLOCK")
            ++end;
        QString name = begin.str(2);
        // R12 writes the layouts as $MODEL_SPACE and $PAPER_SPACE.
        if (name.compare(QLatin1String("$Model_Space"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("$Paper_Space"), Qt::CaseInsensitive) == 0)
            name[0] = QLatin1Char('*');
        if (!name.isEmpty() && !m_db->blocks.has(name)) {
            const auto record = m_blockRecords.find(name.toLower());
            Block b;
            b.id = record != m_blockRecords.end() ? record->second : takeHandle(0);
            b.name = name;
            b.beginId = takeHandle(begin.handle(5));
            b.endId = takeHandle(end < recs.size() && recs[end].type == "ENDBLK" ? recs[end].handle(5) : 0);
            b.origin = begin.point(10);
            b.flags = begin.integer(70);
            b.description = begin.str(4);
            m_db->blocks.records.push_back(b);
            PendingEntities pending;
            for (size_t k = i + 1; k < end; ++k)
                addRecord(recs[k], pending);
            place(pending, b.id);
        }
        i = end < recs.size() && recs[end].type == "ENDBLK" ? end : end - 1;
    }
}

void Builder::completeDefaults()
{
    Database& db = *m_db;
    for (ObjectId* table : {&db.viewports.id, &db.linetypes.id, &db.layers.id, &db.textStyles.id, &db.viewTableId,
                            &db.ucsTableId, &db.appIds.id, &db.dimStyles.id, &db.blocks.id})
        if (!*table)
            *table = takeHandle(0);
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"})
        if (!db.linetypes.has(QLatin1String(name)))
            db.linetypes.records.push_back(makeRecord<Linetype>(takeHandle(0), QLatin1String(name)));
    if (!db.layers.has(QStringLiteral("0")))
        db.layers.records.push_back(makeRecord<Layer>(takeHandle(0), QStringLiteral("0")));
    if (!db.textStyles.has(QStringLiteral("Standard")))
        db.textStyles.records.push_back(makeRecord<TextStyle>(takeHandle(0), QStringLiteral("Standard")));
    if (!db.appIds.has(QStringLiteral("ACAD")))
        db.appIds.records.push_back(makeRecord<AppId>(takeHandle(0), QStringLiteral("ACAD")));
    if (!db.dimStyles.has(QStringLiteral("Standard")))
        db.dimStyles.records.push_back(makeRecord<DimStyle>(takeHandle(0), QStringLiteral("Standard")));
    for (const char* name : {"*Model_Space", "*Paper_Space"})
        if (!db.blocks.has(QLatin1String(name))) {
            const auto record = m_blockRecords.find(QString::fromLatin1(name).toLower());
            Block b = makeRecord<Block>(record != m_blockRecords.end() ? record->second : takeHandle(0), QLatin1String(name));
            b.beginId = takeHandle(0);
            b.endId = takeHandle(0);
            db.blocks.records.push_back(b);
        }
    if (!db.viewports.has(QStringLiteral("*Active")))
        db.viewports.records.push_back(makeRecord<Viewport>(takeHandle(0), QStringLiteral("*Active")));
}

// What an entity's record says of it; its handle and layer record are taken when it is placed.
void Builder::readCommon(const Record& r, Entity& e)
{
    e.layer = name(r, 8, QStringLiteral("0"));
    e.linetype = name(r, 6, QStringLiteral("BYLAYER"));
    e.colorIndex = r.integer(62, 256);
    if (r.find(420))
        e.trueColor = std::uint32_t(r.integer(420)) & 0xFFFFFF;
    e.lineWeight = r.integer(370, -1);
    e.plotStyleId = r.handle(390);
    e.linetypeScale = r.real(48, 1);
    if (r.find(210) || r.find(220) || r.find(230))
        e.extrusion = {r.real(210), r.real(220), r.real(230, 1)};
    e.visible = r.integer(60) == 0;
    e.xdata_ = r.xdata;
}

void Builder::readTextData(const Record& r, TextData& t, int verticalCode)
{
    t.text = r.str(1);
    t.style = name(r, 7, QStringLiteral("Standard"));
    t.position = r.point(10);
    t.alignment = r.point(11);
    t.height = r.real(40, 2.5);
    t.rotation = toRadians(r.real(50));
    t.widthFactor = r.real(41, 1);
    t.oblique = toRadians(r.real(51));
    t.horizontalMode = r.integer(72);
    t.verticalMode = r.integer(verticalCode);
}

std::unique_ptr<Entity> Builder::makeEntity(const Record& r)
{
    const std::string_view type = r.type;
    std::unique_ptr<Entity> out;
    if (type == "LINE") {
        auto e = std::make_unique<Line>();
        e->start = r.point(10);
        e->end = r.point(11);
        out = std::move(e);
    } else if (type == "CIRCLE") {
        auto e = std::make_unique<Circle>();
        e->centre = r.point(10);
        e->radius = r.real(40);
        out = std::move(e);
    } else if (type == "ARC") {
        auto e = std::make_unique<Arc>();
        e->centre = r.point(10);
        e->radius = r.real(40);
        e->startAngle = toRadians(r.real(50));
        e->endAngle = toRadians(r.real(51));
        out = std::move(e);
    } else if (type == "LWPOLYLINE") {
        auto e = std::make_unique<Polyline>();
        e->closed = r.integer(70) & 1;
        e->constantWidth = r.real(43);
        e->elevation = r.real(38);
        r.forEachData([&](int code, std::string_view value) {
            const double v = realOr(value);
            if (code == 10)
                e->vertices.push_back({v});
            else if (e->vertices.empty())
                return;
            else if (code == 20) e->vertices.back().y = v;
            else if (code == 42) e->vertices.back().bulge = v;
            else if (code == 40) e->vertices.back().startWidth = v;
            else if (code == 41) e->vertices.back().endWidth = v;
        });
        out = std::move(e);
    } else if (type == "TEXT") {
        auto e = std::make_unique<Text>();
        readTextData(r, e->data, 73);
        out = std::move(e);
    } else if (type == "ATTDEF") {
        auto e = std::make_unique<AttributeDefinition>();
        readTextData(r, e->data, 74);
        e->tag = r.str(2);
        e->prompt = r.str(3);
        e->flags = r.integer(70);
        e->fieldLength = r.integer(73);
        out = std::move(e);
    } else if (type == "MTEXT") {
        auto e = std::make_unique<MText>();
        r.forEachData([&](int code, std::string_view value) {
            if (code == 3)
                e->contents += r.text(value);
        });
        e->contents += r.str(1);
        e->style = r.str(7, QStringLiteral("Standard"));
        e->location = r.point(10);
        e->height = r.real(40, 2.5);
        e->width = r.real(41);
        e->attachment = std::clamp(r.integer(71, 1), 1, 9);
        e->lineSpacing = r.real(44, 1);
        e->rotation = r.find(11) ? std::atan2(r.real(21), r.real(11)) : toRadians(r.real(50));
        out = std::move(e);
    } else if (type == "INSERT") {
        auto e = std::make_unique<BlockReference>();
        e->blockName = r.str(2);
        e->position = r.point(10);
        e->sx = r.real(41, 1);
        e->sy = r.real(42, 1);
        e->sz = r.real(43, 1);
        e->rotation = toRadians(r.real(50));
        out = std::move(e);
    } else if (type == "DIMENSION") {
        auto e = std::make_unique<Dimension>();
        e->blockName = r.str(2);
        e->dimStyle = r.str(3, QStringLiteral("Standard"));
        e->text = r.str(1);
        e->flags = r.integer(70);
        e->attachment = r.integer(71, 5);
        for (int code = 10; code <= 16; ++code)
            if (r.find(code))
                e->points[code] = r.point(code);
        for (int code : {40, 41, 42, 50, 51, 52, 53})
            if (r.find(code))
                e->values[code] = r.real(code);
        out = std::move(e);
    } else {
        auto e = std::make_unique<UnknownEntity>();
        e->name = QString::fromUtf8(type.data(), qsizetype(type.size()));
        e->records.push_back(r.decodedPairs());
        out = std::move(e);
    }
    readCommon(r, *out);
    return out;
}

void Builder::addRecord(const Record& r, PendingEntities& pending)
{
    if (!isSubRecord(r.type)) {
        pending.list.push_back({makeEntity(r), r.handle(5), r.integer(67) == 1, {}});
        pending.open = true;
    } else if (pending.open) {  // else a stray sub-record without its owner
        addSubRecord(pending.list.back(), r);
        pending.open = r.type != "SEQEND";
    }
}

void Builder::addSubRecord(PendingEntity& owner, const Record& sub)
{
    using Kind = PendingEntity::SubKind;
    if (auto* unknown = entity_cast<UnknownEntity>(owner.entity.get())) {
        if (sub.find(5))
            owner.subs.push_back({Kind::Used, sub.handle(5)});
        unknown->records.push_back(sub.decodedPairs());
        unknown->records.back().insert(unknown->records.back().begin(),
                                       Pair{0, QString::fromUtf8(sub.type.data(), qsizetype(sub.type.size()))});
    } else if (auto* ref = entity_cast<BlockReference>(owner.entity.get()); ref && sub.type == "ATTRIB") {
        Attribute a;
        readCommon(sub, a);
        readTextData(sub, a.data, 74);
        a.tag = sub.str(2);
        a.flags = sub.integer(70);
        a.fieldLength = sub.integer(73);
        ref->attributes.push_back(a);
        owner.subs.push_back({Kind::Attribute, sub.handle(5)});
    } else if (ref && sub.type == "SEQEND") {
        owner.subs.push_back({Kind::SeqEnd, sub.handle(5)});
    }
}

void Builder::place(PendingEntities& pending, ObjectId blockId)
{
    using Kind = PendingEntity::SubKind;
    Database& db = *m_db;
    const ObjectId paperId = db.paperSpace() ? db.paperSpace()->id : 0;
    // Found once (a drawing may hold thousands of blocks to search by name), and only for the layouts' own
    // entities: blocks are read before the defaults make model space.
    const ObjectId modelId = blockId ? 0 : db.modelSpace().id;
    for (PendingEntity& p : pending.list) {
        Entity& e = *p.entity;
        e.id = takeHandle(p.handle);
        seeLayer(e.layer);
        auto* ref = entity_cast<BlockReference>(&e);
        size_t attribute = 0;
        for (const PendingEntity::Sub& sub : p.subs) {
            if (sub.kind == Kind::Used) {
                m_used.insert(sub.handle);
            } else if (sub.kind == Kind::Attribute) {
                Attribute& a = ref->attributes[attribute++];
                a.id = takeHandle(sub.handle);
                seeLayer(a.layer);
            } else {
                ref->seqEndId = takeHandle(sub.handle);
            }
        }
        db.append(std::move(p.entity), blockId ? blockId : p.paper && paperId ? paperId : modelId);
    }
    pending = {};
}

// The objects of a section kept whole: each 0 group begins one (groups before the first are passed over).
std::vector<Record> recordsOf(const std::vector<RawPair>& raw, TextCodec codec)
{
    std::vector<Record> out;
    size_t i = 0;
    while (i < raw.size()) {
        if (raw[i].code != 0) {
            ++i;
            continue;
        }
        const std::string_view type = trimmed(raw[i].value());
        const size_t first = ++i;
        while (i < raw.size() && raw[i].code != 0)
            ++i;
        out.push_back(recordOf(type, raw.data() + first, i - first, codec));
    }
    return out;
}

bool endsSection(unsigned code, std::string_view value)
{
    if (code != 0)
        return false;
    value = trimmed(value);
    return value == "ENDSEC" || value == "EOF";
}

// Splits the group codes read into sections: the header, tables and blocks are kept whole (they
// are small); the entities go to the builder one object at a time, so a large drawing's group codes are
// never all held at once. Every handle of the file is noted on the way.
class SectionSplitter {
public:
    explicit SectionSplitter(Builder& builder) : m_builder(builder) {}

    void add(unsigned code, const std::string& value)
    {
        noteHandle(code, value);
        m_sawEnd = m_sawEnd || (code == 0 && trimmed(value) == "EOF");
        switch (m_part) {
        case Part::Scan:
            m_part = code == 0 && value == "SECTION" ? Part::Name : Part::Scan;
            break;
        case Part::Name:
            if (code == 2)
                startSection(value);
            else
                m_part = code == 0 && value == "SECTION" ? Part::Name : Part::Scan;
            break;
        case Part::SkipOne:  // the group after an unknown section's name is never a section's start
            m_part = Part::Scan;
            break;
        case Part::Header:
            m_header.add(code, value);
            if (code == 0 && value == "ENDSEC")
                endHeader();
            break;
        case Part::Tables:
        case Part::Blocks:
            if (endsSection(code, value))
                m_part = Part::Scan;
            else
                (m_part == Part::Tables ? m_tables : m_blocks).add(code, value);
            break;
        case Part::Entities:
            entityGroup(code, value);
            break;
        case Part::Objects:
            objectGroup(code, value);
            break;
        }
    }

    // The end of the file: a section it cuts short ends there.
    std::unique_ptr<Database> build()
    {
        if (m_part == Part::Header)
            endHeader();
        else if (m_part == Part::Entities)
            endRecord();
        if (!m_sawSection)
            throw Error(ErrorCode::NotADrawing);
        std::unique_ptr<Database> db =
            m_builder.build(recordsOf(m_tables.pairs(), m_tablesCodec), recordsOf(m_blocks.pairs(), m_blocksCodec),
                            recordsOf(m_objects.pairs(), m_objectsCodec), m_topHandle, m_handles);
        db->truncated = !m_sawEnd;
        return db;
    }

private:
    enum class Part { Scan, Name, SkipOne, Header, Tables, Blocks, Entities, Objects };

    // Of the objects only the dictionaries (they name the plot styles) and image definitions (they name the
    // raster files) are kept; the rest can be large.
    void objectGroup(unsigned code, const std::string& value)
    {
        if (endsSection(code, value)) {
            m_part = Part::Scan;
            return;
        }
        if (code == 0)
            m_keepObject = trimmed(value) == "DICTIONARY" || trimmed(value) == "ACDBDICTIONARYWDFLT"
                           || trimmed(value) == "IMAGEDEF";
        if (m_keepObject)
            m_objects.add(code, value);
    }

    void noteHandle(unsigned code, std::string_view value)
    {
        if (code != 5 && code != 105)
            return;
        m_topHandle = std::max(m_topHandle, std::min<ObjectId>(parsed<ObjectId>(value, 16).value_or(0), 1ull << 48));
        ++m_handles;
    }

    // A later section of the same name replaces the earlier one.
    void startSection(std::string_view name)
    {
        m_sawSection = true;
        if (name == "HEADER") {
            m_header.clear();
            m_part = Part::Header;
        } else if (name == "TABLES") {
            m_tables.clear();
            m_tablesCodec = m_builder.codec();
            m_part = Part::Tables;
        } else if (name == "BLOCKS") {
            m_blocks.clear();
            m_blocksCodec = m_builder.codec();
            m_part = Part::Blocks;
        } else if (name == "ENTITIES") {
            m_builder.startEntities();
            m_record.clear();
            m_inRecord = false;
            m_part = Part::Entities;
        } else if (name == "OBJECTS") {
            m_objects.clear();
            m_keepObject = false;
            m_objectsCodec = m_builder.codec();
            m_part = Part::Objects;
        } else {
            m_part = Part::SkipOne;
        }
    }

    void endHeader()
    {
        m_builder.readHeader(m_header.pairs());
        m_part = Part::Scan;
    }

    // The record being read holds its 0 group first.
    void entityGroup(unsigned code, const std::string& value)
    {
        if (code != 0) {
            if (m_inRecord)
                m_record.add(code, value);
            return;
        }
        endRecord();
        if (endsSection(code, value)) {
            m_part = Part::Scan;
            return;
        }
        m_record.clear();
        m_record.add(code, value);
        m_inRecord = true;
    }

    void endRecord()
    {
        if (!m_inRecord)
            return;
        const std::vector<RawPair>& raw = m_record.pairs();
        m_builder.addEntityRecord(recordOf(trimmed(raw.front().value()), raw.data() + 1, raw.size() - 1, m_builder.codec()));
        m_inRecord = false;
    }

    Builder& m_builder;
    Part m_part = Part::Scan;
    bool m_sawSection = false;
    bool m_sawEnd = false;  // the file's "0 EOF"
    PairStore m_header, m_tables, m_blocks, m_record, m_objects;
    TextCodec m_tablesCodec = TextCodec::Gbk, m_blocksCodec = TextCodec::Gbk, m_objectsCodec = TextCodec::Gbk;
    bool m_keepObject = false;
    bool m_inRecord = false;
    ObjectId m_topHandle = 0;
    size_t m_handles = 0;
};

constexpr unsigned kLastGroupCode = 1071;  // DXF group codes run from 0 to 1071

// The drawing of the groups read from `source` (bytes, or a file at its start). A group code outside the
// DXF range (a negative one included) is a damaged file: nothing after it can be trusted.
template <class Source>
std::unique_ptr<Database> build(Source&& source)
{
    Builder builder;
    SectionSplitter splitter(builder);
    readGroups(source, [&](unsigned code, const std::string& value) {
        if (code > kLastGroupCode)
            throw Error(ErrorCode::NotADrawing, QStringLiteral("group code %1 outside the DXF range").arg(int(code)));
        splitter.add(code, value);
    });
    return splitter.build();
}

bool looksBinary(const QByteArray& data)
{
    return data.startsWith("AutoCAD Binary DXF") || data.contains('\0');
}

constexpr qint64 kPiece = 1 << 16;

QByteArray checked(QFile& file, QByteArray bytes)
{
    if (file.error() != QFile::NoError)
        throw Error(ErrorCode::CantOpenFile);
    return bytes;
}
QByteArray readPiece(QFile& file) { return checked(file, file.read(kPiece)); }

// The rest of the file, read through in pieces: whether it holds a zero byte.
bool restHoldsZero(QFile& file)
{
    for (QByteArray piece = readPiece(file); !piece.isEmpty(); piece = readPiece(file))
        if (piece.contains('\0'))
            return true;
    return false;
}

// A DXF file is checked piece by piece and then read piece by piece, so a large drawing is never held whole
// in memory. DWG files, and files that cannot be read twice (pipes), are read whole.
std::unique_ptr<Database> readOpened(QFile& file)
{
    const QByteArray head = readPiece(file);
    if (dwg::isDwg(head) || file.isSequential())
        return read(head + checked(file, file.readAll()));
    if (looksBinary(head) || restHoldsZero(file))
        throw Error(ErrorCode::NotADrawing);
    if (!file.seek(0))
        throw Error(ErrorCode::CantOpenFile);
    return build(static_cast<QIODevice&>(file));
}

}  // namespace

std::unique_ptr<Database> read(const QByteArray& data)
{
    if (dwg::isDwg(data)) {
        const dwg::Converted converted = dwg::toDxf(data);
        if (dwg::isDwg(converted.dxf) || looksBinary(converted.dxf))
            throw Error(ErrorCode::NotADrawing, QStringLiteral("the DWG converter gave no DXF"));
        std::unique_ptr<Database> db = build(QByteArrayView(converted.dxf));
        db->readWarning = converted.warning;
        return db;
    }
    if (looksBinary(data))
        throw Error(ErrorCode::NotADrawing);
    return build(QByteArrayView(data));
}

std::unique_ptr<Database> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::CantOpenFile, path);
    try {
        auto db = readOpened(file);
        db->fileName = path;
        return db;
    } catch (const Error& e) {  // the path, and the reason when there is one (the DWG converter's)
        throw Error(e.code(), e.detail().isEmpty() ? path : path + QStringLiteral(" (") + e.detail() + QLatin1Char(')'));
    }
}

}  // namespace drawkit::dxf
