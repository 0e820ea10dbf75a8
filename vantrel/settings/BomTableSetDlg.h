#pragma once
// The summary tables of a configuration: page 1109 "汇总表" of the all-settings dialog (CBomTableSetDlg)
// and dialog 368 "汇总设置" on the current settings (CCurBomTableSetDlg). One class; the twin differs in
// where it reads, where its OK delivers, its caption and its own buttons.
#include "platform/framework/Configs.h"
#include "vantrel/settings/TableDefineDlg.h"

#include <QDialog>

class AllSettingsContext;
class QLabel;
class QListWidget;
class QPushButton;

class CBomTableSetDlg : public QDialog, private CTableDefineOwner {
public:
    enum {
        IDD = 1109, IDD_CUR = 368, IDC_LIST = 1110, IDC_NEW = 1111, IDC_MODIFY = 1112, IDC_RENAME = 1113,
        IDC_DELETE = 1114, IDC_DESCRIPTION = 1115
    };

    // A page: context is the all-settings dialog around it, null outside one (then it edits the current
    // settings). It fills itself on its first activation.
    CBomTableSetDlg(AllSettingsContext* context, QWidget* parent);

    // The configuration name the definitions belong to ("" for the current settings outside a dialog).
    QString GetIndustry() const override { return m_strIndustry; }
    // Fills the page once, on its first activation; later calls do nothing.
    void OnActivate();
    // Stores the page's edits (nothing while it was never filled) and closes it with IDOK.
    void accept() override;

    const CBOMConfig& WorkingConfig() const { return m_working; }

protected:
    struct CurrentSettings {};
    CBomTableSetDlg(CurrentSettings, QWidget* parent);

private:
    // CTableDefineOwner
    AllSettingsContext* Context() const override { return m_context; }
    QStringList DefinitionNames() const override;
    int SelectedDefinition() const override;

    void BuildControls(QWidget* buttonsRow);
    void FillList();
    void UpdateButtons();
    void OnNew();
    void OnModify();
    bool MayReplaceUnreadableFile(const QString& name) const;
    void OnRename();
    void OnDelete();

    AllSettingsContext* m_context = nullptr;
    bool m_current = false;
    CBOMConfig m_working;  // its definitions in list order
    QString m_strIndustry;
    bool m_filled = false;
    QListWidget* m_list = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
};

// Dialog 368 "汇总设置": the current settings' summary tables; its OK assigns them to the current settings,
// which the settings road applies to the active task. Nothing is saved under a name.
class CCurBomTableSetDlg : public CBomTableSetDlg {
public:
    explicit CCurBomTableSetDlg(QWidget* parent);
};
