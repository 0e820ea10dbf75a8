#include "platform/drawkit/DxfReader.h"

#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfText.h"
#include "platform/drawkit/Errors.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFile>
#include <cmath>
#include <numbers>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace drawkit::dxf {
namespace {

using RawPair = std::pair<int, std::string>;
using Pair = UnknownEntity::Pair;

// dxflib hands every group code and value to this collector.
class PairCollector : public DL_CreationAdapter {
public:
    std::vector<RawPair> pairs;
    void processCodeValuePair(unsigned int code, const std::string& value) override
    {
        pairs.emplace_back(int(code), value);
    }
};

double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// One object of the file: its type and its group codes; extension groups ("102 {...}") are left out
// and extended data (codes 1000 and up) is kept apart.
struct Record {
    QString type;
    std::vector<Pair> pairs;        // all codes as read, for objects kept unchanged
    std::vector<unsigned> data;     // indexes into pairs: without extension groups and extended data
    std::vector<XData> xdata;

    const Pair* find(int code) const
    {
        for (unsigned i : data)
            if (pairs[i].code == code)
                return &pairs[i];
        return nullptr;
    }
    template <class Fn>
    void forEachData(Fn fn) const
    {
        for (unsigned i : data)
            fn(pairs[i]);
    }
    QString str(int code, const QString& def = {}) const
    {
        const Pair* p = find(code);
        return p ? p->value : def;
    }
    double real(int code, double def = 0) const
    {
        const Pair* p = find(code);
        bool ok = false;
        const double v = p ? p->value.trimmed().toDouble(&ok) : def;
        return ok && std::isfinite(v) ? v : def;
    }
    int integer(int code, int def = 0) const
    {
        const Pair* p = find(code);
        bool ok = false;
        const long long v = p ? p->value.trimmed().toLongLong(&ok) : def;
        return ok && v >= INT_MIN && v <= INT_MAX ? int(v) : def;
    }
    Point3 point(int code) const { return {real(code), real(code + 10), real(code + 20)}; }
    ObjectId handle(int code) const
    {
        bool ok = false;
        const ObjectId h = str(code).trimmed().toULongLong(&ok, 16);
        return ok ? h : 0;
    }
};

Record recordOf(const QString& type, std::vector<Pair> pairs)
{
    Record r{type, std::move(pairs), {}, {}};
    int depth = 0;
    for (unsigned i = 0; i < r.pairs.size(); ++i) {
        const Pair& p = r.pairs[i];
        if (p.code == 102) {
            depth += p.value.startsWith(QLatin1Char('{')) ? 1 : (depth > 0 ? -1 : 0);
            continue;
        }
        if (depth > 0)
            continue;
        if (p.code == 1001)
            r.xdata.push_back({p.value, {}});
        else if (p.code >= 1000 && !r.xdata.empty())
            r.xdata.back().items.push_back({p.code, p.value});
        else if (p.code < 1000)
            r.data.push_back(i);
    }
    return r;
}

class Builder {
public:
    explicit Builder(const std::vector<RawPair>& raw) : m_raw(raw), m_db(Database::bare()) {}
    std::unique_ptr<Database> build();

private:
    // Sections
    void readHeader(size_t& i);
    void readTables(const std::vector<Record>& recs);
    void readBlocks(const std::vector<Record>& recs);
    void readEntities(const std::vector<Record>& recs, size_t from, size_t to, ObjectId blockId);
    std::vector<Record> records(size_t& i);
    void completeDefaults();

    ObjectId takeHandle(ObjectId h)
    {
        if (h && m_used.insert(h).second)
            return h;
        const ObjectId id = m_db->newId();
        m_used.insert(id);
        return id;
    }
    void readCommon(const Record& r, Entity& e);
    std::unique_ptr<Entity> makeEntity(const Record& r);
    void readTextData(const Record& r, TextData& t, int verticalCode);

