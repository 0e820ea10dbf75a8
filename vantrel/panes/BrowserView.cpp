/*
 * Shows a drawing through a render engine obtained from the host, and turns mouse, wheel and menu
 * input into pan and zoom calls on it. Activating a view binds the engine to it, and a view checks
 * IsAttached before it resizes, paints from or unbinds the engine. A mode stays on until it is
 * left; within it an operation runs from an anchor press to a second press or the release of a
 * drag. paintEvent brings the engine's picture to the screen with the wait text and zoom band on
 * top. The toolbar buttons mirror the actions of the view they follow and pass clicks to it.
 */
#include "vantrel/panes/BrowserView.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/core/VantrelDoc.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>
#include <cmath>
#include <iterator>

namespace {

// One table serves the view's actions and the toolbar's buttons. Its order must match the handler
// list in CreateCommands, which is paired with it by position; the id, kept as object name, links
// a button to its command.
const struct BrowserCommand {
    int id;
    const char* text;
    const char* prompt;
    bool checkable;
} kCommands[] = {
    {CBrowserView::ID_PAN, "实时平移", nullptr, true},
    {CBrowserView::ID_ZOOM_WINDOW, "窗口缩放", nullptr, true},
    {CBrowserView::ID_ZOOM_EXTENTS, "范围缩放", nullptr, false},
    {CBrowserView::ID_EXIT_MODE, "退出", "退出缩放", false},
};

QAction* MakeCommand(const BrowserCommand& command, QObject* owner)
{
    auto* action = new QAction(QString::fromUtf8(command.text), owner);
    action->setObjectName(QString::number(command.id));
    if (command.prompt)
        action->setStatusTip(QString::fromUtf8(command.prompt));
    action->setCheckable(command.checkable);
    return action;
}

constexpr double kWheelStep = 120.0;
constexpr double kZoomPerNotch = 0.2;
constexpr double kSmallestWheelFactor = 0.0001;
constexpr double kWheelFactorFloor = 0.1;

// The two-point operations' cursors: a hand for real-time pan, a cross for the zoom window.
QCursor ModeCursor(int mode)
{
    return mode == CBrowserView::kPan ? QCursor(Qt::OpenHandCursor) : QCursor(Qt::CrossCursor);
}

}  // namespace

CBrowserView::CBrowserView(CVantrelDoc& document, CBrowserViewHost& host, QWidget* parent)
    : QWidget(parent), m_document(document), m_host(host), m_engine(host.BrowserEngine())
{
    setObjectName(QStringLiteral("CBrowserView"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves are wanted with no button down too, so that the band follows the pointer between two
    // separate clicks.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    CreateCommands();
    m_document.AddView(this);
}

CBrowserView::~CBrowserView()
{
    m_document.RemoveView(this);
    // Only the bound view unbinds: another task's view keeps its pictures.
    if (IsAttached()) {
        m_engine.StopRender();
        m_engine.AttachWindow(nullptr);
    }
}

void CBrowserView::CreateCommands()
{
    const std::function<void()> handlers[] = {[this] { SetMode(kPan); }, [this] { SetMode(kZoomWindow); },
                                              [this] { ZoomExtentsOfCurrent(); }, [this] { LeaveMode(); }};
    for (int i = 0; i < int(std::size(kCommands)); ++i) {
        QAction* action = MakeCommand(kCommands[i], this);
        connect(action, &QAction::triggered, this, handlers[i]);
        m_commands.insert(kCommands[i].id, action);
        m_commandList << action;
    }
    UpdateCommandStates();
}

void CBrowserView::UpdateCommandStates()
{
    const bool drawing = m_engine.HasDrawing();
    for (int id : {ID_PAN, ID_ZOOM_WINDOW, ID_ZOOM_EXTENTS})
        m_commands[id]->setEnabled(drawing);
    // Qt flips a checkable action by itself when it is chosen; these lines set it back to the real
    // mode. setChecked does not send triggered, so SetMode is not entered again.
    m_commands[ID_PAN]->setChecked(m_nMode == kPan);
    m_commands[ID_ZOOM_WINDOW]->setChecked(m_nMode == kZoomWindow);
}

QMenu* CBrowserView::ContextMenu()
{
    UpdateCommandStates();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QString::number(IDR_CONTEXT_MENU));
    // The menu only borrows the actions, which belong to the view, so they outlive it when it
    // deletes itself on closing.
    menu->addActions(m_commandList);
    return menu;
}

void CBrowserView::contextMenuEvent(QContextMenuEvent* event) { ContextMenu()->popup(event->globalPos()); }

// ---- the engine's window ---------------------------------------------------------------------------------

CInforProject* CBrowserView::Project() const { return &m_document.Project(); }

int CBrowserView::TaskType() const { return m_document.Project().m_nTaskType; }

// A paint in progress paints the engine's state itself once its request returns.
void CBrowserView::Invalidate()
{
    if (!m_bPainting)
        update();
}

void CBrowserView::PostRendered() { m_rendered.Wake(); }

void CBrowserView::OnRenderFinished()
{
    // Cleared so that the paint asked for below copies the picture instead of requesting another
    // refresh.
    m_bRepaintNeeded = false;
    m_engine.StartRender();
    UpdateCommandStates();
    update();
}

void CBrowserView::OnActivateView(bool activate)
{
    if (CTaskEvents* events = m_document.AutoTask())
        activate ? events->Activate() : events->Deactivate();
    // Deactivating does not detach: this view stays bound until another one attaches or it is
    // destroyed.
    if (activate) {
        m_engine.AttachWindow(this);
        UpdateCommandStates();
    }
    m_host.OnViewActivate(activate, this);
}

// ---- showing ----------------------------------------------------------------------------------------------

int CBrowserView::ShowDrawing(const CDrawingWindow* window)
{
    m_engine.SetDrawing(window);
    m_bRepaintNeeded = false;
    m_engine.ZoomExtents();
    UpdateCommandStates();
    return 1;
}

void CBrowserView::ZoomExtentsOfCurrent()
{
    m_engine.PendCurrentDrawing();
    m_engine.ZoomExtents();
}

void CBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An unattached view or an empty size leaves the surface alone. Otherwise a first size of 800
    // x 600 creates it, the same size again does nothing, and 900 x 600 resizes it and leaves the
    // refresh to the next paint.
    if (!IsAttached() || size().isEmpty())
        return;
    if (!m_engine.HasSurface()) {
        m_engine.CreateSurface(size());
        return;
    }
    if (size() == m_engine.ClientSize())
        return;
    m_engine.ResizeSurface(size());
    m_bRepaintNeeded = true;
}

