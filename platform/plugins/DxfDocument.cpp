#include "platform/plugins/DxfDocument.h"

#include "platform/plugins/DxfScene.h"
#include "platform/plugins/SceneDocument.h"

namespace plugins {

CDrawingDoc* dxfDocument(const QString& path, std::shared_ptr<const drawkit::Database> db,
                         const CDiggerContex* context, QStringList* warnings)
{
    // Frames and scales are sought in millimetres: an inch drawing is looked at as its millimetre size.
    const double toMm = db->units == drawkit::Database::Units::English ? kInchMm : 1.0;
    auto inMm = [toMm](const Scene& s) {
        return std::make_shared<const Scene>(toMm == 1.0 ? s : s.scaled(toMm));
    };
    const Scene drawing = sceneFromDatabase(*db);
    if (warnings)
        *warnings += drawing.warnings();
    else
        for (const QString& warning : drawing.warnings())
            qWarning("%s: %s", qPrintable(path), qPrintable(warning));
    FrameFinder finder = frameFinderFor(context);
    finder.SetFrameLayers(frameLayersFor(context));
    std::shared_ptr<const Scene> scene = inMm(drawing);
    QList<FoundFrame> frames = finder.find(*scene);
    bool inLayout = false;
    if (frames.isEmpty()) {
        // No frame in model space: the layout may hold it, with the drawing shown through view ports.
        std::shared_ptr<const Scene> layout = inMm(paperSpaceScene(*db, drawing));
        if (QList<FoundFrame> paperFrames = finder.find(*layout); !paperFrames.isEmpty()) {
            scene = layout;
            frames = std::move(paperFrames);
            inLayout = true;
        }
    }
    return sceneDocument(path, scene, frames, [db, inLayout] {
        auto* viewPort = new CDWGViewPort;
        viewPort->SetDatabase(db, inLayout);
        return viewPort;
    });
}

}  // namespace plugins
