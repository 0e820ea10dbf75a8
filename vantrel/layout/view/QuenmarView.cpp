/*
 * Shows a task's sheets in a scrolling, zoomable area and turns mouse, keys and menu commands into
 * calls on the document's drawings and layout. Sheets and drawings are painted into a kept
 * picture, and grips, highlight and selection band are laid over it at each paint. Invalidate
 * therefore has to follow whatever changes the picture, while a plain viewport update is enough
 * for the overlays. Changes of the model come back through the observer methods, which recompute
 * the scroll extent before they redraw. Positions are in logical units, that is viewport pixels
 * plus the scroll position.
 */
#include "vantrel/layout/view/QuenmarView.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/LayoutConfigs.h"
#include "vantrel/layout/LayoutScreen.h"
#include "vantrel/layout/SheetArrangement.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/layout/view/QuenmarViewHost.h"
#include "vantrel/panes/RemoveFileDlgs.h"
#include "vantrel/settings/OutputTypePages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <cmath>

namespace {

// Zooms closer together than this count as equal, so choosing the current entry again causes no
// rescaling.
constexpr double kZoomTolerance = 1e-10;
const QColor kBackground(160, 160, 160);
constexpr int kAutomationDrawing = int(0x80000000);  // Draw's option for tasks made through automation

// Cuts toward zero, so 3.7 becomes 3 and -3.7 becomes -3.
int Trunc(double value) { return int(value); }

// Device rectangle from left, top, right and bottom (right and bottom outside).
QRect Edges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// The context menus' command ids in order; 0 is a separator.
// The split output (32966) stands beside the arrangement, so it can be reached at all.
const int kSelectionMenu[] = {1002, 349, 0, 33112, 33121, 0, 418, 33136, 0, 1326, 33135, 33122, 0, 33079, 32966, 0, 33081};
// Leaves out the commands that need selected drawings. Every id other than 0 in both lists must
// have an action from CreateCommands, because ContextMenu adds what it looks up without testing
// it.
const int kEmptyMenu[] = {1002, 0, 33121, 0, 418, 0, 33122, 0, 33079, 32966, 0, 33081};

}  // namespace

// The document must outlive the view, which keeps references into it and uses them again in the
// destructor. The zoom has to be set before CalcAndSetScrollSize, which scales the extent by it.
CQuenmarView::CQuenmarView(CVantrelDoc& document, CQuenmarViewHost* host, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document), m_model(*document.GetLayoutModel()),
      m_drawings(*document.GetQuenmarView()), m_host(host)
{
    setObjectName(QString::number(IDD));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is down and the highlight could not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // Qt then skips erasing the viewport before a paint, so paintEvent must cover all of it, with
    // the picture or with the plain ground.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    CreateCommands();
    m_model.SetObserver(this);
    m_drawings.SetSelectionEcho(host ? host->SelectionEcho() : nullptr);
    m_drawings.SetRemoveConfirmation([this] { return CRemoveFileDlg(this).exec() == QDialog::Accepted; });
    m_document.SetUpdateAllViews([this] { Invalidate(); });
    const layout::TaskConfigs configs(m_document.Project());
    m_dZoom = layout::InitialZoom(*configs.print, *configs.papers);
    CalcAndSetScrollSize();
}

CQuenmarView::~CQuenmarView()
{
    // The callbacks capture this view and the model holds it as observer. All of them are
    // withdrawn here, since document and model could otherwise still call into a destroyed view.
    m_document.SetUpdateAllViews({});
    m_drawings.SetRemoveConfirmation({});
    m_drawings.SetSelectionEcho(nullptr);
    m_model.SetObserver(nullptr);
}

