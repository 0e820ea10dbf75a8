#pragma once
// View ports over a scene: the DXF, plot-file and OVG-family readers keep the drawing as a scene shared by
// all view ports of one file. CDWGViewPort also keeps the drawing database for DWG output.
#include "platform/framework/ViewPort.h"
#include "platform/plugins/FrameFinder.h"
#include "platform/plugins/Scene.h"

#include <memory>
#include <optional>

class CDiggerContex;
namespace drawkit {
class Database;
class PlotStyleTable;
}

class CSceneViewPort : public CViewPort {
    HL_DECLARE_DYNAMIC(CSceneViewPort)
public:
    // Takes the frame's geometry, form and scale.
    void SetFrame(const plugins::FoundFrame& frame);
    void SetScene(std::shared_ptr<const plugins::Scene> scene) { m_scene = std::move(scene); }
    QRectF FrameRect() const;

    void Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const override;
    QList<CDrawingText> Texts() const override;
    bool HoldsDrawing() const override { return m_scene != nullptr; }

protected:
    void LetGoDrawing(bool keepScreen) override;
    void PaintScene(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options,
                    const drawkit::PlotStyleTable* plotStyles) const;

private:
    std::shared_ptr<const plugins::Scene> m_scene;
    std::optional<QList<CDrawingText>> m_keptTexts;  // the texts once the scene is let go
};

class CDWGViewPort : public CSceneViewPort {
    HL_DECLARE_DYNAMIC(CDWGViewPort)
public:
    // inLayout: the frame is drawn in the layout (paper space) rather than in model space.
    void SetDatabase(std::shared_ptr<const drawkit::Database> db, bool inLayout)
    {
        m_database = std::move(db);
        m_bInLayout = inLayout;
    }
    // Writes the view port's part of the drawing (the model-space entities that reach into its frame; the
    // whole drawing when the frame is drawn in the layout) as a DXF file; a name ending in ".dwg" is written with ".dxf" instead (see OutputFileName). Failures are
    // recorded in the context's report with code 17 and set its status to -5. 0 on success, -1 on failure.
    int OutputDwg(const QString& fullPath, CDiggerContex* context) const;
    static QString OutputFileName(const QString& fullPath);
    // Output draws with the plot style table the reader's settings name (see OutputPlotStyles.h).
    void Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const override;
    // Output paints the scene, with the plot styles found beside the drawing's file; the database is for DWG
    // output only.
    bool HoldsDatabase() const { return m_database != nullptr; }

protected:
    void LetGoDrawing(bool keepScreen) override;

private:
    std::shared_ptr<const drawkit::Database> m_database;
    bool m_bInLayout = false;
};

class CPLTViewPort : public CSceneViewPort {
    HL_DECLARE_DYNAMIC(CPLTViewPort)
public:
    // Plot files and EMF drawings stay as drawn while the user's PLT settings forbid turning them.
    bool CanRotate() const override;
};

class COVGViewPort : public CSceneViewPort {
    HL_DECLARE_DYNAMIC(COVGViewPort)
};
