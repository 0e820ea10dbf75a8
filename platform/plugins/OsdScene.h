#pragma once
// The OVG family's `.osd` files through the OSD reader: lines, arcs and texts of the document become a
// scene in the file's units (millimetres).
#include "platform/plugins/Scene.h"

#include <QString>

namespace plugins {

// Throws AcceptError when the OSD reader refuses the file.
Scene readOsdScene(const QString& path);

}  // namespace plugins