void CQuenmarView::CreateCommands()
{
    // An entry with an empty handler makes a disabled action, which stays so until SetCommand is
    // given a handler for its id.
    const struct {
        int id;
        const char* text;
        std::function<void()> handler;
    } commands[] = {
        {ID_ADD_DRAWING, "添加图纸(&A)", {}},
        {ID_REMOVE, "移除图纸(&R)", [this] { m_drawings.OnRemoveSelectedDrawing(); }},
        {ID_OPEN_WITH_CAD, "用HarCAD打开(&E)", {}},
        {ID_BROWSE, "浏览(&L)", {}},
        {ID_SELECT_ALL, "全选(&S)", [this] { m_drawings.OnSelectAll(); }},
        {ID_UNSELECT_ALL, "取消选择(&C)", [this] { m_drawings.OnUnselectAll(); }},
        {ID_DISABLE_PRINT, "不打印", {}},
        {ID_COPY_NUM, "设置打印份数(&M)", {}},
        {ID_FORM_BACK, "恢复为原始值(&B)", {}},
        {ID_REARRANGE, "重排(&O)", [this] { m_drawings.ReArrange(nullptr); }},
        {ID_PRINT_SETTINGS, "排版打印/PDF 输出设置", [this] {
             if (m_host)
                 m_host->OnSetPrintPdfOutput();
         }},
        {ID_DISASSEM_DRAWING, "拆图", [this] { OnDisassemDrawing(); }},
    };
    for (const auto& command : commands) {
        auto* action = new QAction(QString::fromUtf8(command.text), this);
        action->setObjectName(QString::number(command.id));
        m_commands.insert(command.id, action);
        SetCommand(command.id, command.handler);
    }
    UpdateCommandStates();
}

void CQuenmarView::UpdateCommandStates()
{
    // The test covers a run in any task, not just this one, so the state has to be refreshed when
    // a run starts or ends.
    m_commands.value(ID_DISASSEM_DRAWING)->setEnabled(!CExportStepQueue::IsAnyRunActive());
}

void CQuenmarView::SetCommand(int id, std::function<void()> handler)
{
    QAction* action = m_commands.value(id);
    if (!action)
        return;
    // Drops the earlier handler first; otherwise one click would run the old and the new one. An
    // empty handler then leaves the action disabled, and an unknown id has already been ignored.
    action->disconnect(this);
    action->setEnabled(bool(handler));
    if (handler)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

QMenu* CQuenmarView::ContextMenu(bool withSelection)
{
    auto* menu = new QMenu(this);
    // A new menu is built for each request and frees itself on closing. The actions belong to the
    // view, so they survive it and keep their handlers and enabled state.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QString::number(withSelection ? IDR_SELECTION_MENU : IDR_EMPTY_MENU));
    auto add = [&](const auto& items) {
        for (int id : items)
            id ? menu->addAction(m_commands.value(id)) : void(menu->addSeparator());
    };
    withSelection ? add(kSelectionMenu) : add(kEmptyMenu);
    return menu;
}

void CQuenmarView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once instead of waiting for a choice, which is why the menu has to delete
    // itself.
    ContextMenu(!m_drawings.SelectionList().isEmpty())->popup(event->globalPos());
}

// ---- zoom and scrolling -----------------------------------------------------------------------------------

double CQuenmarView::PixelsPerMm() const { return logicalDpiX() / 25.4; }

QPoint CQuenmarView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// With the horizontal bar at 300, a click at viewport x 40 becomes 340. Hit tests, band and
// overlays all use these units, so they stay put on the sheets when the view scrolls.
QPoint CQuenmarView::Logical(const QPointF& point) const { return point.toPoint() + ScrollPosition(); }

void CQuenmarView::Invalidate()
{
    // Only marks the picture; it is redrawn in the next paint, so several changes in a row cost
    // one redraw.
    m_bPictureValid = false;
    viewport()->update();
}

void CQuenmarView::CalcAndSetScrollSize()
{
    const layout::TaskConfigs configs(m_document.Project());
    // Pixels on screen per millimetre of paper, the scale used for all sheet geometry.
    const double s = PixelsPerMm() * m_dZoom;
    m_total = layout::ScrollSize(layout::ScrollExtent(m_model.m_sheets, *configs.print, *configs.papers), PixelsPerMm(), m_dZoom);
    // Shrinking a range can move a bar and so call scrollContentsBy. The flag keeps that move from
    // being handled as a scroll by the user and taken back.
    const QScopedValueRollback<bool> noGate(m_bRevertingScroll, true);  // the bars follow the extent
    const QSize page = viewport()->size();
    for (auto [bar, total, step] : {std::tuple{horizontalScrollBar(), m_total.width(), page.width()},
                                    std::tuple{verticalScrollBar(), m_total.height(), page.height()}}) {
        // With an extent of 1500 and a page of 600 the bar runs from 0 to 900. An extent smaller
        // than the page gives 0, not a negative end.
        bar->setRange(0, std::max(0, total - step));
        bar->setPageStep(step);
        bar->setSingleStep(std::max(1, step / 10));
    }
    // Read back from the bars, since the new range may have clamped them.
    m_scrollPosition = ScrollPosition();
    // Must use the same width and scale as the sheet origins in DrawSheets, or the windows' stored
    // locations would part from where they are drawn.
    layout::UpdateDrawingWindowLocation(m_model.m_sheets, m_total.width(), s);
}

