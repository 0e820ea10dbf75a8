#pragma once
// The extraction configuration as a strip of tabs, one table page (CTableSetDlg) per table and a last tab
// "  +  " that adds one: page 1095 "图信息提取" of the all-settings dialog (CDrawingSetDlg) and dialog 1480
// "图形提取设置" on the current settings (CCurDrawingSetDlg), one class. The tab menu (371) adds, deletes and
// renames tables; a label that clashes with another tab's is numbered at once. OK writes exactly the table
// tabs, in tab order, after checking the summary tables' fields (message 40698).
#include "platform/framework/Configs.h"

#include <QDialog>

class AllSettingsContext;
class CSettingsScope;
class CTableSetDlg;
class QLineEdit;
class QTabWidget;

class CDrawingSetDlg : public QDialog {
public:
    enum { IDD = 1095, IDD_CUR = 1480, IDC_TABS = 1096, IDR_MENU = 371, ID_NEW = 372, ID_DELETE = 373, ID_RENAME = 374 };

    // A page: context is the all-settings dialog, null outside one.
    CDrawingSetDlg(AllSettingsContext* context, QWidget* parent);

    // The label for a tab that must not bear another tab's label; empty when none bears the candidate.
    static QString MakeUniqueTabLabel(const QStringList& labels, int active, const QString& candidate);
    static QString AddTabLabel();

    // The page was shown: the first call builds the tabs.
    void BuildTabs();
    QTabWidget& Tabs() { return *m_tabs; }
    const CInforDiggerConfig& DiggerConfig() const { return m_cDiggerConfig; }
    // The tab menu's commands on the active tab.
    void OnNewTable();
    void OnDeleteTable();
    void OnRenameTable();
    void accept() override;

protected:
    struct CurrentSettings {};
    CDrawingSetDlg(CurrentSettings, QWidget* parent);

private:
    void BuildControls();
    CTableSetDlg* MakePage(const CInforTableConfig* table);
    void InsertTable(CTableSetDlg* page, int index);
    void OnAddTabClicked(int index);
    void OnTabMenu(const QPoint& at);
    void CheckRenamedTab();
    void EndRename();
    QStringList Labels() const;
    bool IsTablePage(int index) const;
    bool CollectTables();
    CSettingsScope Scope() const;
    CBOMConfig SummaryTables() const;
    bool Deliver();

    AllSettingsContext* m_context = nullptr;
    bool m_current = false;
    CInforDiggerConfig m_cDiggerConfig;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_addPage = nullptr;
    QLineEdit* m_rename = nullptr;
    int m_nNewTableCount = 0;
    bool m_bTabsBuilt = false;
};

class CCurDrawingSetDlg : public CDrawingSetDlg {
public:
    explicit CCurDrawingSetDlg(QWidget* parent);
};
