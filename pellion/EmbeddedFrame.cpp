/*
 * Builds the main window that lives inside the control: a central view, a docked page tree and
 * four toolbars. CreateFrameWindow must run first, since it stores the control and makes the
 * widgets the other frame methods work on. Toolbar buttons become control commands, and a timer
 * carries the control's command states back to the visible toolbar. A choice in the tree sets the
 * document's page and mode, then asks the control to refresh.
 */
#include "pellion/EmbeddedFrame.h"

#include "pellion/PellionCtrl.h"
#include "pellion/PellionView.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMouseEvent>

namespace pellion {

namespace {

// The control command a frame button runs.
int CommandOf(int button)
{
    switch (button) {
    case 32901:
    case 32902: return 32772;
    case 32903: return 32771;
    case 32904: return 32773;
    case 32906: return 32886;
    // Buttons not listed carry the command's own number.
    default: return button;
    }
}

const std::vector<int> DrawingButtons = {32902, 32903, 32904, 32969, 32905, 0, 32900, 32906};

}  // namespace

// ---- structure tree -------------------------------------------------------------------------------------

CStructureTree::CStructureTree(CPellionCtrl& control, QWidget* parent) : QTreeWidget(parent), m_control(control)
{
    setObjectName(QString::number(IDC_TREE));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
}

void CStructureTree::Rebuild()
{
    // clear() can change the current item and so call OnSelectionChanged; the flag keeps that from
    // switching pages.
    m_bProgrammatic = true;
    clear();
    m_bProgrammatic = false;
    const CControlDocuments& docs = m_control.Documents();
    auto* root = new QTreeWidgetItem(this, {QStringLiteral("文件结构")});
    // Zero marks the root as no page, and OnSelectionChanged ignores it.
    root->setData(0, Qt::UserRole, 0);
    if (docs.m_bFileOpened) {
        const COvBaseDoc& doc = docs.m_baseDoc;
        // Runs on across the groups and numbers the pages of the whole document from 1.
        int r = 1;
        for (int i = 0; i < int(doc.m_contents.size()); ++i) {
            const osd::COsdContentEntry& e = doc.m_contents[size_t(i)];
            if (e.m_nPageCount <= 0)
                continue;
            auto* group = new QTreeWidgetItem(root, {e.m_strName});
            // Packs the page number above a low byte. At this point r is the group's first page,
            // so choosing the group opens it: i = 1 and r = 3 give 769, which unpacks to page 3
            // and low byte 1.
            group->setData(0, Qt::UserRole, i + r * 256);
            const QString& name = e.m_strName;
            // Three known names have fixed places in m_groups; any other entry uses its own
            // position.
            const int g = name == QStringLiteral("封面") ? 0 : name == QStringLiteral("过程卡") ? 1
                        : name == QStringLiteral("工序卡") ? 2 : i;
            const int first = g < int(doc.m_groups.size()) ? doc.m_groups[size_t(g)].first : 0;
            const bool operation = name == QStringLiteral("工序卡");
            // One node per page the document holds: a content line may announce pages that do not exist.
            for (int j = 0; j < e.m_nPageCount && r <= doc.m_nPageCount; ++j) {
                // Operation cards count from 0 and the rest from 1, so three operation pages read
                // 0, 1, 2.
                QString text = QStringLiteral("第%1页").arg(operation ? j : j + 1);
                // Used just to find the page's name; navigation goes by r. The range test below
                // also covers a missing group, where first is 0.
                const int page = first + j;
                if (page >= 1 && page <= doc.m_nPageCount && page < int(doc.m_pages.size()) &&
                    !doc.m_pages[size_t(page)].m_strName.isEmpty())
                    text += "," + doc.m_pages[size_t(page)].m_strName;
                auto* node = new QTreeWidgetItem(group, {text});
                // Masked to one byte so that a larger value cannot spill into the page number.
                node->setData(0, Qt::UserRole, (e.m_n1 & 0xFF) + r * 256);
                ++r;
            }
        }
    }
    expandAll();
}

bool CStructureTree::SelectCurrentPage()
{
    const int page = m_control.Documents().m_baseDoc.m_nCurrentPage;
    QTreeWidgetItem* root = topLevelItemCount() ? topLevelItem(0) : nullptr;
    for (int g = 0; root && g < root->childCount(); ++g) {
        QTreeWidgetItem* group = root->child(g);
        for (int j = 0; j < group->childCount(); ++j) {
            if ((group->child(j)->data(0, Qt::UserRole).toInt() >> 8) != page)
                continue;
            // The page is already current, so the handler must not refresh it again.
            m_bProgrammatic = true;
            setCurrentItem(group->child(j));
            m_bProgrammatic = false;
            return true;
        }
    }
    return false;
}

void CStructureTree::OnSelectionChanged()
{
    QTreeWidgetItem* item = currentItem();
    const int value = item ? item->data(0, Qt::UserRole).toInt() : 0;
    // Skips changes made by the code itself, the root, and the time before a view exists.
    if (m_bProgrammatic || value == 0 || !m_control.View())
        return;
    COvBaseDoc& doc = m_control.Documents().m_baseDoc;
    const int p = value >> 8;
    const int m = doc.ModeOfPage(p, value & 0xFF);
    // Moving from a group to its first page, for example, need not repaint when the mode is the
    // same too.
    if (m == doc.m_nPageMode && p == doc.m_nCurrentPage)
        return;
    // Mode and page are both set before the refresh, which would otherwise work from the old page.
    doc.m_nPageMode = m;
    doc.m_nCurrentPage = p;
    m_control.RefreshPage(p);
}

// ---- docking window -------------------------------------------------------------------------------------

CDockingWnd::CDockingWnd(CPellionCtrl& control, QWidget* parent)
    : QDockWidget(QStringLiteral("Docking Window"), parent), m_control(control),
      m_tree(new CStructureTree(control, this))
{
    setObjectName(QString::number(IDD));
    setWidget(m_tree);
}

bool CDockingWnd::event(QEvent* event)
{
    if (event->type() == QEvent::Enter && m_tree)
        m_control.SetCursorLocation(CPellionCtrl::CursorOverTree);
    return QDockWidget::event(event);
}

void CDockingWnd::closeEvent(QCloseEvent* event)
{
    // The flag lives outside the dock and must outlive it; clearing it tells its owner that the
    // tree was closed.
    if (m_pVisible)
        *m_pVisible = false;
    QDockWidget::closeEvent(event);
}

// ---- frame ----------------------------------------------------------------------------------------------

QWidget* CEmbeddedFrame::CreateFrameWindow(CPellionCtrl& control)
{
    // Set before the toolbars are made, because MakeToolbar dereferences it.
    m_pControl = &control;
    m_window = new QMainWindow(&control);
    // A main window is made as a top-level window: this one lives inside the control.
    m_window->setWindowFlags(Qt::Widget);
    m_window->setObjectName(QStringLiteral("EmbeddedFrame"));
    m_pView = new CPellionView(control, m_window);
    m_window->setCentralWidget(m_pView);
    m_dock = new CDockingWnd(control, m_window);
    m_window->addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    const std::vector<int> process = {32902, 32903, 32904, 32969, 32905, 0,     32900, 32906, 0,
                                      32907, 32908, 32909, 32910, 32911, 32912, 32913, 0,     32963};
    const std::vector<int> list = {32902, 32903, 32904, 32969, 32905, 0,     32900, 32906,
                                   0,     32910, 32911, 32912, 32913, 0,     32963};
    // The order is fixed: ChooseToolbarForKind picks from this list by index.
    m_toolbars = {MakeToolbar(212, "GXK OVT文件工具条", process),
                  MakeToolbar(213, "OVG CHA DWG DXF IGS文件工具条", DrawingButtons),
                  MakeToolbar(215, "BMP JPG GIF文件工具条", DrawingButtons),
                  MakeToolbar(211, "PRJ PIM OSD文件工具条", list)};
    // Owned by the window, which is also the connection's context, so polling ends with it. The
    // lambda holds this frame, which must live as long.
    m_timer = new QTimer(m_window);
    QObject::connect(m_timer, &QTimer::timeout, m_window, [this] { UpdateCommandStates(); });
    m_timer->start(100);
    return m_window;
}

CMainToolBar* CEmbeddedFrame::MakeToolbar(int id, const char* title, const std::vector<int>& buttons)
{
    auto* bar = new CMainToolBar(*m_pControl, id, QString::fromUtf8(title), m_window);
    bar->AddButtons(buttons, [this](int button) { m_pControl->OnCommand(CommandOf(button)); });
    m_window->addToolBar(Qt::TopToolBarArea, bar);
    // Stays hidden until ShowCurrentToolbar shows the chosen one.
    bar->hide();
    return bar;
}

void CEmbeddedFrame::UpdateCommandStates()
{
    // Nothing is polled while the window or its toolbar is out of sight.
    if (!m_window || !m_window->isVisible() || !m_current || !m_current->isVisible())
        return;
    for (QAction* a : m_current->actions()) {
        // Names that are not numbers give 0 and are skipped.
        const int id = a->objectName().toInt();
        if (!id)
            continue;
        const CmdState s = m_pControl->UpdateCommand(id);
        a->setEnabled(s.enabled);
        // Must come before setChecked, since a check does not show on an action that is not
        // checkable. Once checkable, an action stays so.
        a->setCheckable(s.checked || a->isCheckable());
        a->setChecked(s.checked);
    }
}

CControlView* CEmbeddedFrame::View()
{
    return m_pView;
}

bool CEmbeddedFrame::IsCurrentToolbarVisible() const
{
    // isHidden looks at the toolbar's own state, so a toolbar that is switched on counts even
    // while its window is not shown.
    return m_current && !m_current->isHidden();
}

void CEmbeddedFrame::ShowCurrentToolbar(bool show)
{
    if (m_current)
        m_current->setVisible(show);
}

void CEmbeddedFrame::ChooseToolbarForKind(int kind)
{
    // Kinds 5 and 6 share the last toolbar. Another kind gives -1 and keeps the former choice.
    // Visibility is not touched, so the old toolbar has to be hidden before this call, while
    // m_current still points to it.
    const int index = kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 2 : kind == 5 || kind == 6 ? 3 : -1;
    if (index >= 0 && index < int(m_toolbars.size()))
        m_current = m_toolbars[size_t(index)];
}

void CEmbeddedFrame::ShowTree(bool show)
{
    if (m_dock)
        m_dock->setVisible(show);
}

void CEmbeddedFrame::SetTreeVisibleFlag(bool* flag)
{
    if (m_dock)
        m_dock->SetVisibleFlag(flag);
}

void CEmbeddedFrame::RebuildTree()
{
    if (m_dock)
        m_dock->Tree()->Rebuild();
}

void CEmbeddedFrame::PreTranslateMouse(QMouseEvent* event)
{
    if (m_current)
        m_current->PreTranslate(event->type(), event->globalPosition().toPoint(), nullptr);
}

void CEmbeddedFrame::SelectCurrentPageNode()
{
    if (m_dock)
        m_dock->Tree()->SelectCurrentPage();
}

}  // namespace pellion
