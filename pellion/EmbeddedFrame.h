#pragma once
// The control's inner frame: the view in the middle, the docking window with the document structure tree,
// and one toolbar per group of document kinds, whose command states a 100 ms timer keeps up to date.
#include "pellion/ControlSites.h"
#include "pellion/MainToolBar.h"

#include <QDockWidget>
#include <QTimer>
#include <QTreeWidget>
#include <array>

class QMainWindow;

namespace pellion {

class CPellionView;

// The document structure tree: a root, one node per content entry and one per page.
class PELLION_EXPORT CStructureTree : public QTreeWidget {
    Q_OBJECT
public:
    enum { IDC_TREE = 106 };
    CStructureTree(CPellionCtrl& control, QWidget* parent);
    void Rebuild();
    // Selects the page node of the current page without acting on the selection; false when there is none.
    bool SelectCurrentPage();

private:
    void OnSelectionChanged();

    CPellionCtrl& m_control;
    bool m_bProgrammatic = false;
};

// The dock holding the tree; its close button clears the control's tree-visible flag.
class PELLION_EXPORT CDockingWnd : public QDockWidget {
    Q_OBJECT
public:
    enum { IDD = 105 };
    CDockingWnd(CPellionCtrl& control, QWidget* parent);
    CStructureTree* Tree() const { return m_tree; }
    void SetVisibleFlag(bool* flag) { m_pVisible = flag; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CPellionCtrl& m_control;
    CStructureTree* m_tree;
    bool* m_pVisible = nullptr;
};

class PELLION_EXPORT CEmbeddedFrame : public CControlFrame {
public:
    // The toolbars by resource id, in the order they are made.
    static constexpr std::array<int, 4> ToolbarIds = {212, 213, 215, 211};

    QWidget* CreateFrameWindow(CPellionCtrl& control) override;
    CControlView* View() override;
    bool HasCurrentToolbar() const override { return m_current != nullptr; }
    bool IsCurrentToolbarVisible() const override;
    void ShowCurrentToolbar(bool show) override;
    void ChooseToolbarForKind(int kind) override;
    void ShowTree(bool show) override;
    void SetTreeVisibleFlag(bool* flag) override;
    void RebuildTree() override;
    void SelectCurrentPageNode() override;
    void PreTranslateMouse(QMouseEvent* event) override;

    CMainToolBar* CurrentToolbar() const { return m_current; }
    CDockingWnd* Dock() const { return m_dock; }

private:
    CMainToolBar* MakeToolbar(int id, const char* title, const std::vector<int>& buttons);
    void UpdateCommandStates();

    CPellionCtrl* m_pControl = nullptr;
    QMainWindow* m_window = nullptr;
    CPellionView* m_pView = nullptr;
    CDockingWnd* m_dock = nullptr;
    std::vector<CMainToolBar*> m_toolbars;
    CMainToolBar* m_current = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace pellion
