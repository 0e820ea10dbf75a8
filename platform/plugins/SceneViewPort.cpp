/*
 * Ties one frame of a drawing to the scene it lies in, and limits painting, text listing and DWG
 * output to that frame through FrameRect. SetFrame and SetScene prepare a view port; without a
 * scene, painting does nothing. LetGoDrawing frees the drawing but first saves the frame's texts,
 * so Texts still answers afterwards.
 */
#include "platform/plugins/SceneViewPort.h"

#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/OutputPlotStyles.h"
#include "platform/plugins/ScenePainter.h"

HL_IMPLEMENT_DYNAMIC(CSceneViewPort, CViewPort)
HL_IMPLEMENT_DYNAMIC(CDWGViewPort, CSceneViewPort)
HL_IMPLEMENT_DYNAMIC(CPLTViewPort, CSceneViewPort)
HL_IMPLEMENT_DYNAMIC(COVGViewPort, CSceneViewPort)

bool CPLTViewPort::CanRotate() const { return !PLTUserPreference::m_cPltSettingConfig.m_bNoRotate; }

namespace {

constexpr int kCodeExportFailed = 17;

// With y upwards the larger y is the upper edge, which QRectF calls bottom(), so the two are
// passed swapped.
QMRect toQMRect(const QRectF& r) { return {r.left(), r.bottom(), r.right(), r.top()}; }

}  // namespace

void CSceneViewPort::SetFrame(const plugins::FoundFrame& frame)
{
    m_frame = toQMRect(frame.outer);
    m_innerFrame = toQMRect(frame.inner);
    m_strFormName = frame.formName;
    m_dPaperUnits = frame.paperUnits;
    m_dDrawingUnits = frame.drawingUnits;
    m_paperSize = {frame.paperSize.width(), frame.paperSize.height()};
    m_nFrameRotation = frame.turn.quarters * 90;
    m_nFrameMirrored = frame.turn.mirrored ? 1 : 0;
}

QRectF CSceneViewPort::FrameRect() const
{
    // Ordering the y values gives a rectangle of positive height whichever way the frame is
    // stored: 297 and 0 become 0 to 297. The comparisons in the painter and in OutputDwg rely on
    // top() being the smaller.
    return QRectF(QPointF(m_frame.left, std::min(m_frame.top, m_frame.bottom)),
                  QPointF(m_frame.right, std::max(m_frame.top, m_frame.bottom)));
}

void CSceneViewPort::Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const
{
    PaintScene(painter, toDevice, options, nullptr);
}

void CSceneViewPort::PaintScene(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options,
                                const drawkit::PlotStyleTable* plotStyles) const
{
    // A frame without width or height is no valid region, and the painter then skips its filter
    // and draws the whole scene.
    if (m_scene)
        plugins::ScenePainter(painter, toDevice, options, plotStyles).paint(*m_scene, FrameRect());
}

void CDWGViewPort::Paint(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options) const
{
    // Once the database is let go, the path to read again stands in for its file name. The local
    // variable holds the table while PaintScene uses the bare pointer.
    const auto plotStyles =
        plugins::outputPlotStyles(options.context, m_database ? m_database->fileName : ReadAgainPath());
    PaintScene(painter, toDevice, options, plotStyles.get());
}

void CSceneViewPort::LetGoDrawing(bool keepScreen)
{
    // Must run before the scene is reset. On a repeated call Texts returns the list already kept,
    // so dropping the scene later loses nothing.
    m_keptTexts = Texts();
    if (!keepScreen)
        m_scene.reset();
}

void CDWGViewPort::LetGoDrawing(bool keepScreen)
{
    // Goes even when the screen is kept: painting needs only the scene, but OutputDwg fails from
    // here on.
    m_database.reset();
    CSceneViewPort::LetGoDrawing(keepScreen);
}

QList<CDrawingText> CSceneViewPort::Texts() const
{
    // The kept list wins over a scene still held, so a frame set later doesn't change it.
    if (m_keptTexts)
        return *m_keptTexts;
    QList<CDrawingText> out;
    if (!m_scene)
        return out;
    const QRectF frame = FrameRect();
    // A text belongs to the frame by its position alone, however far it reaches; invisible ones
    // are listed too.
    for (const plugins::SceneText& text : m_scene->texts())
        if (frame.contains(text.position))
            out.append({text.text, text.position});
    return out;
}

QString CDWGViewPort::OutputFileName(const QString& fullPath)
{
    if (fullPath.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
        return fullPath.left(fullPath.size() - 4) + QStringLiteral(".dxf");
    return fullPath;
}

int CDWGViewPort::OutputDwg(const QString& fullPath, CDiggerContex* context) const
{
    // Without a context a failure shows only in the return value; without a report the status is
    // still set.
    auto fail = [&](const QString& detail) {
        if (context) {
            if (context->m_pReport)
                context->m_pReport->addRecord(
                    kCodeExportFailed,
                    CSharedGlobals::ErrorWarningText(kCodeExportFailed, QStringLiteral("输出文件失败")) + QStringLiteral(": ")
                        + detail,
                    QStringLiteral("CDWGViewPort::OutputDwg"), fullPath);
            context->m_nStatus = kContextFailed;
        }
        return -1;
    };
    if (!m_database)
        return fail(QStringLiteral("no drawing"));
    try {
        // A copy of the drawing without the model-space entities that stay outside the frame.
        const int version = drawkit::dxf::canWrite(m_database->version) ? m_database->version : 25;
        // The database is shared and const, so entities are erased in a copy, made by writing it
        // out and reading it back.
        std::unique_ptr<drawkit::Database> copy = drawkit::dxf::read(drawkit::dxf::write(*m_database, version));
        const QRectF frame = FrameRect();
        drawkit::Block& model = copy->modelSpace();
        // For a frame in the layout the list is empty, so nothing is erased from model space.
        for (drawkit::ObjectId id : m_bInLayout ? std::vector<drawkit::ObjectId>() : model.entities) {
            drawkit::Entity* e = copy->entity(id);
            if (!e)
                continue;
            drawkit::Box3 box;
            e->addExtents(*copy, drawkit::Placement{}, box, 0);
            // Only a valid box wholly outside counts. With a right edge at 420, an entity from 420
            // to 500 stays and one from 421 goes; one without extents stays.
            if (box.valid && (box.max.x < frame.left() || box.min.x > frame.right() || box.max.y < frame.top()
                              || box.min.y > frame.bottom()))
                e->erased = true;
        }
        drawkit::dxf::writeFile(*copy, OutputFileName(fullPath), version);
    } catch (const drawkit::Error& e) {
        return fail(e.description());
    }
    return 0;
}
