/*
 * Edits the information tables of a configuration as tabs, one page per table, with a last tab
 * that adds a new one. BuildTabs reads the settings once and copies each table into its page; from
 * then on the pages hold the edits and the tab labels hold the names. On OK, accept collects the
 * tables in tab order, checks them against the summary tables and lets Deliver put them where the
 * mode requires. The adding tab has to stay last, because new pages are inserted at count - 1.
 */
#include "vantrel/settings/DrawingSetDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/AllSettingsContext.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/SettingsScope.h"
#include "vantrel/settings/SummaryFieldCheck.h"
#include "vantrel/settings/TableSetDlg.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

QString CDrawingSetDlg::AddTabLabel() { return QStringLiteral("  +  "); }

// An empty result means that the candidate can stay. The name moves on during the pass: for T1,
// T2, T1 with the last one active, T1 meets the first label and becomes T2, meets the second and
// becomes T3. A name without trailing digits gets a 1.
QString CDrawingSetDlg::MakeUniqueTabLabel(const QStringList& labels, int active, const QString& candidate)
{
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)$"));
    QString result, name = candidate;
    for (int i = 0; i < labels.size(); ++i) {
        // The active tab is skipped because it already bears the candidate and would clash with
        // itself.
        if (i == active || labels[i] != name)
            continue;
        const QRegularExpressionMatch digits = trailingDigits.match(name);
        name = digits.hasMatch() ? name.left(digits.capturedStart()) + QString::number(digits.captured(1).toLongLong() + 1)
                                 : name + u'1';
        result = name;
    }
    return result;
}

// Only the controls are made here; the tabs wait for BuildTabs, and until then accept has nothing
// to store.
CDrawingSetDlg::CDrawingSetDlg(AllSettingsContext* context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QString::number(IDD));
    BuildControls();
}

CDrawingSetDlg::CDrawingSetDlg(CurrentSettings, QWidget* parent) : QDialog(parent), m_current(true)
{
    BuildControls();
    // The cast relies on BuildControls having installed a QVBoxLayout, so it must run first.
    // m_current is already set in the initializer list because BuildTabs reads it through MakePage
    // and Scope.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(dlgkit::CurrentSettingsTwin(this, IDD_CUR, QStringLiteral("图形提取设置")));
    BuildTabs();
}

CCurDrawingSetDlg::CCurDrawingSetDlg(QWidget* parent) : CDrawingSetDlg(CurrentSettings{}, parent) {}

void CDrawingSetDlg::BuildControls()
{
    setMinimumSize(dlgkit::DluX(420), dlgkit::DluY(260));
    auto* layout = new QVBoxLayout(this);
    m_tabs = dlgkit::Named(new QTabWidget, IDC_TABS);
    // The tab bar emits customContextMenuRequested only under this policy.
    m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tabs, 1);
    // A click signal is needed, not a change of the current tab: with no tables the adding tab is
    // already current, and setCurrentIndex calls in the code must not add a table.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) { OnAddTabClicked(index); });
    connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnTabMenu(at); });
}

// ---- tabs --------------------------------------------------------------------------------------------------

CTableSetDlg* CDrawingSetDlg::MakePage(const CInforTableConfig* table)
{
    CTableSetDlg* page = m_current ? new CCurTableSetDlg(nullptr) : new CTableSetDlg(nullptr);
    // Clears the window flag, so that the page shows inside the tab and not as a window of its
    // own.
    page->setWindowFlags(Qt::Widget);
    if (table)
        page->m_cTableConfig = *table;
    return page;
}

// The page's table must be set before this call, since the label is taken from it and OnInitDialog
// runs here. The tab widget takes over the page.
void CDrawingSetDlg::InsertTable(CTableSetDlg* page, int index)
{
    const QString label = page->m_cTableConfig.m_strName;
    m_tabs->insertTab(index, page, label);
    page->OnInitDialog();
}

void CDrawingSetDlg::BuildTabs()
{
    // A second run would add all tables again, behind the adding tab.
    if (m_bTabsBuilt)
        return;
    m_bTabsBuilt = true;
    Scope().ReadReported(m_cDiggerConfig, MainUserPreference::m_cInforDiggerConfig, QStringLiteral("CDrawingSetDlg::BuildTabs"));
    for (const CInforTableConfig& table : std::as_const(m_cDiggerConfig.m_tables))
        InsertTable(MakePage(&table), m_tabs->count());
    m_addPage = new QWidget;
    m_tabs->addTab(m_addPage, AddTabLabel());
    // Shows the first table, or the adding tab when there is none.
    m_tabs->setCurrentIndex(0);
}

