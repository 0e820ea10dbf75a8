#pragma once
// The in-memory drawing database: symbol tables, blocks with their entities, the active viewport and the
// few header values the suite uses. Every object has a unique handle (ObjectId); names in tables compare
// without regard to case, as drawing files expect.
#include "platform/drawkit/Entities.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

namespace drawkit {

struct Layer {
    ObjectId id = 0;
    QString name;
    int colorIndex = 7;                      // negative: layer off
    std::optional<std::uint32_t> trueColor;  // 0xRRGGBB
    QString linetype = QStringLiteral("Continuous");
    int flags = 0;                           // 1 frozen, 4 locked
    int lineWeight = -3;
    ObjectId plotStyleId = 0;  // the file's handle of its plot style name (group 390); 0 "Normal"
    bool plottable = true;
    bool erased = false;
    bool locked() const { return flags & 4; }
    void setLocked(bool on) { flags = on ? (flags | 4) : (flags & ~4); }
};

struct Linetype {
    ObjectId id = 0;
    QString name, description;
    int flags = 0;
    std::vector<double> pattern;  // dash lengths: positive drawn, negative gaps, 0 dots
    bool erased = false;
};

struct TextStyle {
    ObjectId id = 0;
    QString name;
    QString fontFile = QStringLiteral("txt"), bigFontFile;
    QString trueTypeFace;  // empty for shape fonts
    int trueTypeFlags = 0; // bold, italic, character set, pitch and family as the ACAD extended data packs them
    double height = 0, widthFactor = 1, oblique = 0, lastHeight = 2.5;
    int flags = 0, generation = 0;
    bool erased = false;
};

struct AppId {
    ObjectId id = 0;
    QString name;
    bool erased = false;
};

// Dimension styles are kept as their group codes (handles of text styles included).
struct DimStyle {
    ObjectId id = 0;
    QString name;
    std::vector<UnknownEntity::Pair> values;
    bool erased = false;
};

struct Block {
    ObjectId id = 0;  // the block record
    ObjectId beginId = 0, endId = 0;
    QString name;
    Point3 origin;
    int flags = 0;  // 1 anonymous, 2 has attribute definitions
    QString description;
    std::vector<ObjectId> entities;
    bool erased = false;
    // A layout block's plot settings flags (group 70 of its LAYOUT); unset: the writer's defaults.
    std::optional<int> plotSettings;
    // Model space or a paper space: never inserted, its entities are the drawing itself.
    bool isLayout() const
    {
        return name.startsWith(QLatin1String("*Model_Space"), Qt::CaseInsensitive)
               || name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive);
    }
};

struct Viewport {
    ObjectId id = 0;
    QString name = QStringLiteral("*Active");
    Point3 centre;
    double height = 1000, width = 1340;
    Point3 direction{0, 0, 1}, target;
    bool erased = false;
};

template <class Record>
Record makeRecord(ObjectId id, const QString& name)
{
    Record r;
    r.id = id;
    r.name = name;
    return r;
}

// A symbol table: records in creation order, found by name without regard to case, erased ones skipped.
template <class Record>
class SymbolTable {
public:
    ObjectId id = 0;
    std::vector<Record> records;

