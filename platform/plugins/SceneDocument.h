#pragma once
// Builds a drawing document from a scene: frames are looked for with the task's form and scale lists
// (the user's defaults when the context has no task), one view port per frame.
#include "platform/framework/DrawingDoc.h"
#include "platform/plugins/FrameFinder.h"
#include "platform/plugins/SceneViewPort.h"

#include <functional>
#include <memory>

class CDiggerContex;

namespace plugins {

// The frame finder of the context's task, or of the user's defaults.
FrameFinder frameFinderFor(const CDiggerContex* context);
// The layers drawing frames are sought on (the DXF reader's settings, ';'-separated); empty for all.
QStringList frameLayersFor(const CDiggerContex* context);

// Labels of view ports: the file's base name, numbered from 1 when the file has several frames.
QString viewPortLabel(const QString& path, int index, int count);

using ViewPortFactory = std::function<CSceneViewPort*()>;
CDrawingDoc* sceneDocument(const QString& path, std::shared_ptr<const Scene> scene, const QList<FoundFrame>& frames,
                           const ViewPortFactory& makeViewPort);

}  // namespace plugins
