// Exploding one block reference of model space into model space.
#include "tessmor/DWGOperate.h"

#include "platform/drawkit/Explode.h"

using namespace drawkit;

void DWGOperate::explodeFirstReference(bool skipBackground)
{
    Block& model = database->modelSpace();
    BlockReference* chosen = nullptr;
    for (ObjectId id : model.entities) {
        auto* ref = entity_cast<BlockReference>(database->entity(id));
        if (ref && !ref->erased && !(skipBackground && ref->layer == kBackgroundLayer)) {
            chosen = ref;
            break;
        }
    }
    if (!chosen)
        return;
    const ObjectId modelId = model.id;
    for (auto& piece : explode(*database, *chosen))
        database->append(std::move(piece), modelId);
    chosen->erased = true;
    // A definition that other references still use stays, so none of them is left without its block.
    Block* block = database->blocks.find(chosen->blockName);
    if (block && database->blockReferences(block->name, true).empty())
        block->erased = true;
}