    const std::vector<RawPair>& m_raw;
    std::unique_ptr<Database> m_db;
    TextCodec m_codec = TextCodec::Gbk;
    std::set<ObjectId> m_used;
    std::map<QString, ObjectId> m_blockRecords;  // lower-case name -> handle of its BLOCK_RECORD
    std::vector<Record> m_tables, m_blocks, m_entities;
};

std::vector<Record> Builder::records(size_t& i)
{
    std::vector<Record> out;
    while (i < m_raw.size()) {
        const auto& [code, value] = m_raw[i];
        if (code != 0) {
            ++i;
            continue;
        }
        const QString type = QString::fromStdString(value).trimmed();
        if (type == QLatin1String("ENDSEC") || type == QLatin1String("EOF"))
            break;
        std::vector<Pair> pairs;
        for (++i; i < m_raw.size() && m_raw[i].first != 0; ++i)
            pairs.push_back({m_raw[i].first, decode(m_raw[i].second, m_codec)});
        out.push_back(recordOf(type, std::move(pairs)));
    }
    return out;
}

void Builder::readHeader(size_t& i)
{
    QString version, codePage;
    for (; i < m_raw.size() && !(m_raw[i].first == 0 && m_raw[i].second == "ENDSEC"); ++i) {
        if (m_raw[i].first != 9 || i + 1 >= m_raw.size())
            continue;
        const std::string& name = m_raw[i].second;
        const QString value = QString::fromStdString(m_raw[i + 1].second).trimmed();
        if (name == "$ACADVER")
            version = value;
        else if (name == "$DWGCODEPAGE")
            codePage = value;
        else if (name == "$MEASUREMENT")
            m_db->units = value.toInt() == 1 ? Database::Units::Metric : Database::Units::English;
        else if (name == "$INSBASE") {
            Point3& p = m_db->insertionBase;
            for (size_t k = i + 1; k < m_raw.size() && m_raw[k].first >= 10 && m_raw[k].first <= 30; ++k) {
                const double v = QString::fromStdString(m_raw[k].second).toDouble();
                if (m_raw[k].first == 10) p.x = v;
                else if (m_raw[k].first == 20) p.y = v;
                else if (m_raw[k].first == 30) p.z = v;
            }
        }
    }
    const int number = versionFromName(version.isEmpty() ? QStringLiteral("AC1009") : version);
    m_db->version = m_db->originalFileVersion = number ? number : 16;
    m_codec = codecFor(m_db->version, codePage);
}

std::unique_ptr<Database> Builder::build()
{
    // Reserve every handle of the file first, so objects without one never take a later object's handle.
    for (const auto& [code, value] : m_raw)
        if (code == 5 || code == 105)
            m_db->reserveId(std::min<ObjectId>(QString::fromStdString(value).trimmed().toULongLong(nullptr, 16), 1ull << 48));
    m_db->version = m_db->originalFileVersion = 16;  // without a header: an R12 file
    bool sawSection = false;
    for (size_t i = 0; i + 1 < m_raw.size(); ++i) {
        if (m_raw[i].first != 0 || m_raw[i].second != "SECTION" || m_raw[i + 1].first != 2)
            continue;
        sawSection = true;
        const std::string name = m_raw[i + 1].second;
        i += 2;
        if (name == "HEADER")
            readHeader(i);
        else if (name == "TABLES")
            m_tables = records(i);
        else if (name == "BLOCKS")
            m_blocks = records(i);
        else if (name == "ENTITIES")
            m_entities = records(i);
    }
    if (!sawSection)
        throw Error(ErrorCode::NotADrawing);
    readTables(m_tables);
    readBlocks(m_blocks);
    completeDefaults();
    readEntities(m_entities, 0, m_entities.size(), 0);
    return std::move(m_db);
}

void Builder::readTables(const std::vector<Record>& recs)
{
    Database& db = *m_db;
    QString table;
    for (const Record& r : recs) {
        if (r.type == QLatin1String("TABLE")) {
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
        if (r.type == QLatin1String("LAYER") && !db.layers.has(name)) {
            Layer l = makeRecord<Layer>(takeHandle(r.handle(5)), name);
            l.colorIndex = r.integer(62, 7);
            if (r.find(420))
                l.trueColor = std::uint32_t(r.integer(420)) & 0xFFFFFF;
            l.linetype = r.str(6, QStringLiteral("Continuous"));
            l.flags = r.integer(70);
            l.lineWeight = r.integer(370, -3);
            l.plottable = r.integer(290, 1) != 0;
            db.layers.records.push_back(l);
        } else if (r.type == QLatin1String("LTYPE") && !db.linetypes.has(name)) {
            Linetype t = makeRecord<Linetype>(takeHandle(r.handle(5)), name);
            t.description = r.str(3);
            t.flags = r.integer(70);
            r.forEachData([&](const Pair& p) {
                if (p.code == 49)
                    t.pattern.push_back(p.value.toDouble());
            });
            db.linetypes.records.push_back(t);
        } else if (r.type == QLatin1String("STYLE") && (name.isEmpty() || !db.textStyles.has(name))) {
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
        } else if (r.type == QLatin1String("APPID") && !db.appIds.has(name)) {
            db.appIds.records.push_back(makeRecord<AppId>(takeHandle(r.handle(5)), name));
        } else if (r.type == QLatin1String("DIMSTYLE") && !db.dimStyles.has(name)) {
            DimStyle d = makeRecord<DimStyle>(takeHandle(r.handle(105) ? r.handle(105) : r.handle(5)), name);
            r.forEachData([&](const Pair& p) {
                if (!(p.code == 2 || p.code == 5 || p.code == 100 || p.code == 105 || p.code == 330
                      || (p.code >= 340 && p.code < 350)))
                    d.values.push_back(p);
            });
            db.dimStyles.records.push_back(d);
        } else if (r.type == QLatin1String("BLOCK_RECORD")) {
            m_blockRecords.emplace(name.toLower(), takeHandle(r.handle(5)));
        } else if (r.type == QLatin1String("VPORT") && name.compare(QLatin1String("*Active"), Qt::CaseInsensitive) == 0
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
        if (recs[i].type != QLatin1String("BLOCK"))
            continue;
        const Record& begin = recs[i];
        size_t end = i + 1;
        while (end < recs.size() && recs[end].type != QLatin1String("ENDBLK") && recs[end].type != QLatin1String("BLOCK"))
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
            b.endId = takeHandle(end < recs.size() && recs[end].type == QLatin1String("ENDBLK") ? recs[end].handle(5) : 0);
            b.origin = begin.point(10);
            b.flags = begin.integer(70);
            b.description = begin.str(4);
            m_db->blocks.records.push_back(b);
            readEntities(recs, i + 1, end, b.id);
        }
        i = end < recs.size() && recs[end].type == QLatin1String("ENDBLK") ? end : end - 1;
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

void Builder::readCommon(const Record& r, Entity& e)
{
    e.id = takeHandle(r.handle(5));
    e.layer = r.str(8, QStringLiteral("0"));
    e.linetype = r.str(6, QStringLiteral("BYLAYER"));
    e.colorIndex = r.integer(62, 256);
    if (r.find(420))
        e.trueColor = std::uint32_t(r.integer(420)) & 0xFFFFFF;
    e.lineWeight = r.integer(370, -1);
    e.linetypeScale = r.real(48, 1);
    e.visible = r.integer(60) == 0;
    e.xdata_ = r.xdata;
    if (!m_db->layers.has(e.layer))  // a file may use layers its table lacks
        m_db->layers.records.push_back(makeRecord<Layer>(takeHandle(0), e.layer));
}

void Builder::readTextData(const Record& r, TextData& t, int verticalCode)
{
    t.text = r.str(1);
    t.style = r.str(7, QStringLiteral("Standard"));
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
    const QString& type = r.type;
    std::unique_ptr<Entity> out;
    if (type == QLatin1String("LINE")) {
        auto e = std::make_unique<Line>();
        e->start = r.point(10);
        e->end = r.point(11);
        out = std::move(e);
    } else if (type == QLatin1String("CIRCLE")) {
        auto e = std::make_unique<Circle>();
        e->centre = r.point(10);
        e->radius = r.real(40);
        out = std::move(e);
    } else if (type == QLatin1String("ARC")) {
        auto e = std::make_unique<Arc>();
        e->centre = r.point(10);
        e->radius = r.real(40);
        e->startAngle = toRadians(r.real(50));
        e->endAngle = toRadians(r.real(51));
        out = std::move(e);
    } else if (type == QLatin1String("LWPOLYLINE")) {
        auto e = std::make_unique<Polyline>();
        e->closed = r.integer(70) & 1;
        e->constantWidth = r.real(43);
        e->elevation = r.real(38);
        r.forEachData([&](const Pair& p) {
            const double v = p.value.toDouble();
            if (p.code == 10)
                e->vertices.push_back({v});
            else if (e->vertices.empty())
                return;
            else if (p.code == 20) e->vertices.back().y = v;
            else if (p.code == 42) e->vertices.back().bulge = v;
            else if (p.code == 40) e->vertices.back().startWidth = v;
            else if (p.code == 41) e->vertices.back().endWidth = v;
        });
        out = std::move(e);
    } else if (type == QLatin1String("TEXT")) {
        auto e = std::make_unique<Text>();
        readTextData(r, e->data, 73);
        out = std::move(e);
    } else if (type == QLatin1String("ATTDEF")) {
        auto e = std::make_unique<AttributeDefinition>();
        readTextData(r, e->data, 74);
        e->tag = r.str(2);
        e->prompt = r.str(3);
        e->flags = r.integer(70);
        e->fieldLength = r.integer(73);
        out = std::move(e);
    } else if (type == QLatin1String("MTEXT")) {
        auto e = std::make_unique<MText>();
        r.forEachData([&](const Pair& p) {
            if (p.code == 3)
                e->contents += p.value;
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
    } else if (type == QLatin1String("INSERT")) {
        auto e = std::make_unique<BlockReference>();
        e->blockName = r.str(2);
        e->position = r.point(10);
        e->sx = r.real(41, 1);
        e->sy = r.real(42, 1);
        e->sz = r.real(43, 1);
        e->rotation = toRadians(r.real(50));
        out = std::move(e);
    } else if (type == QLatin1String("DIMENSION")) {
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
        e->name = type;
        e->records.push_back(r.pairs);
        out = std::move(e);
    }
    readCommon(r, *out);
    return out;
}

void Builder::readEntities(const std::vector<Record>& recs, size_t from, size_t to, ObjectId blockId)
{
    Database& db = *m_db;
    const ObjectId paperId = db.paperSpace() ? db.paperSpace()->id : 0;
    for (size_t i = from; i < to; ++i) {
        const Record& r = recs[i];
        if (r.type == QLatin1String("SEQEND") || r.type == QLatin1String("VERTEX") || r.type == QLatin1String("ATTRIB"))
            continue;  // stray sub-records without their owner
        std::unique_ptr<Entity> e = makeEntity(r);
        // The owner's sub-records follow it up to SEQEND.
        for (; i + 1 < to; ++i) {
            const Record& sub = recs[i + 1];
            const bool attrib = sub.type == QLatin1String("ATTRIB"), seqend = sub.type == QLatin1String("SEQEND");
            if (!attrib && !seqend && sub.type != QLatin1String("VERTEX"))
                break;
            if (auto* unknown = entity_cast<UnknownEntity>(e.get())) {
                for (const Pair& p : sub.pairs)
                    if (p.code == 5)
                        m_used.insert(sub.handle(5));
                unknown->records.push_back(sub.pairs);
                unknown->records.back().insert(unknown->records.back().begin(), Pair{0, sub.type});
            } else if (auto* ref = entity_cast<BlockReference>(e.get()); ref && attrib) {
                Attribute a;
                readCommon(sub, a);
                readTextData(sub, a.data, 74);
                a.tag = sub.str(2);
                a.flags = sub.integer(70);
                a.fieldLength = sub.integer(73);
                ref->attributes.push_back(a);
            } else if (ref && seqend) {
                ref->seqEndId = takeHandle(sub.handle(5));
            }
            if (seqend) {
                ++i;
                break;
            }
        }
        const bool paper = blockId == 0 && r.integer(67) == 1 && paperId;
        db.append(std::move(e), blockId ? blockId : paper ? paperId : db.modelSpace().id);
    }
}

// dxflib's stream reader delivers nothing, so its file reader gets the bytes through a memory file.
std::vector<RawPair> collectPairs(const QByteArray& data)
{
    const int fd = memfd_create("dxf", MFD_CLOEXEC);
    if (fd < 0)
        throw Error(ErrorCode::CantOpenFile, QStringLiteral("memory file"));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    PairCollector collector;
    collector.pairs.reserve(size_t(data.size() / 8));  // a pair takes some 8 to 12 bytes of a file
    DL_Dxf dxf;
    if (done == data.size())
        dxf.in("/proc/self/fd/" + std::to_string(fd), &collector);
    ::close(fd);
    return std::move(collector.pairs);
}

bool looksBinary(const QByteArray& data)
{
    return data.startsWith("AutoCAD Binary DXF") || data.contains('\0');
}

}  // namespace

std::unique_ptr<Database> read(const QByteArray& data)
{
    if (dwg::isDwg(data)) {
        const QByteArray dxf = dwg::toDxf(data);
        if (dwg::isDwg(dxf) || looksBinary(dxf))
            throw Error(ErrorCode::NotADrawing, QStringLiteral("the DWG converter gave no DXF"));
        return Builder(collectPairs(dxf)).build();
    }
    if (looksBinary(data))
        throw Error(ErrorCode::NotADrawing);
    return Builder(collectPairs(data)).build();
}

std::unique_ptr<Database> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::CantOpenFile, path);
    const QByteArray data = file.readAll();
    if (file.error() != QFile::NoError)
        throw Error(ErrorCode::CantOpenFile, path);
    try {
        auto db = read(data);
        db->fileName = path;
        return db;
    } catch (const Error& e) {  // the path, and the reason when there is one (the DWG converter's)
        throw Error(e.code(), e.detail().isEmpty() ? path : path + QStringLiteral(" (") + e.detail() + QLatin1Char(')'));
    }
}

}  // namespace drawkit::dxf
