// Highlighting one tagged annotation (extended data "OVDIMID") in another colour, and taking it away.
#include "tessmor/DWGOperate.h"

#include "platform/drawkit/Explode.h"
#include "tessmor/KitError.h"

#include <cstdint>

using namespace drawkit;

namespace {

const QString kTagApp = QStringLiteral("OVDIMID");
constexpr int kInt16Code = 1070;

bool isProxy(const Entity& e) { return e.dxfName().compare(QLatin1String("ACAD_PROXY_ENTITY"), Qt::CaseInsensitive) == 0; }
bool isSingleLineText(const Entity& e) { return e.dxfName().compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0; }
bool isDimension(const Entity& e) { return e.kind() == EntityKind::Dimension; }
// An entity hidden while its pieces stand in for it is skipped by the search until it is made
// visible again.
bool searchable(const Entity& e) { return e.visible && !e.erased && !isProxy(e); }

// The annotation's number: the tag's second item, a 16-bit integer read with its sign.
std::optional<int> tagNumber(const Entity& e)
{
    const XData* tag = e.xdata(kTagApp);
    // An entity without a full tag gives nullopt, which equals no number in findTagged. A second
    // item of another type throws instead and so ends the whole search.
    if (!tag || tag->items.size() < 2)
        return std::nullopt;
    if (tag->items[1].code != kInt16Code)
        throw Error(ErrorCode::InvalidInput, QStringLiteral("%1 item of code %2").arg(kTagApp).arg(tag->items[1].code));
    // A stored 65535 reads as -1, which can't match because setDimColorIndex accepts numbers from
    // 1 up.
    return int(static_cast<std::int16_t>(tag->items[1].value.toInt()));
}

QString freeName(const Database& db, const char* format)
{
    for (int n = 1;; ++n)
        if (const QString name = QString::asprintf(format, n); !db.blocks.has(name))
            return name;
}

}  // namespace

// Keeps at most one annotation highlighted. Setting a new one first undoes the old one, then picks
// the method by the entity's kind: a dimension through its graphics block, single-line text
// directly, and others through exploded pieces.
int DWGOperate::setDimColorIndex(int number, unsigned short colourIndex, bool set)
{
    // Index 0 means the block's colour and 256 the layer's, so both ends of the range are valid.
    if (number < 1 || colourIndex > 256)
        return 0;
    if (set && number == highlightNumber)
        return 1;
    // Only the number now highlighted can be taken away; with no highlight the stored number is 0
    // and matches no request.
    if (!set && number != highlightNumber)
        return 0;
    // This must come before findTagged, since it makes a hidden entity visible and so findable
    // again. The test is on the entity because a failed explosion leaves it recorded while
    // highlightNumber is still 0.
    if (!set || highlightedEntity)
        takeHighlightAway();
    if (!set)
        return 1;
    Entity* found = findTagged(number);
    if (!found)
        return 0;
    // Recorded before the branches: both undo methods look at this entity's kind to choose between
    // restoring colours and erasing pieces.
    highlightedEntity = found->id;
    if (auto* dim = entity_cast<Dimension>(found))
        return highlightDimension(*dim, number, colourIndex);
    if (isSingleLineText(*found)) {
        recolour(*found, colourIndex);
        highlightNumber = number, highlightColour = colourIndex;
        return 1;
    }
    return highlightByPieces(*found, number, colourIndex);
}

Entity* DWGOperate::findTagged(int number)
{
    for (const Block& b : database->blocks.records) {
        if (b.erased)
            continue;
        for (ObjectId id : b.entities) {
            Entity* e = database->entity(id);
            if (e && searchable(*e) && tagNumber(*e) == number)
                return e;
        }
    }
    return nullptr;
}

void DWGOperate::recolour(Entity& e, unsigned short colourIndex)
{
    // The two lists run in parallel, so each id needs its colour at the same index. Entities a and
    // b with colours 256 and 3 give {a, b} and {256, 3}, and the undo loops pair them by i.
    recolouredIds.push_back(e.id);
    previousColours.push_back(static_cast<unsigned short>(e.colorIndex));
    e.colorIndex = colourIndex;
}

int DWGOperate::highlightDimension(const Dimension& dim, int number, unsigned short colourIndex)
{
    const Block* graphics = database->blocks.find(dim.blockName);
    // Nothing is recoloured yet, so forgetting the entity is enough to leave no highlight behind.
    if (!graphics) {
        highlightedEntity = 0;
        return 0;
    }
    // The colour goes to the visible entities of the dimension's graphics block; the dimension's
    // own colour stays as it was.
    for (ObjectId id : graphics->entities)
        if (Entity* e = database->entity(id); e && searchable(*e))
            recolour(*e, colourIndex);
    if (recolouredIds.empty()) {
        clearHighlight();
        return 0;
    }
    highlightNumber = number, highlightColour = colourIndex;
    return 1;
}

