#pragma once
// One open task: an MDI child window (CChildFrame) holding the task's tab view (CVantrelView). The first
// tab is the layout view (the print preview takes its page while shown), the second the browser view. A
// user BOM view per summary table follows.
#include <QMdiSubWindow>
#include <QTabWidget>
#include <functional>
#include <memory>

class CBrowserView;
class CBrowserViewHost;
class CQuenmarView;
class CQuenmarViewHost;
class CTableView;
class CTableViewHost;
class CUserBomView;
class CVantrelDoc;
class QMenu;
struct CBomDefine;

class CVantrelView : public QTabWidget {
public:
    enum { ID_DELETE_VIEW = 344 };

    CVantrelView(CVantrelDoc& document, CBrowserViewHost& browserHost, CTableViewHost* host = nullptr,
                 CQuenmarViewHost* layoutHost = nullptr, QWidget* parent = nullptr);
    ~CVantrelView() override;

    // A BOM tab for the definition, named uniquely, with a new summed table stored in the task.
    void NewBomView(const CBomDefine& define);
    // A tab per summed table the task holds whose definition the task's BOM configuration has.
    void OpenStoredBomTables();
    // The tab menu (343) for a point of the tab bar: only BOM tabs have one.
    std::unique_ptr<QMenu> TabMenuAt(QPoint point);
    // Command 344: removes the BOM tab whose menu was opened, with its table.
    void OnDeleteView();
    CUserBomView* BomViewAt(int index) const;
    CTableView* CurrentTableView() const;
    CQuenmarView* LayoutView() const { return m_layoutView; }
    CBrowserView* BrowserView() const { return m_browserView; }
    // The current tab's view (layout or table view) becomes active or inactive.
    void ActivateCurrentView(bool activate) { ActivateView(currentIndex(), activate); }
    // The label a new BOM tab takes: the definition's name, numbered while a tab's label contains it.
    static QString UniqueBomTabName(const QStringList& labels, const QString& name);

    // The print preview takes the layout's page, the tabs hidden; null ends it and lays the tabs out again.
    void ShowPreview(QWidget* preview);
    QWidget* Preview() const { return m_preview; }

private:
    void ActivateView(int index, bool activate);
    void OnCurrentChanged(int index);

    CVantrelDoc& m_document;
    CTableViewHost* m_host;
    CQuenmarView* m_layoutView;
    CBrowserView* m_browserView;
    QWidget* m_preview = nullptr;
    int m_nMenuTab = -1;
    int m_nActiveTab = 0;
};

class CChildFrame : public QMdiSubWindow {
public:
    CChildFrame(CVantrelDoc& document, CBrowserViewHost& browserHost, CTableViewHost* host = nullptr,
                CQuenmarViewHost* layoutHost = nullptr, QWidget* parent = nullptr);
    CVantrelDoc& Document() const { return m_document; }
    CVantrelView* View() const { return m_view; }
    // Asked when the window is to close; false keeps it open.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CVantrelDoc& m_document;
    CVantrelView* m_view;
    std::function<bool()> m_closeHandler;
};