void CQuenmarView::OnSelectShowScale(const QString& text)
{
    // Text that is not a zoom gives no value and is ignored.
    const std::optional<double> zoom = layout::ZoomFromText(text);
    if (zoom && std::abs(m_dZoom - *zoom) > kZoomTolerance)
        ZoomScale(*zoom, 1);
}

void CQuenmarView::ZoomScale(double factor, int redraw)
{
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (!(factor > 0))
        return;
    // The ratio and the old position are taken before anything changes: going from 0.2 to 0.5
    // gives 2.5, and the recalculation below may already clamp the bars.
    const double ratio = factor / m_dZoom;
    const QPoint position = ScrollPosition();
    m_dZoom = factor;
    CalcAndSetScrollSize();
    const QScopedValueRollback<bool> noGate(m_bRevertingScroll, true);
    // The maximum is read after the recalculation, so the scaled position is fitted to the new
    // range.
    horizontalScrollBar()->setValue(layout::ZoomedScrollPosition(position.x(), ratio, horizontalScrollBar()->maximum()));
    verticalScrollBar()->setValue(layout::ZoomedScrollPosition(position.y(), ratio, verticalScrollBar()->maximum()));
    m_scrollPosition = ScrollPosition();
    if (redraw)
        Invalidate();
}

void CQuenmarView::ZoomTo(const QPoint& point, int redraw)
{
    // Despite the name the zoom stays as it is; only the bars move, to positions worked out from
    // the point and the total extent. The flag lets this move pass even while sheets may not be
    // drawn.
    const QScopedValueRollback<bool> noGate(m_bRevertingScroll, true);
    for (auto [bar, coordinate, total] : {std::tuple{horizontalScrollBar(), point.x(), m_total.width()},
                                          std::tuple{verticalScrollBar(), point.y(), m_total.height()}})
        bar->setValue(layout::ScrollPositionFor(coordinate, total, bar->minimum(), bar->maximum()));
    m_scrollPosition = ScrollPosition();
    if (redraw)
        Invalidate();
}

// A scroll while the browser engine draws is taken back at once (the interface never waits for the
// engines); every scroll repaints the whole view (the picture moved, the overlays drawn again over it).
void CQuenmarView::scrollContentsBy(int, int)
{
    if (m_bRevertingScroll)
        return;
    if (m_host && !m_host->MayDrawSheets()) {
        // Setting the bars calls this function again, and the flag ends that inner call at once.
        // m_scrollPosition still holds the last accepted position, so picture and overlays keep
        // matching.
        const QScopedValueRollback<bool> revert(m_bRevertingScroll, true);
        horizontalScrollBar()->setValue(m_scrollPosition.x());
        verticalScrollBar()->setValue(m_scrollPosition.y());
        return;
    }
    m_scrollPosition = ScrollPosition();
    viewport()->update();
}

void CQuenmarView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page size has changed, so the bar ranges and the sheet positions are worked out again
    // before the redraw.
    CalcAndSetScrollSize();
    Invalidate();
}

// The wheel scrolls, never zooms, and takes the highlight away.
void CQuenmarView::wheelEvent(QWheelEvent* event)
{
    m_drawings.SetHoverWindow({});
    viewport()->update();
    QAbstractScrollArea::wheelEvent(event);
}

// ---- layout commands ------------------------------------------------------------------------------------

void CQuenmarView::OnArrangeMode(int mode)
{
    // The export queue may refuse a change of the layout; the setting and the sheets then stay as
    // they are.
    if (m_drawings.ExportQueue().TryChangeLayout())
        CSheetArrangement(m_model).SetArrangeMode(mode);
}

