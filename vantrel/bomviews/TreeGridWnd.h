#pragma once
// The window of a tree grid: paints the grid, scrolls it (its own horizontal bar; the header row and the
// row-number column stay put) and hands it the mouse, the keys, drops, title tips and in-place edits.
#include "vantrel/bomviews/TreeGridCtrl.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>

class CTreeGridWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CTreeGridWnd(QWidget* parent = nullptr);

    CTreeGridCtrl& Grid() { return m_grid; }
    const CTreeGridCtrl& Grid() const { return m_grid; }
    // Sizes every column to its contents in the window's font.
    void AutoSizeColumns();
    // The client point of a cell's rectangle centre, or (-1, -1).
    QPoint CellCentre(int row, int col) const;
    QLineEdit* Editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBars();
    void SyncGeometry();
    void OpenEditor(int row, int col, QRect rect, int ch);
    void StartRowDrag();

    CTreeGridCtrl m_grid;
    QPointer<QLineEdit> m_editor;
    QPoint m_pressPoint{-1, -1};
};
