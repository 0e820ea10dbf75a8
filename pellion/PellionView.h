#pragma once
// The window that shows the current page: it draws the active document off-screen and shows that picture,
// with its two scroll bars.
#include "pellion/ControlSites.h"

#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>

namespace pellion {

class PELLION_EXPORT CPellionView : public QWidget, public CControlView {
    Q_OBJECT
public:
    // Stand-ins for the module's rectangle-mode and panning cursors.
    static constexpr Qt::CursorShape RectModeCursor = Qt::CrossCursor;
    static constexpr Qt::CursorShape PanningCursor = Qt::ClosedHandCursor;

    explicit CPellionView(CPellionCtrl& control, QWidget* parent);

    void SetScrollBarsVisible(bool visible) override;
    int ScrollPosition(Qt::Orientation axis) const override;
    void SetScrollPosition(Qt::Orientation axis, int position) override;
    void Repaint() override;
    void UpdateOverlay() override { update(); }
    void SetRedrawFlag() override { Repaint(); }
    void ClearButtonDown() override { m_bButtonDown = false; }
    void DrawOverPicture(const std::function<void(QPainter&)>& draw) override;
    const QImage& Picture() const { return m_picture; }

    // The last rubber band of a rectangle zoom, in client pixels.
    QRect RubberBand() const { return m_band; }

    // The view's command table; the markup commands go to the markup tool, errors there swallowed.
    void OnCommand(int id);
    CmdState UpdateCommand(int id);
    // Menu 214, which the keyboard's context-menu key shows for document kinds 2 to 5; owned by the caller.
    QMenu* BuildContextMenu();
    // The cursor for the mouse at a client point, chosen by the rectangle mode and the markup selection.
    void UpdateCursor(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QScrollBar* Bar(Qt::Orientation axis) const { return axis == Qt::Horizontal ? m_horizontal : m_vertical; }

    CPellionCtrl& m_control;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    void RenderPicture();
    void OnScrollAction(Qt::Orientation axis, int action);

    QImage m_picture;  // what the view showed last
    bool m_bStale = true;
    bool m_bButtonDown = false;
    QPoint m_press;         // where a pan or a rectangle zoom started
    QPointF m_panOrigin;    // the origin when the pan started
    QRect m_band;
    bool m_bZoomStateMark = true;  // the check mark of menu 214's only handled item
};

}  // namespace pellion
