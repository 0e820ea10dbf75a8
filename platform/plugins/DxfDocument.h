#pragma once
// A drawing database as a drawing document: frames are sought in model space, and when it has none in the
// active layout, where model space shows through the layout's view ports. An inch drawing is looked at in
// millimetres. What building the drawing noticed that the user should hear of (a hatch pattern too dense,
// filled solid) goes to `warnings`, each once; without it, to the log.
#include "platform/drawkit/Database.h"
#include "platform/framework/DrawingDoc.h"

#include <QStringList>
#include <memory>

class CDiggerContex;

namespace plugins {

CDrawingDoc* dxfDocument(const QString& path, std::shared_ptr<const drawkit::Database> db,
                         const CDiggerContex* context, QStringList* warnings = nullptr);

}  // namespace plugins
