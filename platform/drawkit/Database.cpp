/*
 * Holds a drawing's symbol tables and entities, hands out their ids, measures blocks and copies
 * content between databases. Entities live in one map by id, while blocks hold ordered lists of
 * ids; append ties the two together and sets the owner. Measuring and counting go down through
 * nested blocks, remembering finished blocks and the path to them, so that shared blocks are not
 * walked again and cycles end. Copying starts at insertAsBlock and recurses through
 * cloneBlockContents, cloneRecordsOf and cloneBlock, with CloneContext carrying the id and name
 * maps. Adding a record may move others of its table, so code here looks records up again by id or
 * name after such steps.
 */
#include "platform/drawkit/Database.h"

#include "platform/drawkit/Errors.h"
#include "platform/drawkit/HostServices.h"

#include <algorithm>
#include <limits>
#include <set>

namespace drawkit {
namespace {

// Bounds how deep blocks within blocks are followed when measuring, counting and copying.
constexpr int kMaxNesting = 32;

// Searched from the top in both directions, so order matters where a name occurs twice: AC1018
// reads as 25, while 24 and 25 are both written as AC1018.
const std::pair<int, const char*> kVersions[] = {
    {9, "AC1002"},  {10, "AC1003"}, {11, "AC1004"}, {13, "AC1006"}, {16, "AC1009"}, {19, "AC1012"},
    {20, "AC1013"}, {21, "AC1014"}, {22, "AC1500"}, {23, "AC1015"}, {25, "AC1018"}, {24, "AC1018"},
    {26, "AC701a"}, {27, "AC1021"}, {29, "AC1024"}, {31, "AC1027"}, {33, "AC1032"}};

// Names a drawing file can hold: not empty, none of the characters the format reserves ('*' only first,
// as anonymous blocks begin).
bool validName(const QString& name)
{
    static const QString reserved = QStringLiteral("<>/\\\":;?*|=`");
    for (qsizetype i = 0; i < name.size(); ++i)
        if (reserved.contains(name[i]) && !(i == 0 && name[i] == QLatin1Char('*')))
            return false;
    return !name.isEmpty();
}

// Both checks come before newId, so a refused name uses up no id. The returned reference holds
// only until the next record is added to the table.
template <class Record>
Record& addRecord(Database& db, SymbolTable<Record>& table, const QString& name)
{
    if (!validName(name))
        throw Error(ErrorCode::InvalidInput, QStringLiteral("record name \"%1\"").arg(name));
    if (table.has(name))
        throw Error(ErrorCode::DuplicateRecordName, name);
    table.records.push_back(makeRecord<Record>(db.newId(), name));
    return table.records.back();
}

}  // namespace

// Ignores case; 0 means the name is not in the table.
int versionFromName(const QString& acadVer)
{
    for (const auto& [number, name] : kVersions)
        if (acadVer.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return number;
    return 0;
}

QString versionName(int version)
{
    for (const auto& [number, name] : kVersions)
        if (number == version)
            return QLatin1String(name);
    return {};
}

// Does not go through the Units constructor below, which adds the standard records.
std::unique_ptr<Database> Database::bare() { return std::unique_ptr<Database>(new Database(Bare{})); }

Database::Database(Units u) : units(u)
{
    // The tables take their ids before any record does, in this order; changing the list or the
    // steps below changes the ids of a new drawing.
    for (ObjectId* table : {&viewports.id, &linetypes.id, &layers.id, &textStyles.id, &viewTableId, &ucsTableId,
                            &appIds.id, &dimStyles.id, &blocks.id})
        *table = newId();
    viewports.records.push_back(makeRecord<Viewport>(newId(), QStringLiteral("*Active")));
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"})
        addRecord(*this, linetypes, QLatin1String(name));
    // Relies on Continuous being the last name added by the loop above.
    linetypes.records.back().description = QStringLiteral("Solid line");
    addLayer(QStringLiteral("0"));
    addTextStyle(QStringLiteral("Standard"));
    addRecord(*this, appIds, QStringLiteral("ACAD"));
    addRecord(*this, dimStyles, QStringLiteral("Standard"));
    addBlock(QStringLiteral("*Model_Space"));
    addBlock(QStringLiteral("*Paper_Space"));
}

Layer& Database::addLayer(const QString& name) { return addRecord(*this, layers, name); }

QString Database::plotStyleName(const Entity& e, const Layer* layer) const
{
    // The entity's own plot style goes before its layer's; `layer` may be null.
    const ObjectId id = e.plotStyleId ? e.plotStyleId : layer ? layer->plotStyleId : 0;
    const auto name = plotStyleNames.find(id);
    return name != plotStyleNames.end() ? name->second : QString();
}
TextStyle& Database::addTextStyle(const QString& name) { return addRecord(*this, textStyles, name); }

Block& Database::addBlock(const QString& name)
{
    // A block takes three ids: its record's, then one each for its begin and its end.
    Block& b = addRecord(*this, blocks, name);
    b.beginId = newId();
    b.endId = newId();
    return b;
}

Block& Database::modelSpace()
{
    if (Block* b = blocks.find(QStringLiteral("*Model_Space")))
        return *b;
    return addBlock(QStringLiteral("*Model_Space"));
}

// Cannot add the missing block as the other overload does, so it gives one shared empty block that
// belongs to no database.
const Block& Database::modelSpace() const
{
    static const Block empty;
    const Block* b = blocks.find(QStringLiteral("*Model_Space"));
    return b ? *b : empty;
}

Block* Database::paperSpace() { return blocks.find(QStringLiteral("*Paper_Space")); }

Viewport* Database::activeViewport()
{
    if (Viewport* v = viewports.find(QStringLiteral("*Active")))
        return v;
    viewports.records.push_back(makeRecord<Viewport>(newId(), QStringLiteral("*Active")));
    return &viewports.records.back();
}

// Block id 0 means model space. An entity keeps its id if that is nonzero and free here, otherwise
// it gets a new one, so callers must take the id from the returned entity. Throws for a missing or
// erased block, and the entity is then destroyed.
Entity& Database::append(std::unique_ptr<Entity> e, ObjectId blockId)
{
    Block* block = blockId ? blocks.byId(blockId) : &modelSpace();
    if (!block || block->erased)
        throw Error(ErrorCode::NotInDatabase, QStringLiteral("block"));
    // One search: the lower bound is also where the new node goes (the end when ids come in order).
    auto at = m_entities.lower_bound(e->id);
    // The bound found for the old id says nothing about the new one, hence the end as a hint; a
    // poor hint costs time, not correctness.
    if (!e->id || (at != m_entities.end() && at->first == e->id))
        e->id = newId(), at = m_entities.end();
    reserveId(e->id);
    e->owner = block->id;
    // Done after the entity's id is settled, because the attributes take it as their owner.
    if (auto* ref = entity_cast<BlockReference>(e.get()))
        for (Attribute& a : ref->attributes)
            a.owner = ref->id, a.id = a.id ? a.id : newId();
    block->entities.push_back(e->id);
    // Taken before the move: `e` is empty afterwards, but the entity itself stays where it is.
    Entity& result = *e;
    m_entities.emplace_hint(at, result.id, std::move(e));
    return result;
}

// Erased entities are returned as well; callers test `erased` themselves.
Entity* Database::entity(ObjectId id)
{
    auto it = m_entities.find(id);
    return it == m_entities.end() ? nullptr : it->second.get();
}

const Entity* Database::entity(ObjectId id) const { return const_cast<Database*>(this)->entity(id); }

size_t Database::liveEntityCount(const Block& block) const
{
    size_t n = 0;
    forEachEntity(block, [&](const Entity&) { ++n; });
    return n;
}

// Walks upwards: finds the references to the block, then those to the blocks holding them, and so
// on. With a door in a room and the room in model space, asking for the door gives the door's
// reference first, then the room's. Names are compared in lower case, and each is searched once,
// so cycles end and no reference is listed twice. Every name costs a pass over all entities.
std::vector<ObjectId> Database::blockReferences(const QString& blockName, bool directOnly) const
{
    std::vector<ObjectId> result;
    std::set<QString> visited;
    std::vector<QString> pending{blockName.toLower()};
    while (!pending.empty()) {
        const QString name = pending.back();
        pending.pop_back();
        if (!visited.insert(name).second)
            continue;
        for (const auto& [id, e] : m_entities) {
            const auto* ref = entity_cast<BlockReference>(e.get());
            if (!ref || ref->erased || ref->blockName.toLower() != name)
                continue;
            result.push_back(id);
            const Block* owner = const_cast<Database*>(this)->blocks.byId(ref->owner);
            if (!directOnly && owner && !owner->erased)
                pending.push_back(owner->name.toLower());
        }
    }
    return result;
}

namespace {

// One measuring of extents on this thread: the blocks being measured, outermost first, and the boxes of
// blocks measured so far. References that fan out (each block inserting the next twice) meet the same
// block exponentially often; each is measured once and its box placed for every reference.
struct ExtentsWalk {
    std::vector<const Block*> road;
    std::map<const Block*, Box3> known;
    int calls = 0;
};

// Per thread, so databases can be measured on several threads at once without sharing boxes.
thread_local ExtentsWalk t_walk;

// The boxes are kept for the outermost call only: the database may change between calls.
class ExtentsCall {
public:
    ExtentsCall() { ++t_walk.calls; }
    ~ExtentsCall()
    {
        // Nested calls keep the boxes. The road is normally empty by now, but an exception on the
        // way would have left blocks on it.
        if (--t_walk.calls == 0) {
            t_walk.known.clear();
            t_walk.road.clear();
        }
    }
    ExtentsCall(const ExtentsCall&) = delete;
    ExtentsCall& operator=(const ExtentsCall&) = delete;
};

}  // namespace

Box3 Database::blockExtents(const QString& name, const Placement& at, int depth) const
{
    ExtentsCall call;
    Box3 box;
    const Block* block = blocks.find(name);
    // A missing block, or one nested too deep, gives the box as constructed. The block is measured
    // in its own coordinates and placed afterwards, which lets one measurement serve every
    // placement.
    if (block && depth <= kMaxNesting)
        addPlacedBox(at, localExtents(*block, depth), box);
    return box;
}

// A block that holds itself (a cycle of a hostile file) adds nothing on the second visit.
Box3 Database::localExtents(const Block& block, int depth) const
{
    if (auto it = t_walk.known.find(&block); it != t_walk.known.end())
        return it->second;
    if (std::find(t_walk.road.begin(), t_walk.road.end(), &block) != t_walk.road.end())
        return {};
    t_walk.road.push_back(&block);
    Box3 box;
    // Entities that are not visible do not widen the box.
    forEachEntity(block, [&](const Entity& e) {
        if (e.visible)
            e.addExtents(*this, Placement{}, box, depth);
    });
    t_walk.road.pop_back();
    // Stored once the block is finished; until then the road, not this map, answers for it.
    t_walk.known[&block] = box;
    return box;
}

std::int64_t Database::expandedEntityCount(const Block& top) const { return expandedCount(top, true); }
std::int64_t Database::nestedEntityCount(const Block& top) const { return expandedCount(top, false); }

// A reference or dimension counts as one entity plus the contents of its block. With one line and
// two references to a block of three lines on top, the expanded count is 3 + 6 = 9 and the nested
// count 6.
std::int64_t Database::expandedCount(const Block& top, bool withTopsOwn) const
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Stops at the largest value instead of overflowing: ten references per level over twenty
    // levels already pass it. Written as a subtraction so that the test itself cannot overflow; b
    // must not be negative.
    const auto add = [](std::int64_t a, std::int64_t b) { return a > kMax - b ? kMax : a + b; };
    std::map<const Block*, std::int64_t> known;
    std::vector<const Block*> road;
    // Takes itself as an argument, since a lambda cannot call itself by name.
    const auto count = [&](const auto& self, const Block& block) -> std::int64_t {
        if (auto it = known.find(&block); it != known.end())
            return it->second;
        if (road.size() > size_t(kMaxNesting) || std::find(road.begin(), road.end(), &block) != road.end())
            return 0;
        road.push_back(&block);
        std::int64_t n = 0;
        forEachEntity(block, [&](const Entity& e) {
            n = add(n, withTopsOwn || &block != &top ? 1 : 0);
            const auto* ref = entity_cast<BlockReference>(&e);
            const auto* dim = entity_cast<Dimension>(&e);
            // References to layout blocks count as one entity and are not followed.
            if (const Block* shown = ref || dim ? blocks.find(ref ? ref->blockName : dim->blockName) : nullptr;
                shown && !shown->isLayout())
                n = add(n, self(self, *shown));
        });
        road.pop_back();
        // For the top block this may leave out its own entities, but it is never read back: the
        // top stays on the road throughout, so a cycle to it gives 0.
        return known[&block] = n;
    };
    return count(count, top);
}

Box3 Database::extents() const { return blockExtents(QStringLiteral("*Model_Space"), Placement{}, 0); }

// ---- copying between databases ----

struct Database::CloneContext {
    const Database& source;
    IdMapping& ids;
    std::map<QString, QString> blockNames;  // source name (lower case) -> name here
};

// Throws on an invalid or taken name before anything is copied. `map` gains source id to new id
// for what is copied.
Block& Database::insertAsBlock(const QString& name, const Database& source, IdMapping& map)
{
    CloneContext cx{source, map, {}};
    Block& block = addBlock(name);
    const ObjectId blockId = block.id;
    map[source.modelSpace().id] = blockId;
    cloneBlockContents(cx, source.modelSpace().entities, blockId, 0);
    // Looked up again, since copying nested blocks may have moved the record behind `block`.
    return *blocks.byId(blockId);
}

// Takes the entity list by value: when source and target are one database, the block records (and the
// list inside them) move while blocks are added.
void Database::cloneBlockContents(CloneContext& cx, std::vector<ObjectId> entities, ObjectId toId, int depth)
{
    for (ObjectId id : entities) {
        const Entity* e = cx.source.entity(id);
        if (!e || e->erased)
            continue;
        std::unique_ptr<Entity> copy = e->clone();
        // Zero makes append give new ids to the copy and its attributes, even where the old ones
        // happen to be free here.
        copy->id = 0;
        if (auto* ref = entity_cast<BlockReference>(copy.get()))
            for (Attribute& a : ref->attributes)
                a.id = 0;
        // Comes before append, so the copy enters this database with its block names already
        // translated.
        cloneRecordsOf(cx, *copy, depth);
        cx.ids[id] = append(std::move(copy), toId).id;
    }
}

// Returns the name the block has here. One that is not in the source, or lies too deep, is not
// copied and keeps its name.
QString Database::cloneBlock(CloneContext& cx, const QString& name, int depth)
{
    const QString key = name.toLower();
    if (auto it = cx.blockNames.find(key); it != cx.blockNames.end())
        return it->second;
    const Block* found = cx.source.blocks.find(name);
    if (!found || depth > kMaxNesting)
        return name;
    Block from = *found;  // a copy: adding the target block below may move the source's records
    QString target = name;
    const bool anonymous = name.startsWith(QLatin1Char('*'));
    if (blocks.has(name)) {
        if (!anonymous) {
            cx.blockNames[key] = name;  // a block of that name here wins
            return name;
        }
        // Anonymous names say nothing about content, so a clash gets a fresh number: if *D3 is
        // taken here and so is *D1, the copy becomes *D2.
        const QString prefix = name.left(2);
        for (int n = 1; blocks.has(target = prefix + QString::number(n)); ++n) {
        }
    }
    // Entered before the contents are copied, so a block that holds itself finds its new name here
    // instead of recursing.
    cx.blockNames[key] = target;
    Block& to = addBlock(target);
    to.origin = from.origin;
    to.flags = from.flags;
    to.description = from.description;
    cx.ids[from.id] = to.id;
    // `to` must not be used after this call, which may add blocks.
    cloneBlockContents(cx, std::move(from.entities), to.id, depth + 1);
    return target;
}

void Database::cloneLayer(CloneContext& cx, const QString& name)
{
    const Layer* from = cx.source.layers.find(name);
    // A layer of that name here wins and keeps its own settings. Within one database this returns
    // before `from` could be moved by the push below.
    if (!from || layers.has(name))
        return;
    cloneLinetype(cx.source, from->linetype, cx.ids);
    Layer copy = *from;
    copy.id = newId();
    cx.ids[from->id] = copy.id;
    layers.records.push_back(copy);
}

void Database::cloneTextStyle(CloneContext& cx, const QString& name)
{
    const TextStyle* from = cx.source.textStyles.find(name);
    if (!from || textStyles.has(name))
        return;
    TextStyle copy = *from;
    copy.id = newId();
    cx.ids[from->id] = copy.id;
    textStyles.records.push_back(copy);
}

void Database::cloneLinetype(const Database& source, const QString& name, IdMapping& map)
{
    const Linetype* from = source.linetypes.find(name);
    if (!from || linetypes.has(name))
        return;
    Linetype copy = *from;
    copy.id = newId();
    map[from->id] = copy.id;
    linetypes.records.push_back(copy);
}

// Brings along the records the copy refers to by name, and rewrites the block names and handles
// that differ here. Records that already exist under the same name are left alone.
void Database::cloneRecordsOf(CloneContext& cx, Entity& copy, int depth)
{
    cloneLayer(cx, copy.layer);
    cloneLinetype(cx.source, copy.linetype, cx.ids);
    for (const XData& x : copy.xdata_)
        if (!appIds.has(x.app))
            addRecord(*this, appIds, x.app);
    if (auto* t = entity_cast<Text>(&copy))
        cloneTextStyle(cx, t->data.style);
    else if (auto* m = entity_cast<MText>(&copy))
        cloneTextStyle(cx, m->style);
    else if (auto* d = entity_cast<AttributeDefinition>(&copy))
        cloneTextStyle(cx, d->data.style);
    else if (auto* ref = entity_cast<BlockReference>(&copy)) {
        ref->blockName = cloneBlock(cx, ref->blockName, depth);
        for (Attribute& a : ref->attributes)
            cloneLayer(cx, a.layer), cloneTextStyle(cx, a.data.style);
    } else if (auto* image = entity_cast<UnknownEntity>(&copy); image && image->name == QLatin1String("IMAGE")) {
        cloneImageFile(cx, *image);
    } else if (auto* leader = entity_cast<UnknownEntity>(&copy); leader && leader->name == QLatin1String("MULTILEADER")) {
        cloneLeaderBlock(cx, *leader, depth);
    } else if (auto* dim = entity_cast<Dimension>(&copy)) {
        dim->blockName = cloneBlock(cx, dim->blockName, depth);
        if (const DimStyle* s = cx.source.dimStyles.find(dim->dimStyle); s && !dimStyles.has(s->name)) {
            DimStyle c = *s;
            c.id = newId();
            dimStyles.records.push_back(c);
        }
    }
}

// A multileader's block content (named by its block record's handle in the first group 341, when its context's
// 296 is set) comes along, and the copy names the target's block.
void Database::cloneLeaderBlock(CloneContext& cx, UnknownEntity& leader, int depth)
{
    if (leader.records.empty())
        return;
    bool hasBlock = false;
    for (UnknownEntity::Pair& p : leader.records.front()) {
        // Order counts: a 341 before the 296 that sets the flag is passed over.
        if (p.code == 296) {
            hasBlock = p.value.trimmed() == QLatin1String("1");
        } else if (p.code == 341 && hasBlock) {
            bool ok = false;
            const Block* from = cx.source.blocks.byId(p.value.trimmed().toULongLong(&ok, 16));
            if (!ok || !from || from->isLayout())
                return;
            const QString name = from->name;  // copying blocks may move the source's records (one database)
            // If a block of that name was already here, the handle points to it and not to a copy.
            const Block* to = blocks.find(cloneBlock(cx, name, depth));
            if (to)
                p.value = QString::number(to->id, 16).toUpper();
            return;
        }
    }
}

// An image's raster file comes along under an id of this database, found where the source drawing finds it
// (a name relative to the source drawing's folder would not be found beside this one).
void Database::cloneImageFile(CloneContext& cx, UnknownEntity& image)
{
    if (image.records.empty())
        return;
    for (UnknownEntity::Pair& p : image.records.front()) {
        if (p.code != 340)
            continue;
        bool ok = false;
        const auto from = cx.source.imageFiles.find(p.value.trimmed().toULongLong(&ok, 16));
        if (!ok || from == cx.source.imageFiles.end())
            return;
        // Images that share a file share one new id: only the first finds the entry fresh and
        // records the path. Handles are hexadecimal text, so a new id of 300 is written as 12C.
        auto [to, fresh] = cx.ids.try_emplace(from->first, 0);
        if (fresh) {
            to->second = newId();
            const QString found = findFileFor(cx.source, from->second, FindHint::EmbeddedImageFile);
            // A file that cannot be found keeps the name the source gave it.
            imageFiles[to->second] = found.isEmpty() ? from->second : found;
        }
        p.value = QString::number(to->second, 16).toUpper();
        return;
    }
}

}  // namespace drawkit
