/*
 * Shows one open task as a row of tabs and keeps the BOM tabs in step with the document's views
 * and the project's stored tables. The document calls back into NewBomView through a handler the
 * constructor installs; OpenStoredBomTables rebuilds the tabs from the stored table ids, and
 * OnDeleteView takes out a tab and its table together. Tab changes run through OnCurrentChanged,
 * which uses m_nActiveTab to deactivate the view being left. CChildFrame wraps the tabs in an MDI
 * window and asks its close handler before closing.
 */
#include "vantrel/app/VantrelView.h"

#include "platform/framework/Report.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/bomviews/UserBomView.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/BrowserView.h"

#include <QCloseEvent>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kFixedTabs = 2;  // the layout and the browser

}  // namespace

CVantrelView::CVantrelView(CVantrelDoc& document, CBrowserViewHost& browserHost, CTableViewHost* host,
                           CQuenmarViewHost* layoutHost, QWidget* parent)
    : QTabWidget(parent), m_document(document), m_host(host)
{
    document.CreateLayoutView();
    // The layout view sits on a page of its own instead of being the tab itself, so that
    // ShowPreview can put the preview on the same page and hide the view.
    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_layoutView = new CQuenmarView(document, layoutHost, page);
    pageLayout->addWidget(m_layoutView);
    addTab(page, CResourceString(40730, "图纸打印/PLT输出"));
    m_browserView = new CBrowserView(document, browserHost, this);
    addTab(m_browserView, CResourceString(40902, "浏览"));
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabBar(), &QWidget::customContextMenuRequested, this, [this](QPoint point) {
        // exec returns only when the menu has closed, so the menu lives until the chosen action
        // has run.
        if (std::unique_ptr<QMenu> menu = TabMenuAt(point))
            menu->exec(tabBar()->mapToGlobal(point));
    });
    // Connected after the two fixed tabs are added, so the first tab becoming current does not
    // activate a half-built view; m_nActiveTab starts at 0 to match.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
    m_document.SetNewBomViewHandler([this](const CBomDefine& define) { NewBomView(define); });
    m_document.SetActivateLayoutFrame([this] { setCurrentIndex(0); });
}

CVantrelView::~CVantrelView()
{
    // Both handlers capture this, so the document must not keep them once the view is gone.
    m_document.SetActivateLayoutFrame({});
    m_document.SetNewBomViewHandler(nullptr);
    // The BOM views are children of this widget and die with it; the document has to drop them
    // while the tabs can still be looked up.
    for (int index = kFixedTabs; index < count(); ++index)
        if (CUserBomView* view = BomViewAt(index))
            m_document.RemoveView(view);
}

// Null for an index out of range as well as for a tab that is no BOM view.
CUserBomView* CVantrelView::BomViewAt(int index) const { return dynamic_cast<CUserBomView*>(widget(index)); }

CTableView* CVantrelView::CurrentTableView() const { return dynamic_cast<CTableView*>(currentWidget()); }

void CVantrelView::ActivateView(int index, bool activate)
{
    // Tab 0 holds the wrapper page, not the layout view, so the fixed tabs are told apart by
    // index. An index of -1 matches no branch.
    if (auto* table = dynamic_cast<CTableView*>(widget(index)))
        table->OnActivateView(activate);
    else if (index == 0)
        m_layoutView->OnActivateView(activate);
    else if (index == 1)
        m_browserView->OnActivateView(activate);
}

void CVantrelView::OnCurrentChanged(int index)
{
    // m_nActiveTab still names the tab being left here, so that view is deactivated before the new
    // one is activated.
    if (m_nActiveTab != index)
        ActivateView(m_nActiveTab, false);
    m_nActiveTab = index;
    ActivateView(index, true);
}

// With the name BOM and the labels BOM and BOM1 after the browser tab, the first leaves nothing
// and the second leaves 1, so the next candidate is BOM2, which no label contains. Label 0, the
// layout tab, is not compared.
QString CVantrelView::UniqueBomTabName(const QStringList& labels, const QString& name)
{
    QString candidate = name;
    if (labels.size() < kFixedTabs)
        return candidate;
    int previous = 0;
    for (;;) {
        int largest = 0;
        bool hit = false;
        for (qsizetype i = 1; i < labels.size(); ++i) {
            if (!labels[i].contains(candidate))
                continue;
            hit = true;
            QString rest = labels[i];
            // Strips characters that occur anywhere in the candidate, from both ends, so that BOM1
            // against BOM leaves the number 1.
            while (!rest.isEmpty() && candidate.contains(rest.front()))
                rest.remove(0, 1);
            while (!rest.isEmpty() && candidate.contains(rest.back()))
                rest.chop(1);
            largest = rest.isEmpty() ? 0 : std::max(largest, int(vnt::parseDecimal(rest.toLatin1())));
        }
        if (!hit)
            return candidate;
        // Taking at least previous + 1 makes each round try a higher number, even when the labels
        // left no number behind.
        previous = std::max(largest + 1, previous + 1);
        candidate = name + QString::number(previous);
    }
}

