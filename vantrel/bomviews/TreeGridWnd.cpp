/*
 * Hosts the grid m_grid in a Qt scroll area, turning paint, mouse, key, drop and tooltip events
 * into grid calls, and the grid's signals into repaints, new scroll ranges and an in-place line
 * editor. The grid holds its own client size and scroll position, so handlers that hand it a point
 * or let it draw call SyncGeometry first. Press, move and release share m_pressPoint, whose x of
 * -1 means that no drag may start.
 */
#include "vantrel/bomviews/TreeGridWnd.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

CTreeGridWnd::CTreeGridWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows leave at least 8 px beyond the font height: a 17 px font raises a default of 20 to 25,
    // while a default of 30 stays.
    m_grid.SetDefCellHeight(std::max(m_grid.GetDefCellHeight(), fontMetrics().height() + 8));
    connect(&m_grid, &CGridCtrl::invalidated, viewport(), qOverload<>(&QWidget::update));
    connect(&m_grid, &CGridCtrl::layoutChanged, this, [this] { UpdateScrollBars(); });
    connect(&m_grid, &CGridCtrl::editRequested, this, &CTreeGridWnd::OpenEditor);
}

void CTreeGridWnd::AutoSizeColumns() { m_grid.AutoSizeColumns(fontMetrics()); }

void CTreeGridWnd::SyncGeometry()
{
    m_grid.SetClientSize(viewport()->size());
    m_grid.SetScrollPos(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

// The point is (-1, -1) when the grid reports no rectangle for the cell.
QPoint CTreeGridWnd::CellCentre(int row, int col) const
{
    QRect rect;
    return m_grid.GetCellRect(row, col, rect) ? rect.center() : QPoint(-1, -1);
}

void CTreeGridWnd::UpdateScrollBars()
{
    const QSize total = m_grid.GetVirtualSize();
    // Fixed rows and columns do not scroll, so they are taken off both the page and the content.
    // With a total height of 1000, a fixed height of 25 and a viewport of 400, the page is 375,
    // the content 975 and the scroll maximum 600.
    const QSize page(viewport()->width() - m_grid.GetFixedColumnWidth(), viewport()->height() - m_grid.GetFixedRowHeight());
    const QSize scrolled(total.width() - m_grid.GetFixedColumnWidth(), total.height() - m_grid.GetFixedRowHeight());
    horizontalScrollBar()->setRange(0, std::max(0, scrolled.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    verticalScrollBar()->setRange(0, std::max(0, scrolled.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(m_grid.GetDefCellHeight());
    // Must follow setRange, which can clamp the scroll values; the grid then receives the clamped
    // position.
    SyncGeometry();
    viewport()->update();
}

void CTreeGridWnd::paintEvent(QPaintEvent*)
{
    SyncGeometry();
    QPainter painter(viewport());
    painter.setFont(font());
    m_grid.OnDraw(painter);
}

void CTreeGridWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CTreeGridWnd::scrollContentsBy(int, int)
{
    // The deltas are not needed because the absolute position is read back from the scroll bars.
    SyncGeometry();
    viewport()->update();
}

void CTreeGridWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    SyncGeometry();
    m_pressPoint = event->position().toPoint();
    m_grid.OnLButtonDown(event->modifiers(), m_pressPoint);
}

void CTreeGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    SyncGeometry();
    m_pressPoint = QPoint(-1, -1);
    m_grid.OnLButtonUp(event->modifiers(), event->position().toPoint());
}

void CTreeGridWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    SyncGeometry();
    m_pressPoint = event->position().toPoint();
    m_grid.OnLButtonDblClk(event->modifiers(), m_pressPoint);
}

void CTreeGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes, so 6 px across and 4 px down count as 10.
    if ((event->buttons() & Qt::LeftButton) && m_pressPoint.x() >= 0 && m_grid.IsDragAndDropEnabled() &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        StartRowDrag();
}

void CTreeGridWnd::StartRowDrag()
{
    const CCellID focus = m_grid.GetFocusCell();
    // Cleared before any return and before exec, so later moves of the same press cannot start a
    // second drag.
    m_pressPoint = QPoint(-1, -1);
    if (!focus.IsValid() || !m_grid.IsCellSelected(focus.row, focus.col))
        return;
    m_grid.OnLButtonUp(Qt::NoModifier, QPoint(-1, -1));  // the press became a drag, not a click
    auto* mime = new QMimeData;
    mime->setText(m_grid.GetItemText(focus.row, focus.col));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void CTreeGridWnd::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only the first UTF-16 unit is passed on: "a" gives 97, while Enter or an empty text gives 0.
    const int ch = !text.isEmpty() && text[0].isPrint() ? text[0].unicode() : 0;
    m_grid.OnKeyDown(event->key(), event->modifiers(), ch);
}

void CTreeGridWnd::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_grid.IsDragAndDropEnabled() && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CTreeGridWnd::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_grid.IsDragAndDropEnabled() && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CTreeGridWnd::dropEvent(QDropEvent* event)
{
    SyncGeometry();
    if (m_grid.OnDrop(event->position().toPoint(), event->mimeData()->text()))
        event->acceptProposedAction();
}

bool CTreeGridWnd::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    SyncGeometry();
    const QPoint point = static_cast<QHelpEvent*>(event)->pos();
    const CCellID cell = m_grid.GetCellFromPt(point);
    QRect rect, tip;
    const QString text = m_grid.GetItemText(cell.row, cell.col);
    // The order matters, as the two calls fill rect and tip for the width test. With a right edge
    // of 159 and a tip left of 60, only text wider than 99 px gets a tooltip.
    if (cell.IsValid() && m_grid.GetCellRect(cell.row, cell.col, rect) && m_grid.GetTitleTipRect(cell.row, cell.col, rect, tip) &&
        fontMetrics().horizontalAdvance(text) > rect.right() - tip.left())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, viewport(), rect);
    else
        QToolTip::hideText();
    return true;
}

void CTreeGridWnd::OpenEditor(int row, int col, QRect rect, int ch)
{
    // Once m_editor points elsewhere, a late editingFinished from the replaced editor no longer
    // writes to the grid.
    if (m_editor)
        m_editor->deleteLater();
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("InPlaceEdit"));
    m_editor->setFrame(false);
    m_editor->setGeometry(rect.adjusted(0, 0, -1, -1));
    // A typed character replaces the cell text; with ch at 0 the editor starts from the existing
    // text.
    m_editor->setText(ch > 0 ? QString(QChar(ch)) : m_grid.GetItemText(row, col));
    QLineEdit* editor = m_editor;
    connect(editor, &QLineEdit::editingFinished, this, [this, editor, row, col] {
        // Return and the following loss of focus can both emit editingFinished; the second finds
        // m_editor changed and stops here.
        if (editor != m_editor)
            return;
        m_grid.SetItemText(row, col, editor->text());
        // Reset before setFocus, which takes the focus from the editor and may emit the signal
        // again. Deletion is deferred because this code runs inside the editor's own signal.
        m_editor = nullptr;
        editor->deleteLater();
        setFocus();
        viewport()->update();
    });
    m_editor->show();
    m_editor->setFocus();
}
