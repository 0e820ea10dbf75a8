// The background layer: its mark (the locked flag) and the erase of the blocks that carry it.
#include "tessmor/DWGOperate.h"

#include "tessmor/KitError.h"

using namespace drawkit;

namespace {

// Named blocks only: model space, paper spaces and anonymous blocks ("*...") are never erased here.
bool erasable(const Block& b) { return !b.erased && !b.name.startsWith(QLatin1Char('*')); }

// Whether an entity of the block lies on the layer (exact name, letter case included).
bool holdsLayer(const Database& db, const Block& b, const QString& layer)
{
    bool found = false;
    for (ObjectId id : b.entities)
        if (const Entity* e = db.entity(id); e && !e->erased && e->layer == layer) {
            found = true;
            break;
        }
    return found;
}

}  // namespace

void DWGOperate::setLocked(const QString& layer, bool locked)
{
    tessmor::guarded([&] {
        if (Layer* l = database->layers.find(layer))
            l->setLocked(locked);
    });
}

void DWGOperate::eraseByLayer(const QString& layer)
{
    tessmor::guarded([&] {
        if (!database->layers.has(layer))
            return;
        std::vector<QString> carriers;
        for (const Block& b : database->blocks.records)
            if (erasable(b) && holdsLayer(*database, b, layer))
                carriers.push_back(b.name);
        for (const QString& name : carriers)
            for (ObjectId ref : database->blockReferences(name, false))
                if (Entity* e = database->entity(ref))
                    e->erased = true;
        for (const QString& name : carriers)
            if (Block* b = database->blocks.find(name))
                b->erased = true;
        if (Layer* l = database->layers.find(layer))
            l->erased = true;
    });
}