void CQuenmarView::OnAlignment(int alignment)
{
    if (m_drawings.ExportQueue().TryChangeLayout())
        CSheetArrangement(m_model).SetAlignment(alignment);
}

void CQuenmarView::OnDisassemDrawing()
{
    if (CExportStepQueue::IsAnyRunActive())
        return;
    // The dialog runs its own event loop, so the test above may no longer hold when it closes.
    CSelectOutputTypeDlg dialog(this);
    QList<int> steps;
    if (dialog.exec() == QDialog::Accepted) {
        // The steps are queued in this fixed order, PDF, plot file, DWG, whatever order the boxes
        // were ticked in. Cancelling leaves the list empty, and it is handed on all the same.
        const std::pair<int, int> chosen[] = {{dialog.m_bPdf, kStepPdf}, {dialog.m_bPlt, kStepPlotFile}, {dialog.m_bDwg, kStepDwg}};
        for (const auto& [ticked, step] : chosen)
            if (ticked)
                steps.append(step);
    }
    // A run begun meanwhile (an automation request) keeps its queue: nothing is started then.
    m_drawings.ExportQueue().BeginSteps(steps);
    UpdateCommandStates();
}

void CQuenmarView::OnBriefInfo()
{
    m_bBriefInfo = !m_bBriefInfo;
    // The brief texts are painted into the picture, so a repaint of the overlays would not show or
    // remove them.
    Invalidate();
}

void CQuenmarView::OnActivateView(bool activate)
{
    if (m_host)
        m_host->OnViewActivate(activate, this);
    if (CTaskEvents* events = m_document.AutoTask())
        activate ? events->Activate() : events->Deactivate();
}

// ---- model changes --------------------------------------------------------------------------------------

void CQuenmarView::SheetsChanged()
{
    // The extent comes first, because the redraw centres the sheets by the new total width.
    CalcAndSetScrollSize();
    Invalidate();
}

void CQuenmarView::DrawingListChanged() { m_document.FillDrawingTree(); }

void CQuenmarView::SelectionChanged()
{
    // Grips are overlays and need only a repaint. With brief information on, the picture holds
    // texts from each drawing as well, so it is drawn anew.
    if (m_bBriefInfo)
        Invalidate();
    else
        viewport()->update();
}

// ---- mouse and keys -------------------------------------------------------------------------------------

void CQuenmarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Start and end begin at the same point and the band is off, so a click without a drag reaches
    // OnButtonUp as a click.
    m_bandStart = m_bandEnd = Logical(event->position());
    m_bBandShown = false;
}

void CQuenmarView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::MiddleButton)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = Logical(event->position());
    if (event->buttons() & Qt::LeftButton) {
        // The band follows only once both coordinates moved; the button-up point is used anyway.
        if (point.x() != m_bandEnd.x() && point.y() != m_bandEnd.y()) {
            m_bandEnd = point;
            m_bBandShown = true;
            viewport()->update();
        }
        return;
    }
    // OnHover tells whether the highlight changed, which spares a repaint for each small move
    // within one drawing.
    if (m_drawings.OnHover(point))
        viewport()->update();
}

void CQuenmarView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // Reads the flag and clears it in one step, so the repaint below no longer draws the band.
    const bool band = std::exchange(m_bBandShown, false);
    m_drawings.OnButtonUp(m_bandStart, Logical(event->position()), band, event->modifiers() & Qt::ControlModifier,
                          event->modifiers() & Qt::ShiftModifier);
    viewport()->update();
}

void CQuenmarView::keyPressEvent(QKeyEvent* event)
{
    // Escape, Delete and A are passed on as 27, 46 and 65. Other keys become 0 and go to the base
    // class, as do those OnKeyDown does not take.
    const int key = event->key() == Qt::Key_Escape ? 27 : event->key() == Qt::Key_Delete ? 46 : event->key() == Qt::Key_A ? 65 : 0;
    if (!key || !m_drawings.OnKeyDown(key, event->modifiers() & Qt::ControlModifier))
        QAbstractScrollArea::keyPressEvent(event);
}

// ---- painting -------------------------------------------------------------------------------------------