// Any other tagged entity is shown by coloured pieces in a block of their own while it is hidden.
int DWGOperate::highlightByPieces(Entity& entity, int number, unsigned short colourIndex)
{
    // The block and its one reference are made at the first need. While the name is kept, later
    // highlights only add pieces, because takeHighlightAway erases the pieces but not the block.
    // The name is dropped when the drawing is replaced.
    if (dimExplodeBlockName.isEmpty()) {
        dimExplodeBlockName = freeName(*database, "NotNormalEntity_Explode_Block_%d");
        database->addBlock(dimExplodeBlockName);
        auto ref = std::make_unique<BlockReference>();
        ref->blockName = dimExplodeBlockName;
        database->append(std::move(ref));
    }
    const Block* target = database->blocks.find(dimExplodeBlockName);
    // Without the block the pieces go straight into model space.
    const ObjectId targetId = target ? target->id : database->modelSpace().id;
    std::vector<std::unique_ptr<Entity>> pieces;
    try {
        pieces = explode(*database, entity);
    } catch (const Error&) {
        return 0;  // not explodable: nothing to show it with
    }
    const Layer* layer = database->layers.find(entity.layer);
    for (auto& piece : pieces) {
        // On the source entity's layer the pieces are hidden with it when that layer is off or
        // frozen.
        if (layer)
            piece->layer = layer->name;
        piece->colorIndex = colourIndex;
        // The piece is moved into the database here, so its layer and colour are set before, and
        // its id is read from what append returns.
        recolouredIds.push_back(database->append(std::move(piece), targetId).id);
        previousColours.push_back(0);  // a piece has no colour to go back to
    }
    highlightNumber = number, highlightColour = colourIndex;
    // Hidden only after its pieces are in place, so an entity that can't be exploded stays
    // visible.
    entity.visible = false;
    return 1;
}

void DWGOperate::takeHighlightAway()
{
    Entity* e = highlightedEntity ? database->entity(highlightedEntity) : nullptr;
    // Whatever is neither a dimension nor single-line text was shown by pieces, so its undo erases
    // them instead of giving colours back.
    const bool pieces = e && !isDimension(*e) && !isSingleLineText(*e);
    if (pieces)
        e->visible = true;
    highlightedEntity = 0;
    for (size_t i = 0; i < recolouredIds.size(); ++i) {
        Entity* r = database->entity(recolouredIds[i]);
        if (r && pieces)
            r->erased = true;
        else if (r)
            r->colorIndex = previousColours[i];
    }
    clearHighlight();
}

// Forgets the highlight without touching any entity. Colours and visibility must be restored
// before this call, as the lists are the only record of them; takeDrawing calls it alone because
// the old ids belong to a replaced drawing.
void DWGOperate::clearHighlight()
{
    highlightNumber = 0;
    highlightColour = 0;
    highlightedEntity = 0;
    recolouredIds.clear();
    previousColours.clear();
}

// Does its work in mode 1 only. It undoes the highlight as takeHighlightAway does, but also erases
// the pieces' block with its references, so that a saved file holds neither.
void DWGOperate::RestoreOrUnRestoreDimEntity(int mode)
{
    if (mode != 1 || !highlightNumber || !highlightedEntity)
        return;
    const bool done = tessmor::guarded(
        [&] {
            Entity* e = database->entity(highlightedEntity);
            // A missing entity is reported as an error here, while takeHighlightAway carries on
            // without it.
            if (!e)
                throw Error(ErrorCode::NotInDatabase, QString::number(highlightedEntity));
            if (isDimension(*e) || isSingleLineText(*e)) {
                for (size_t i = 0; i < recolouredIds.size(); ++i)
                    if (Entity* r = database->entity(recolouredIds[i]))
                        r->colorIndex = previousColours[i];
                return;
            }
            e->visible = true;
            for (ObjectId id : recolouredIds)
                if (Entity* piece = database->entity(id))
                    piece->erased = true;
            if (Block* block = database->blocks.find(dimExplodeBlockName)) {
                // The references are looked up by the block's name and erased before the block
                // itself.
                for (ObjectId ref : database->blockReferences(block->name, true))
                    database->entity(ref)->erased = true;
                block->erased = true;
            }
        },
        QStringLiteral("RestoreOrUnRestoreDimEntity(1) OdError异常："));
    // After a failure the lists are kept, so a later call can still find what to restore.
    if (done)
        clearHighlight();
}