QStringList CDrawingSetDlg::Labels() const
{
    QStringList labels;
    for (int i = 0; i < m_tabs->count(); ++i)
        labels << m_tabs->tabText(i);
    return labels;
}

bool CDrawingSetDlg::IsTablePage(int index) const { return index >= 0 && m_tabs->widget(index) != m_addPage; }

// A new table before "  +  ", labelled 新配置表N and made unique among the tabs.
void CDrawingSetDlg::OnAddTabClicked(int index)
{
    if (index < 0 || m_tabs->widget(index) != m_addPage)
        return;
    CTableSetDlg* page = MakePage(nullptr);
    page->m_bNewTable = true;
    page->m_cTableConfig.m_strName = QStringLiteral("新配置表%1").arg(++m_nNewTableCount);
    // This is the index of the adding tab; inserting there moves that tab one to the right and
    // keeps it last.
    const int at = m_tabs->count() - 1;
    InsertTable(page, at);
    m_tabs->setCurrentIndex(at);
    // Checked after the insertion, with the new tab's own index left out of the comparison.
    const QString unique = MakeUniqueTabLabel(Labels(), at, m_tabs->tabText(at));
    if (!unique.isEmpty())
        m_tabs->setTabText(at, unique);
}

void CDrawingSetDlg::OnTabMenu(const QPoint& at)
{
    const int tab = m_tabs->tabBar()->tabAt(at);
    // tabAt gives -1 beside the tabs, which is turned away here together with the adding tab.
    if (!IsTablePage(tab))
        return;
    // The menu's commands work on the current tab, so the tab under the pointer must become
    // current first.
    m_tabs->setCurrentIndex(tab);
    QMenu menu(this);
    menu.setObjectName(QString::number(IDR_MENU));
    menu.addAction(QStringLiteral("新建(&N)"), this, [this] { OnNewTable(); })->setObjectName(QString::number(ID_NEW));
    menu.addAction(QStringLiteral("删除(&D)"), this, [this] { OnDeleteTable(); })->setObjectName(QString::number(ID_DELETE));
    menu.addAction(QStringLiteral("重命名(&E)"), this, [this] { OnRenameTable(); })->setObjectName(QString::number(ID_RENAME));
    menu.exec(m_tabs->tabBar()->mapToGlobal(at));
}

void CDrawingSetDlg::OnNewTable()
{
    if (!IsTablePage(m_tabs->currentIndex()))
        return;
    CTableSetDlg* page = MakePage(nullptr);
    page->m_cTableConfig.m_strName = QStringLiteral("新配置表%1").arg(++m_nNewTableCount);
    InsertTable(page, m_tabs->count() - 1);
    const int next = m_tabs->currentIndex() + 1;
    m_tabs->setCurrentIndex(next);
    const QString unique = MakeUniqueTabLabel(Labels(), next, m_tabs->tabText(next));
    if (!unique.isEmpty())
        m_tabs->setTabText(next, unique);
}

// The page goes with its tab; the tab before it becomes active (the next one for the first tab).
void CDrawingSetDlg::OnDeleteTable()
{
    const int tab = m_tabs->currentIndex();
    if (!IsTablePage(tab))
        return;
    QWidget* page = m_tabs->widget(tab);
    // Choosing the neighbour before the removal settles which tab becomes active. For the first
    // tab, tab + 1 exists in any case, as the adding tab follows the last table.
    m_tabs->setCurrentIndex(tab > 0 ? tab - 1 : tab + 1);
    m_tabs->removeTab(tab);
    // removeTab takes the page out without deleting it.
    page->deleteLater();
}

void CDrawingSetDlg::OnRenameTable()
{
    const int tab = m_tabs->currentIndex();
    if (!IsTablePage(tab))
        return;
    QTabBar* bar = m_tabs->tabBar();
    // The edit is a child of the tab bar outside any layout, so it is laid over the tab by hand.
    m_rename = dlgkit::Named(new QLineEdit(bar), ID_RENAME);
    m_rename->setGeometry(bar->tabRect(tab));
    m_rename->setText(m_tabs->tabText(tab));
    m_rename->selectAll();
    m_rename->show();
    m_rename->setFocus();
    connect(m_rename, &QLineEdit::editingFinished, this, [this] { EndRename(); });
}