// A paint neither sleeps nor pumps: while an engine changes the task the picture drawn last is shown.
void CQuenmarView::paintEvent(QPaintEvent*)
{
    // The result is not needed: if the picture could not be renewed, the old one is drawn, or the
    // plain ground if there has never been one.
    UpdatePicture();
    QPainter painter(viewport());
    if (m_picture.isNull()) {
        painter.fillRect(viewport()->rect(), kBackground);
        return;
    }
    painter.drawPixmap(0, 0, m_picture);
    // The picture is already in viewport position, while grips, highlight and band are in logical
    // units and need this shift.
    painter.translate(-m_scrollPosition);
    DrawOverlays(painter);
}

// A scroll moves the picture and draws only the strips it uncovers; anything else (a change of the sheets,
// their drawings, the zoom or the view's size) has made the picture invalid, and it is drawn whole.
bool CQuenmarView::UpdatePicture()
{
    const QSize size = viewport()->size();
    // A valid picture of the right size can be reused, whole or shifted; otherwise everything is
    // stale.
    const bool kept = m_bPictureValid && m_picture.size() == size;
    if (kept && m_picturePosition == m_scrollPosition)
        return true;
    if (m_host && !m_host->MayDrawSheets())
        return false;
    QRegion stale(QRect(QPoint(), size));
    if (kept) {
        const QPoint shift = m_picturePosition - m_scrollPosition;
        // Scrolling down from 100 to 130 gives a shift of -30: the content moves up and the bottom
        // 30 rows remain stale. The region starts as the whole picture and loses the part that was
        // moved, so a jump larger than the view leaves all of it to draw.
        m_picture.scroll(shift.x(), shift.y(), m_picture.rect(), &stale);
    } else if (m_picture.size() != size) {
        m_picture = QPixmap(size);
    }
    DrawPicture(stale);
    // Recorded only after drawing, so that the next shift is measured from what the picture really
    // shows.
    m_picturePosition = m_scrollPosition;
    m_bPictureValid = true;
    m_drawings.SetHoverWindow({});  // a redraw takes the highlight away
    return true;
}

// The ground and the sheets in the picture's stale parts (picture coordinates).
void CQuenmarView::DrawPicture(const QRegion& stale)
{
    QPainter painter(&m_picture);
    for (const QRect& part : stale) {
        // Set before the translation, since the part is in picture coordinates; DrawSheets gets
        // the same part in logical units.
        painter.setClipRect(part);
        painter.fillRect(part, kBackground);
        painter.save();
        painter.translate(-m_scrollPosition);
        try {
            DrawSheets(painter, part.translated(m_scrollPosition));
        } catch (const std::exception&) {
            // A task whose configurations cannot be read shows its ground only.
        }
        // Takes the translation back, which would otherwise add up from one stale part to the
        // next.
        painter.restore();
    }
}

// The sheets that reach into `clip` (logical units); the painter is clipped to it.
void CQuenmarView::DrawSheets(QPainter& painter, const QRect& clip)
{
    const layout::TaskConfigs configs(m_document.Project());
    const double s = PixelsPerMm() * m_dZoom;
    const PrintSheetList& sheets = m_model.m_sheets;
    // An empty layout shows one blank paper, centred across the extent: a paper 400 wide in a
    // total of 1000 starts at 300. The empty paint settings do no harm, because DrawSheet returns
    // before using them when a sheet has no rows.
    if (sheets.empty()) {
        const QSizeF paper = layout::EmptyPaper(*configs.print, *configs.papers);
        const PrintSheet blank(paper.width(), paper.height(), {}, {});
        DrawSheet(painter, blank, QPoint(Trunc((m_total.width() - paper.width() * s) * 0.5), Trunc(layout::kSheetSpacing * s)), s,
                  clip, {});
        return;
    }
    // Report and context must live through the loop, as the paint settings carry only a pointer to
    // the context.
    CReport report;
    CViewContex context(&m_document.Project(), &report);
    const SheetPaint paint{configs.ColourMode(), m_document.IsCreatedFromApi() ? kAutomationDrawing : 0, &context};
    const QList<QPoint> origins = layout::SheetOrigins(sheets, m_total.width(), s);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The position is stored for every sheet, also for those outside the clip, which DrawSheet
        // then leaves early.
        sheets[i]->m_nScreenX = origins[qsizetype(i)].x();
        sheets[i]->m_nScreenY = origins[qsizetype(i)].y();
        DrawSheet(painter, *sheets[i], origins[qsizetype(i)], s, clip, paint);
    }
}