    Record* find(const QString& name)
    {
        for (Record& r : records)
            if (!r.erased && r.name.compare(name, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }
    const Record* find(const QString& name) const { return const_cast<SymbolTable*>(this)->find(name); }
    bool has(const QString& name) const { return find(name) != nullptr; }
    Record* byId(ObjectId oid)
    {
        for (Record& r : records)
            if (r.id == oid)
                return &r;
        return nullptr;
    }
    const Record* byId(ObjectId oid) const { return const_cast<SymbolTable*>(this)->byId(oid); }
};

// Maps ids of a source database to the ids of their copies in a target.
using IdMapping = std::map<ObjectId, ObjectId>;

class Database {
public:
    enum class Units { English, Metric };

    // A database with the default objects: layer "0", line types ByBlock, ByLayer and Continuous, text
    // style "Standard", application "ACAD", dimension style "Standard", model and paper space, "*Active".
    explicit Database(Units units = Units::Metric);
    // A database with no objects at all, for a reader to fill.
    static std::unique_ptr<Database> bare();
    Database(Database&&) = default;
    // Assigning would free the nodes of the database it replaces with their arena first.
    Database& operator=(Database&&) = delete;

    // Version numbers of drawing formats (25 is AC1018); the database's own and that of its source file.
    int version = 25;
    int originalFileVersion = 25;
    Units units = Units::Metric;
    Point3 insertionBase;
    int pointMode = 0;      // $PDMODE: how points are drawn
    double pointSize = 0;   // $PDSIZE: their size (> 0 drawing units, < 0 per cent of the view, 0 five per cent)
    double linetypeScale = 1;  // $LTSCALE: what every line type's dashes are multiplied by
    QString fileName;  // the file it was read from, if any
    QString readWarning;  // what reading it noticed that the user should hear of (the DWG converter's warning), or empty
    bool truncated = false;  // the file ended before its end marker: what was read is not the whole drawing

    SymbolTable<Layer> layers;
    SymbolTable<Linetype> linetypes;
    SymbolTable<TextStyle> textStyles;
    SymbolTable<AppId> appIds;
    SymbolTable<DimStyle> dimStyles;
    SymbolTable<Block> blocks;
    SymbolTable<Viewport> viewports;
    ObjectId viewTableId = 0, ucsTableId = 0;
    // The drawing's plot style names (its ACAD_PLOTSTYLENAME dictionary) by the file's handle of each.
    std::map<ObjectId, QString> plotStyleNames;
    // The raster files the drawing's images show (its IMAGEDEF objects' file names, as stored), by the file's
    // handle of each.
    std::map<ObjectId, QString> imageFiles;
    // The plot style name an entity prints with in a named table: its own, else its layer's; empty for
    // "Normal".
    QString plotStyleName(const Entity& e, const Layer* layer) const;

    ObjectId newId() { return m_nextId++; }
    // Makes `id` unavailable to newId (readers keep the handles of the file).
    void reserveId(ObjectId id) { m_nextId = std::max(m_nextId, id + 1); }
    ObjectId handleSeed() const { return m_nextId; }

    Block& modelSpace();
    const Block& modelSpace() const;
    Block* paperSpace();
    Viewport* activeViewport();
    Layer& addLayer(const QString& name);
    TextStyle& addTextStyle(const QString& name);
    Block& addBlock(const QString& name);

    // Takes the entity into the block (model space by default); gives it a new id unless it has one.
    Entity& append(std::unique_ptr<Entity> entity, ObjectId blockId = 0);
    Entity* entity(ObjectId id);
    const Entity* entity(ObjectId id) const;
    template <class Fn>
    void forEachEntity(const Block& block, Fn fn) const
    {
        auto at = m_entities.end();
        for (ObjectId id : block.entities) {
            at = nodeAfter(at, id);
            if (at != m_entities.end() && !at->second->erased)
                fn(*at->second);
        }
    }
    size_t liveEntityCount(const Block& block) const;
    // The block references of a block; with directOnly false also those of every block that holds one.
    std::vector<ObjectId> blockReferences(const QString& blockName, bool directOnly) const;

    // Extents of model space (an empty box for an empty drawing) and of one block's contents.
    Box3 extents() const;
    // A placed block's extents bound its contents' box as `at` places it (exact unless rotated).
    Box3 blockExtents(const QString& name, const Placement& at, int depth) const;

    // The entities a walk of the block meets: its own and, for every block reference or dimension, those of
    // the block it shows, as often as it is shown (a block met again inside itself, or nested deeper than
    // 32, adds nothing). Each block is counted once; the sum stops at the largest int64.
    std::int64_t expandedEntityCount(const Block& block) const;
    // The same without the block's own entities: what its references and dimensions add.
    std::int64_t nestedEntityCount(const Block& block) const;

    // Copies the model space of `source` into a new block `name` of this database, with the layers, line
    // types, text styles, dimension styles and blocks its entities name (records already here win).
    Block& insertAsBlock(const QString& name, const Database& source, IdMapping& map);
    // Copies the line type `name` of `source` unless this database has one of that name.
    void cloneLinetype(const Database& source, const QString& name, IdMapping& map);

private:
    struct Bare {};
    explicit Database(Bare) {}
    struct CloneContext;
    void cloneBlockContents(CloneContext& cx, std::vector<ObjectId> entities, ObjectId toId, int depth);
    QString cloneBlock(CloneContext& cx, const QString& name, int depth);
    void cloneRecordsOf(CloneContext& cx, Entity& copy, int depth);
    void cloneLayer(CloneContext& cx, const QString& name);
    void cloneImageFile(CloneContext& cx, UnknownEntity& image);
    void cloneLeaderBlock(CloneContext& cx, UnknownEntity& leader, int depth);
    void cloneTextStyle(CloneContext& cx, const QString& name);
    Box3 localExtents(const Block& block, int depth) const;
    std::int64_t expandedCount(const Block& top, bool withTopsOwn) const;

    using EntityMap = std::pmr::map<ObjectId, std::unique_ptr<Entity>>;
    // The node of `id`: a block's entities mostly follow each other in the map, so the node after the
    // previous one is tried before a search.
    EntityMap::const_iterator nodeAfter(EntityMap::const_iterator previous, ObjectId id) const
    {
        if (previous != m_entities.end() && ++previous != m_entities.end() && previous->first == id)
            return previous;
        return m_entities.find(id);
    }

    // Entities are never taken out, so their map nodes come from one growing arena, not one allocation each.
    // The arena lives on the heap so a moved database's nodes keep it.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_entityNodes =
        std::make_unique<std::pmr::monotonic_buffer_resource>();
    EntityMap m_entities{m_entityNodes.get()};
    ObjectId m_nextId = 1;
};

// Version numbers and the file version names of drawing files ("AC1018" is 25). 0 or "" when unknown.
int versionFromName(const QString& acadVer);
QString versionName(int version);

}  // namespace drawkit
