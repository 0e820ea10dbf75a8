#pragma once
// Turns a drawing database's model space into a scene: block references, dimensions and nested blocks are
// expanded (to a depth of 32; past the kit's entity budget the scene is refused with drawkit::Error),
// circles, arcs and ellipses stay curves and bulges become short chords, colours and line weights are
// resolved through layers and blocks. Hidden
// entities and entities on layers that are off or frozen are left out; invisible attributes are kept as
// texts (information extraction reads them) but not painted.
#include "platform/drawkit/Database.h"
#include "platform/plugins/Scene.h"

namespace plugins {

Scene sceneFromDatabase(const drawkit::Database& db);
// The active layout: its paper space, with `model` (the model-space scene) shown through each of its view
// ports (placed by view centre, target and view height, cut to the view port). Empty without a layout.
Scene paperSpaceScene(const drawkit::Database& db, const Scene& model);

}  // namespace plugins