void CQuenmarView::DrawSheet(QPainter& painter, const PrintSheet& sheet, const QPoint& paper, double s, const QRect& clip,
                             const SheetPaint& paint)
{
    const int x = paper.x(), y = paper.y();
    const int grow = Trunc(2 * s);
    // The clip widened by 2 mm at the current scale. Fills are cut to it, so a long roll sheet
    // does not ask for a fill far beyond the strip being drawn.
    const QRect box = clip.adjusted(-grow, -grow, grow, grow);
    const QRect paperRect = Edges(x, y, x + Trunc(sheet.HorizontalExtent() * s), Trunc(y + sheet.VerticalExtent() * s));
    const int shadow = Trunc(10 * s);
    // The shadow lies 10 mm to the right and down and is painted first, so that the white paper
    // covers all but its edge.
    painter.fillRect(paperRect.translated(shadow, shadow) & box, Qt::black);
    painter.fillRect(paperRect & box, Qt::white);
    if ((paperRect & box).isEmpty() || sheet.Rows().empty())
        return;

    const SheetMargins& m = sheet.m_printer;
    const double w = sheet.m_dPaperWidth, h = sheet.m_dPaperLength;
    // Rounds outward, so that part of a pixel at the edge of the printable area is kept.
    auto edges = [s](double l, double t, double r, double b) {
        return Edges(int(std::floor(l * s)), int(std::floor(t * s)), int(std::ceil(r * s)), int(std::ceil(b * s)));
    };
    // For a sheet on its side the axes change places: a 297 by 420 sheet spans 420 across and 297
    // down, and the top and left margins swap roles with it.
    const QRect printable = (sheet.IsPortrait() ? edges(m.left, m.top, w - m.right, h - m.bottom)
                                                : edges(m.top, m.left, h - m.bottom, w - m.right))
                                .adjusted(-grow, -grow, grow, grow)
                                .translated(x, y);
    painter.save();
    // Intersects instead of replacing, so the clip to the stale strip set in DrawPicture stays in
    // force.
    painter.setClipRect(printable & box, Qt::IntersectClip);
    for (const auto& row : sheet.Rows())
        for (const CInforDbObjectID& id : row->m_windows)
            if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0)) {
                const QRect r = layout::WindowRect(sheet, *row, window->GetRect(), paper, s);
                window->Draw(&painter, r.left(), r.top(), row->m_dScale * s, 1.0, 1.0, paint.colourMode, paint.option, paint.context);
            }
    painter.restore();
    // A second pass after the restore: the texts lie over all drawings of the sheet and are no
    // longer cut at the printable area.
    if (m_bBriefInfo)
        for (const auto& row : sheet.Rows())
            for (const CInforDbObjectID& id : row->m_windows)
                if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0)) {
                    const QRect r = layout::WindowRect(sheet, *row, window->GetRect(), paper, s);
                    window->DispMessage(&painter, r.left(), r.top(), row->m_dScale * s);
                }
}

// Grips, highlight and band are drawn over the picture from the state, never toggled across paints.
void CQuenmarView::DrawOverlays(QPainter& painter) const
{
    // Selected windows that cannot be opened or have printing switched off get no grips, though
    // they stay in the selection.
    for (const CInforDbObjectID& id : m_drawings.SelectionList())
        if (const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0); window && window->EnablePrint())
            window->DrawGrip(&painter, 1);
    if (const HlSmartPtr<CDrawingWindow> hover = m_drawings.HoverWindow().SafeOpenObject(0))
        hover->Hilight(&painter);
    if (!m_bBandShown)
        return;
    // Inverted, so the band shows on white paper and grey ground alike; dotted when dragged leftwards.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(QPen(Qt::white, 0, m_bandEnd.x() < m_bandStart.x() ? Qt::DotLine : Qt::SolidLine));
    // The first corner is repeated at the end, because a polyline does not close itself.
    const QPoint band[] = {m_bandStart, {m_bandEnd.x(), m_bandStart.y()}, m_bandEnd, {m_bandStart.x(), m_bandEnd.y()}, m_bandStart};
    painter.drawPolyline(band, 5);
}