void CBrowserView::paintEvent(QPaintEvent*)
{
    // Holds back updates asked for through Invalidate while Refresh runs. m_bRepaintNeeded stays
    // set here; OnRenderFinished or ShowDrawing clears it.
    m_bPainting = true;
    if (m_bRepaintNeeded && IsAttached())
        m_engine.Refresh();
    m_bPainting = false;
    QPainter painter(this);
    painter.fillRect(rect().adjusted(-1, -1, 1, 1), Qt::white);
    if (!IsAttached())
        return;
    if (m_engine.HasPicture())
        m_engine.CopyToDC(painter);
    if (m_engine.IsWaiting())
        PaintWaitText(painter);
    PaintRubberBand(painter);
}

// "等待..." in the menu font, centred across and with its bottom at (H + font height) / 2.
void CBrowserView::PaintWaitText(QPainter& painter) const
{
    const QFont font = QApplication::font("QMenu");
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString text = CResourceString(209, "等待...");
    const QFontMetrics metrics(font);
    // With a height of 300 and a font height of 20 the bottom is 160, so the text fills 140 to
    // 160, the middle of the view.
    const int bottom = (height() + metrics.height()) / 2;
    painter.drawText(QRect(0, 0, width(), bottom), Qt::AlignHCenter | Qt::AlignBottom, text);
}

// The band inverts what lies under it: solid at or right of the anchor, dotted left of it.
void CBrowserView::PaintRubberBand(QPainter& painter) const
{
    if (!m_bBandShown || m_last == m_anchor)
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, m_last.x() >= m_anchor.x() ? Qt::SolidLine : Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygon({m_anchor, {m_last.x(), m_anchor.y()}, m_last, {m_anchor.x(), m_last.y()}}));
    painter.restore();
}

// ---- modes and the mouse ----------------------------------------------------------------------------------

void CBrowserView::SetMode(int mode)
{
    if (mode != m_nMode) {
        if (m_bBandShown)
            update();
        m_bBandShown = false;
        m_nMode = mode;
    }
    mode == kNoMode ? unsetCursor() : setCursor(ModeCursor(mode));
    // Needed even when the mode is unchanged: choosing pan again has just unchecked its action,
    // and this checks it once more.
    UpdateCommandStates();
}