// A rename ends when editing finishes (Enter or the focus leaving); a clash is numbered at once.
void CDrawingSetDlg::EndRename()
{
    if (!m_rename)
        return;
    // editingFinished can come twice, for Enter and again when hiding the edit takes its focus.
    // Clearing the member first makes the second call return at the top.
    QLineEdit* rename = std::exchange(m_rename, nullptr);
    m_tabs->setTabText(m_tabs->currentIndex(), rename->text());
    rename->hide();
    // The edit is still emitting its signal here, so it must not be deleted at once.
    rename->deleteLater();
    CheckRenamedTab();
}

// Renaming B to A beside an existing A gives A1.
void CDrawingSetDlg::CheckRenamedTab()
{
    const int tab = m_tabs->currentIndex();
    const QString unique = MakeUniqueTabLabel(Labels(), tab, m_tabs->tabText(tab));
    if (!unique.isEmpty())
        m_tabs->setTabText(tab, unique);
}

// ---- OK ----------------------------------------------------------------------------------------------------

// Exactly the table tabs, in tab order, with their labels as names; false without a table tab.
bool CDrawingSetDlg::CollectTables()
{
    QList<CInforTableConfig> tables;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (!IsTablePage(i))
            continue;
        // The cast holds because every tab page except the adding one comes from MakePage.
        auto* page = static_cast<CTableSetDlg*>(m_tabs->widget(i));
        // The order matters: the page gets its label as name, OnOK runs, and only then is its
        // table copied.
        page->m_strTableName = m_tabs->tabText(i);
        page->OnOK();
        tables << page->m_cTableConfig;
    }
    if (tables.isEmpty())
        return false;
    // Only the tables are replaced; whatever else the settings held when read stays. With no table
    // tab the function has returned before this and m_cDiggerConfig is untouched.
    m_cDiggerConfig.m_tables = tables;
    return true;
}

// The summary tables the fields are checked against: the ones the same settings hold; in memory the working
// set's, which the summary-table page has just filled.
CBOMConfig CDrawingSetDlg::SummaryTables() const
{
    if (!m_current && m_context && m_context->IsInMemory())
        return m_context->WorkingSet().m_cBomConfig;
    CBOMConfig bom;
    Scope().ReadReported(bom, MainUserPreference::m_cBomConfig, QStringLiteral("CDrawingSetDlg::OnOK"));
    return bom;
}

// The current settings for the current-settings dialog and outside the all-settings dialog.
CSettingsScope CDrawingSetDlg::Scope() const
{
    return m_current || !m_context ? CSettingsScope(nullptr, QString())
                                   : CSettingsScope(m_context, m_context->ConfigurationName());
}

// False means that saving failed and the user has been told; accept then leaves the dialog open
// with its edits.
bool CDrawingSetDlg::Deliver()
{
    if (m_current) {
        MainUserPreference::m_cInforDiggerConfig = m_cDiggerConfig;
        return true;
    }
    // Without a surrounding dialog there is no place to deliver to, and the page may still close.
    if (!m_context)
        return true;
    if (m_context->IsInMemory()) {
        m_context->WorkingSet().m_cInforDiggerConfig = m_cDiggerConfig;
        return true;
    }
    if (!m_cDiggerConfig.Save(m_context->ConfigurationName())) {
        sys::prompts().messageBox(QStringLiteral("配置“%1”的信息提取设置无法保存。").arg(m_context->ConfigurationName()),
                                  QString(), sys::MB_OK | sys::MB_ICONERROR);
        return false;
    }
    // After a successful save the current settings take over the tables as well, but keep their
    // other members.
    MainUserPreference::m_cInforDiggerConfig.m_tables = m_cDiggerConfig.m_tables;
    return true;
}

void CDrawingSetDlg::accept()
{
    // A page never shown has nothing to store and nothing to ask; so has one without a table tab.
    if (!m_bTabsBuilt || !CollectTables()) {
        if (!m_current)
            QDialog::accept();
        return;
    }
    QString problem;
    // A failed check does not block by itself: the user sees the problem, and OK goes on to
    // Deliver with the tables as they are.
    if (!CheckSummaryFields(m_cDiggerConfig, SummaryTables(), problem)) {
        const QString text = FormatText(CResourceString(40698, "%s包含错误或不存在,点击确定保存"), {problem});
        if (sys::prompts().messageBox(text, QString(), sys::MB_OKCANCEL | sys::MB_ICONQUESTION) != sys::IDOK) {
            if (!m_current)
                QDialog::accept();  // the all-settings dialog closes all the same, with this configuration unchanged
            // After Cancel the current-settings dialog stays open for further editing.
            return;
        }
    }
    if (Deliver())
        QDialog::accept();
}
