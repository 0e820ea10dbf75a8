#pragma once
// The layout controls of the main frame's standard toolbar, acting on the active task's layout view: the
// zoom combo box (353), the menu buttons of sorting (33066, menu 355), arrangement mode (33079, menu 356)
// and alignment (350, menu 354), and the brief-information command (33052). Each menu shows the active
// task's setting checked.
#include <QObject>
#include <functional>

class CQuenmarView;
class QAction;
class QComboBox;
class QMenu;
class QToolBar;

class CLayoutToolbarControls : public QObject {
public:
    using ActiveView = std::function<CQuenmarView*()>;
    CLayoutToolbarControls(QToolBar* standard, ActiveView active, QWidget* parent);

    // 33066 with its menu 355, also on the browse and BOM toolbars.
    QAction* SortCommand() const { return m_sort; }
    QAction* BriefInfoCommand() const { return m_briefInfo; }
    QComboBox* ZoomBox() const { return m_zoom; }
    // The zoom entry of the view's zoom (none selected when no entry shows it).
    void SyncZoom(const CQuenmarView* view);

private:
    QMenu* ChoiceMenu(QWidget* parent, int id, const std::function<int(const CQuenmarView&)>& current,
                      const std::function<void(CQuenmarView&, int)>& apply, const std::vector<std::pair<int, const char*>>& items);

    ActiveView m_active;
    QComboBox* m_zoom;
    QAction* m_sort;
    QAction* m_briefInfo;
};
