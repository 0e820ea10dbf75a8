// Inserting the drawing of one handle into another as a block with one insert in model space.
#include "tessmor/DWGOperate.h"

#include "platform/drawkit/Errors.h"

#include <QUuid>

using namespace drawkit;

namespace {

// A fresh block name: the text form of a new UUID.
QString freshBlockName() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A source or size that would make the scale divide by zero inserts nothing.
bool measurable(double width, double height, const TessmorSize& size)
{
    return width > 0 && height > 0 && size.cx != 0 && size.cy != 0;
}

// One attribute for each variable attribute definition of the block, placed as the reference places the
// definition; the tag stands as the text.
void addAttributes(const Database& db, const Block& block, BlockReference& ref)
{
    db.forEachEntity(block, [&](const Entity& e) {
        const auto* def = entity_cast<AttributeDefinition>(&e);
        if (!def || def->isConstant())
            return;
        Attribute a;
        static_cast<Entity&>(a) = static_cast<const Entity&>(*def);
        a.id = a.owner = 0;
        a.data = def->data;
        a.data.text = def->tag;
        a.tag = def->tag;
        a.flags = def->flags & 1;  // invisible
        a.fieldLength = def->fieldLength;
        auto place = [&](Point3 p) {
            return Point3{(p.x - block.origin.x) * ref.sx + ref.position.x, (p.y - block.origin.y) * ref.sy + ref.position.y,
                          p.z};
        };
        a.data.position = place(def->data.position);
        a.data.alignment = place(def->data.alignment);
        ref.attributes.push_back(a);
    });
}

// The part every insert shares: the source drawing as a new block with its base point, one reference of
// it in model space.
struct Insertion {
    DWGOperate& target;
    DWGOperate& source;
    QString name;
    Point3 at;

    BlockReference& insert(Point3 base, double sx, double sy, double sz, bool attributes)
    {
        IdMapping ids;
        Database& db = *target.database;
        const ObjectId blockId = db.insertAsBlock(name, *source.database, ids).id;
        db.blocks.byId(blockId)->origin = base;
        auto ref = std::make_unique<BlockReference>();
        ref->blockName = name;
        ref->position = {at.x * target.scale, at.y * target.scale, 0};
        ref->sx = sx, ref->sy = sy, ref->sz = sz;
        if (attributes)
            addAttributes(db, *db.blocks.byId(blockId), *ref);
        return static_cast<BlockReference&>(db.append(std::move(ref)));
    }
};

void onBackgroundLayer(Database& db, BlockReference& ref, const QString& layer)
{
    if (!db.layers.has(layer))
        throw Error(ErrorCode::NotInDatabase, layer);
    ref.layer = db.layers.find(layer)->name;
}

}  // namespace

bool DWGOperate::insertDrawing(DWGOperate& source, const QString& blockName, Point3 at, const TessmorSize& size)
{
    if (!source.database)
        return false;
    const Viewport* view = source.database->activeViewport();
    if (!view || !measurable(view->width, view->height, size))
        return false;
    source.database->insertionBase = {};
    const Point3 base{view->centre.x - view->width / 2, view->centre.y - view->height / 2, 0};
    BlockReference& ref = Insertion{*this, source, blockName, at}.insert(
        base, size.cx / view->width, size.cy / view->height, 1, true);
    onBackgroundLayer(*database, ref, kBackgroundLayer);
    return true;
}

bool DWGOperate::insertDrawing2(DWGOperate& source, Point3 at)
{
    if (!source.database)
        return false;
    source.database->insertionBase = {};
    database->insertionBase = {};
    BlockReference& ref = Insertion{*this, source, freshBlockName(), at}.insert({}, 1, 1, 1, false);
    onBackgroundLayer(*database, ref, kBackgroundLayer);
    return true;
}

bool DWGOperate::insertDrawing3(DWGOperate& source, Point3 at, const TessmorSize& size)
{
    if (!source.database)
        return false;
    const Box3 box = source.GetViewExtents();
    const double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
    if (!box.valid || !measurable(w, h, size))
        return false;
    const QString name = freshBlockName();
    source.database->insertionBase = {};
    copyLayerZeroAndFonts(*source.database);
    const double s = double(size.cy) / h >= double(size.cx) / w ? double(size.cy) / h : double(size.cx) / w;
    Insertion{*this, source, name, at}.insert(box.min, s, s, s, true);
    return true;
}

// The source's layer 0 (colour, plotting, line weight, line type) and standard text style fonts.
void DWGOperate::copyLayerZeroAndFonts(const Database& from)
{
    Layer* zero = database->layers.find(QStringLiteral("0"));
    const Layer* sourceZero = from.layers.find(QStringLiteral("0"));
    if (!zero || !sourceZero)
        throw Error(ErrorCode::NotInDatabase, QStringLiteral("0"));
    zero->colorIndex = sourceZero->colorIndex;
    zero->trueColor = sourceZero->trueColor;
    zero->plottable = sourceZero->plottable;
    zero->lineWeight = sourceZero->lineWeight;
    IdMapping ids;
    database->cloneLinetype(from, sourceZero->linetype, ids);
    if (const Linetype* lt = database->linetypes.find(sourceZero->linetype))
        database->layers.find(QStringLiteral("0"))->linetype = lt->name;
    TextStyle* standard = database->textStyles.find(QStringLiteral("Standard"));
    const TextStyle* sourceStandard = from.textStyles.find(QStringLiteral("Standard"));
    if (standard && sourceStandard) {
        standard->fontFile = sourceStandard->fontFile;
        standard->bigFontFile = sourceStandard->bigFontFile;
    }
}
