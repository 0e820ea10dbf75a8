#pragma once
// The control's inner frame and its view in their first form: the view draws the base document's page
// off-screen and shows it, with its two scroll bars. Toolbars and the structure tree are not there yet.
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

class CEmbeddedFrame : public CControlFrame {
public:
    QWidget* CreateFrameWindow(CPellionCtrl& control) override;
    CControlView* View() override { return m_pView; }
    bool HasCurrentToolbar() const override { return false; }
    bool IsCurrentToolbarVisible() const override { return false; }
    void ShowCurrentToolbar(bool) override {}
    void ChooseToolbarForKind(int) override {}
    void ShowTree(bool) override {}
    void SetTreeVisibleFlag(bool*) override {}
    void RebuildTree() override {}
    void SelectCurrentPageNode() override {}
    void PreTranslateMouse(QMouseEvent*) override {}

private:
    CPellionView* m_pView = nullptr;
};

}  // namespace pellion