void CVantrelView::NewBomView(const CBomDefine& define)
{
    QStringList labels;
    for (int index = 0; index < count(); ++index)
        labels << tabText(index);
    const QString name = UniqueBomTabName(labels, define.m_strName);
    auto* view = new CUserBomView(m_document, m_host, this);
    addTab(view, name);
    m_document.AddView(view);
    view->SetBomDefine(define);
    const HlSmartPtr<CBOMTable> table(new CBOMTable);
    table->SetName(name);
    if (!m_document.Project().AppendInforObject(table.get()) || table->ObjectId().IsNull()) {
        CSharedGlobals::SetLastErrorCode(4);
        CReport report;
        report.addRecord(4, CSharedGlobals::ErrorWarningText(4, QStringLiteral("内存分配错误")),
                         QStringLiteral("CVantrelView::NewBomView"));
        if (m_host)
            m_host->OutPutMsg(&report);
        return;
    }
    // OpenStoredBomTables goes through these ids to bring the tab back when the task is opened in
    // a new window.
    m_document.Project().m_bomTables.append(table->ObjectId());
    view->SetBomTable(table.get());
    view->InitTablePrototype();
    // The new tab is the last one; selecting it activates the view through OnCurrentChanged before
    // the table is built.
    setCurrentIndex(count() - 1);
    view->BuildBomTable();
}

void CVantrelView::OpenStoredBomTables()
{
    const HlSmartPtr<CBOMConfig> config(m_document.Project().BomConfig().SafeOpenObject(0));
    for (const CInforDbObjectID& id : m_document.Project().m_bomTables) {
        const HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
        auto* table = dynamic_cast<CBOMTable*>(object.get());
        const QString defineName = table && !table->GetDefineName().isEmpty() ? table->GetDefineName() : QString();
        // A table's name is its tab label, which may carry a number from UniqueBomTabName, so the
        // stored definition name goes first and the table's name serves only when that is empty.
        const CBomDefine* define = table && config ? config->GetBomDefineFromName(defineName.isEmpty() ? table->GetName() : defineName)
                                                   : nullptr;
        // Without a configuration or a matching definition the table gets no tab, but its id stays
        // in the project.
        if (!define)
            continue;
        auto* view = new CUserBomView(m_document, m_host, this);
        addTab(view, table->GetName());
        m_document.AddView(view);
        view->SetBomDefine(*define);
        view->SetBomTable(table);
        view->InitTablePrototype();
        view->BuildBomTable();
    }
}

std::unique_ptr<QMenu> CVantrelView::TabMenuAt(QPoint point)
{
    const int index = tabBar()->tabAt(point);
    if (index < kFixedTabs || !BomViewAt(index))
        return nullptr;
    // The triggered signal carries no tab index, so OnDeleteView reads it from here.
    m_nMenuTab = index;
    auto menu = std::make_unique<QMenu>(this);
    QAction* remove = menu->addAction(QStringLiteral("删除(&D)"));
    remove->setObjectName(QString::number(ID_DELETE_VIEW));
    connect(remove, &QAction::triggered, this, [this] { OnDeleteView(); });
    return menu;
}

void CVantrelView::OnDeleteView()
{
    const int index = m_nMenuTab;
    if (index <= 0 || index >= count())
        return;
    // Moves to the left neighbour first, whose index the removal does not shift: deleting tab 3
    // selects tab 2, which stays tab 2.
    setCurrentIndex(index - 1);
    CUserBomView* view = BomViewAt(index);
    if (!view)
        return;
    removeTab(index);
    m_document.RemoveView(view);
    if (CBOMTable* table = view->GetBomTable()) {
        const CInforDbObjectID id = table->ObjectId();
        m_document.Project().m_bomTables.removeAll(id);
        m_document.Project().RemoveInforObject(id);
    }
    // The view lives on until the event loop deletes it, since removeTab does not delete a page,
    // so it must let go of the removed table now.
    view->SetBomTable(nullptr);
    view->deleteLater();
    // With no menu tab left, a repeated call returns at the index check.
    m_nMenuTab = -1;
    m_nActiveTab = currentIndex();
}

void CVantrelView::ShowPreview(QWidget* preview)
{
    QWidget* page = widget(0);
    m_layoutView->setVisible(!preview);
    if (m_preview) {
        m_preview->hide();  // its pages go before it does: it paints no more
        m_preview->deleteLater();  // it may be the sender of the close command
    }
    m_preview = preview;
    if (preview) {
        setCurrentIndex(0);
        // Adding the preview to the layout makes the page its parent.
        page->layout()->addWidget(preview);
    }
    tabBar()->setVisible(!preview);
    updateGeometry();
}

CChildFrame::CChildFrame(CVantrelDoc& document, CBrowserViewHost& browserHost, CTableViewHost* host,
                         CQuenmarViewHost* layoutHost, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document), m_view(new CVantrelView(document, browserHost, host, layoutHost, this))
{
    setWidget(m_view);
    m_view->OpenStoredBomTables();
    m_view->setCurrentIndex(0);
    setWindowTitle(document.GetTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);  // the main frame closes its tasks
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Without a handler the window closes unasked.
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