void CBrowserView::LeaveMode()
{
    // SetMode leaves the anchor alone, so it is dropped here.
    m_bAnchorSet = false;
    SetMode(kNoMode);
}

void CBrowserView::Complete(QPoint point)
{
    // The mode itself stays on, so the next press sets a new anchor. A pan from (100, 100) to
    // (130, 90) moves by (30, -10).
    m_bAnchorSet = false;
    m_bBandShown = false;
    if (m_nMode == kZoomWindow)
        m_engine.ZoomWindow(point, m_anchor);
    else
        m_engine.Pan(point.x() - m_anchor.x(), point.y() - m_anchor.y());
    update();
}

void CBrowserView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (m_nMode == kPan || m_nMode == kZoomWindow) {
        // The first press only sets the anchor, the second completes. Completing clears the
        // anchor, so the release that follows does nothing more.
        if (!m_bAnchorSet) {
            m_bAnchorSet = true;
            m_anchor = point;
        } else {
            Complete(point);
        }
    }
    m_last = point;
}

// A drag of more than one pixel completes the operation; a smaller one keeps the anchor for the next press.
void CBrowserView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bAnchorSet)
        return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    const int dx = std::abs(point.x() - m_anchor.x());
    const int dy = std::abs(point.y() - m_anchor.y());
    // A zoom window needs extent both ways, while a pan may go one way only: a move of (5, 1)
    // completes a pan but not a zoom window.
    const bool moved = m_nMode == kZoomWindow ? dx > 1 && dy > 1 : dx > 1 || dy > 1;
    if ((m_nMode == kZoomWindow || m_nMode == kPan) && moved) {
        Complete(point);
    } else if (m_bBandShown) {
        m_bBandShown = false;
        update();
    }
}

void CBrowserView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_nMode == kZoomWindow && m_bAnchorSet) {
        m_bBandShown = true;
        update();
    }
    m_last = point;
}

void CBrowserView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double click goes to QWidget, which handles it as a press, so a quick second click
    // still completes an operation.
    if (event->button() != Qt::MiddleButton)
        return QWidget::mouseDoubleClickEvent(event);
    m_bAnchorSet = false;
    ZoomExtentsOfCurrent();
    m_bBandShown = false;
    m_last = event->position().toPoint();
    update();
}

// One notch forward zooms by 1.2 about the pointer, one back by 0.8; a factor that would reach 0 is 0.1.
void CBrowserView::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / kWheelStep;
    // Five notches back give 1 - 5 * 0.2 = 0 and six give -0.2, neither usable as a scale, so both
    // become 0.1. Half a notch forward, a delta of 60, gives 1.1.
    double factor = 1 + notches * kZoomPerNotch;
    if (notches <= 0 && factor < kSmallestWheelFactor)
        factor = kWheelFactorFloor;
    const QPoint point = event->position().toPoint();
    if (m_engine.ZoomAt(point.x(), point.y(), factor) && m_bBandShown)
        update();
    m_last = point;
    event->accept();
}

void CBrowserView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return QWidget::keyPressEvent(event);
    LeaveMode();
    event->accept();
}

// ---- the browse toolbar's buttons -------------------------------------------------------------------------

CBrowseCommandButtons::CBrowseCommandButtons(QWidget* parent) : QObject(parent)
{
    for (const BrowserCommand& command : kCommands) {
        QAction* button = MakeCommand(command, parent);
        connect(button, &QAction::triggered, this, [this, id = command.id] {
            if (m_view)
                m_view->Command(id)->trigger();
            ShowStates();  // a click toggles a checkable button whatever the view makes of it
        });
        m_buttons << button;
    }
    ShowStates();
}

void CBrowseCommandButtons::Follow(CBrowserView* view)
{
    // The links to the former view go first, or its changes would still refresh the buttons. A
    // null view, also the case when the followed one is destroyed, leaves the buttons disabled and
    // unchecked.
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_view = view;
    if (view) {
        for (QAction* command : view->Commands())
            m_links << connect(command, &QAction::changed, this, [this] { ShowStates(); });
        m_links << connect(view, &QObject::destroyed, this, [this] { Follow(nullptr); });
    }
    ShowStates();
}

void CBrowseCommandButtons::ShowStates()
{
    for (QAction* button : std::as_const(m_buttons)) {
        const QAction* command = m_view ? m_view->Command(button->objectName().toInt()) : nullptr;
        button->setEnabled(command && command->isEnabled());
        button->setChecked(command && command->isChecked());
    }
}
