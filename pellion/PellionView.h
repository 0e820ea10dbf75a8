#pragma once
// The window that shows the current page: it draws the active document off-screen and shows that picture,
// with its two scroll bars.
#include "pellion/ControlSites.h"

#include <QImage>
#include <QScrollBar>
#include <QWidget>

namespace pellion {

class CPellionView : public QWidget, public CControlView {
    Q_OBJECT
public:
    explicit CPellionView(CPellionCtrl& control, QWidget* parent);

    void SetScrollBarsVisible(bool visible) override;
    int ScrollPosition(Qt::Orientation axis) const override;
    void SetScrollPosition(Qt::Orientation axis, int position) override;
    void Repaint() override;
    void SetRedrawFlag() override { Repaint(); }
    void ClearButtonDown() override {}
    void DrawOverPicture(const std::function<void(QPainter&)>& draw) override;
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollBar* Bar(Qt::Orientation axis) const { return axis == Qt::Horizontal ? m_horizontal : m_vertical; }

    CPellionCtrl& m_control;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    void RenderPicture();

    QImage m_picture;  // what the view showed last
    bool m_bStale = true;
};

}  // namespace pellion
