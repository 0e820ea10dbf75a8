#pragma once
// Breaking an entity into simpler ones, as drawing programs explode: a block reference gives copies of its
// block's entities placed as the reference places them (attribute definitions included, its attributes
// dropped); a light-weight polyline gives its lines and arcs. The pieces are new entities, not in any block.
#include "platform/drawkit/Database.h"

namespace drawkit {

// Throws Error(InvalidInput) for an entity that cannot be exploded (lines, circles, texts and the like),
// and for a reference whose scale would turn its circles and arcs into ellipses.
std::vector<std::unique_ptr<Entity>> explode(const Database& db, const Entity& entity);

}  // namespace drawkit
