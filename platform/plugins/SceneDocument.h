#pragma once
// Builds a drawing document from a scene: frames are looked for with the task's form and scale lists
// (the user's defaults when the context has no task), one view port per frame.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/plugins/FrameFinder.h"
#include "platform/plugins/SceneViewPort.h"

#include <functional>
#include <memory>
#include <type_traits>

class CDiggerContex;

namespace plugins {

// A reader's settings: the task's own (among its custom configurations), else the user's. The class is named
// by the caller: deduced from the user's default it would be that object's kept type, which the task's own
// configuration is not.
template <class Config>
HlSmartPtr<Config> readerSettings(CInforProject* project, std::type_identity_t<Config>& userDefault)
{
    HlSmartPtr<Config> settings;
    if (project) {
        try {
            settings = project->FindCustomConfig(Config::GetThisClass()->ClassName());
        } catch (const HlError&) {  // a configuration of another class under that name
        }
    }
    return settings ? settings : HlSmartPtr<Config>(&userDefault);
}

template <class Config>
HlSmartPtr<Config> readerSettings(const CDiggerContex* context, std::type_identity_t<Config>& userDefault)
{
    return readerSettings<Config>(context ? context->m_pProject : nullptr, userDefault);
}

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
