/*
 * Supplies the forms, scales and layers for a frame search, then turns the frames found into a
 * CDrawingDoc. The view ports of a document share one scene and differ in frame and label.
 */
#include "platform/plugins/SceneDocument.h"

#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/UserPreference.h"

#include <QFileInfo>

namespace plugins {

namespace {

// `which` picks the configuration's id in the project. A failed open gives null just as a missing
// project does, so callers need one test before falling back.
template <class Config>
HlSmartPtr<Config> taskConfig(const CDiggerContex* context, CInforDbObjectID (CInforProject::*which)() const)
{
    if (!context || !context->m_pProject)
        return {};
    try {
        return HlSmartPtr<Config>((context->m_pProject->*which)().SafeOpenObject(0));
    } catch (const HlError&) {
        return {};
    }
}

HlSmartPtr<CDwgSettingConfig> dwgSettings(const CDiggerContex* context)
{
    return readerSettings<CDwgSettingConfig>(context, DWGUserPreference::m_cDwgSettingConfig);
}

}  // namespace

FrameFinder frameFinderFor(const CDiggerContex* context)
{
    HlSmartPtr<CPredefineDrawingFormList> forms =
        taskConfig<CPredefineDrawingFormList>(context, &CInforProject::PredefineDrawingFormList);
    HlSmartPtr<CProportionList> scales = taskConfig<CProportionList>(context, &CInforProject::ProportionList);
    // Each list falls back on its own: a task's forms can meet the user's scales. The settings
    // need no null test, since readerSettings ends at the user's object.
    return FrameFinder(forms ? *forms : MainUserPreference::m_cPredefineDrawingFormList,
                       scales ? *scales : MainUserPreference::m_cProportionList,
                       dwgSettings(context)->m_dBindingEdgeWidth);
}

QStringList frameLayersFor(const CDiggerContex* context)
{
    QStringList layers = dwgSettings(context)->m_strFrameLayers.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& layer : layers)
        layer = layer.trimmed();
    // Blank entries become empty only by trimming, after the split has skipped empty ones: "A; ;B"
    // still holds three entries until here.
    layers.removeAll(QString());
    return layers;
}

QString viewPortLabel(const QString& path, int index, int count)
{
    // Only the last suffix goes: "plan.v2.dxf" with index 0 of 3 gives "plan.v2-1".
    const QString base = QFileInfo(path).completeBaseName();
    return count > 1 ? QStringLiteral("%1-%2").arg(base).arg(index + 1) : base;
}

CDrawingDoc* sceneDocument(const QString& path, std::shared_ptr<const Scene> scene, const QList<FoundFrame>& frames,
                           const ViewPortFactory& makeViewPort)
{
    auto* doc = new CDrawingDoc;
    doc->SetFileName(path);
    for (int i = 0; i < frames.size(); ++i) {
        // The factory must not return null. With no frames it isn't called, and the document has
        // no view ports.
        CSceneViewPort* viewPort = makeViewPort();
        viewPort->SetFrame(frames[i]);
        viewPort->SetScene(scene);
        viewPort->m_strLabel = viewPortLabel(path, i, int(frames.size()));
        doc->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    }
    return doc;
}

}  // namespace plugins
