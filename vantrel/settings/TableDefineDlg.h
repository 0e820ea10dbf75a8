#pragma once
// Dialog 1117 "汇总表定义": one summary-table definition (name, information source, filter, classification,
// sum expressions, display fields). Fields are picked from pop-up menus into the texts. The custom classes
// and the filter are edited as copies and written to the definition with everything else on OK, so Cancel
// leaves the definition as it was.
#include "platform/framework/Configs.h"
#include "vantrel/settings/CustomDlg.h"
#include "vantrel/settings/DefinitionTexts.h"

#include <QDialog>
#include <array>

class AllSettingsContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

// What the dialog reads of the summary-table page that opens it.
class CTableDefineOwner {
public:
    virtual ~CTableDefineOwner() = default;
    virtual QString GetIndustry() const = 0;  // "" for the current settings
    virtual AllSettingsContext* Context() const = 0;
    // The page's definition list: the names and the selected row (-1 none).
    virtual QStringList DefinitionNames() const = 0;
    virtual int SelectedDefinition() const = 0;
};

class CTableDefineDlg : public QDialog, private CCustomDlgOwner {
public:
    enum {
        IDD = 1117, IDC_NAME = 1118, IDC_SOURCE = 1456, IDC_FILTER = 1120, IDC_BY_FIELD = 1121, IDC_CUSTOM = 1122,
        IDC_FIELD_LABEL = 1490, IDC_FIELD = 1461, IDC_FIELD_MENU = 417, IDC_CLASSES = 1124, IDC_NEW_CLASS = 1125,
        IDC_MODIFY_CLASS = 1126, IDC_RENAME_CLASS = 1127, IDC_DELETE_CLASS = 1128, IDC_SUM1 = 1482,
        IDC_SUM1_MENU = 1476, IDC_SUM2_MENU = 1478, IDC_DISPLAY = 1129, IDC_DISPLAY_MENU = 425,
        IDR_FIELD_MENU = 433, IDR_SUM_MENU = 434, IDR_DISPLAY_MENU = 435
    };
    static constexpr int kSums = 5;

    // newDefine false when an existing definition is modified (its own name is then not a duplicate).
    CTableDefineDlg(CBomDefine& define, CTableDefineOwner& owner, bool newDefine, QWidget* parent);

    // The pick lists of the chosen source.
    const QStringList& UserFields() const { return m_userFields; }
    const QStringList& SysFields() const { return m_sysFields; }

    // The pick menu of a "<<" button (433, 434 or 435 by the button's edit), opened beside the button.
    QMenu* OnPickMenu(deftext::Target target);
    void OnPickUserField(int index);
    void OnPickSysField(int index);
    void OnPickSumField(int index);
    void OnPickOperator(int index);

    void accept() override;

private:
    // CCustomDlgOwner
    QString Source() const override { return m_strSource; }
    QString Industry() const override { return m_strIndustry; }
    AllSettingsContext* Context() const override { return m_owner.Context(); }
    QStringList ClassNames() const override;
    int SelectedClass() const override;

    void BuildControls();
    QWidget* BuildClassifyGroup();
    QWidget* BuildSumGroup();
    void FillFromDefinition();
    void RebuildFieldLists();
    void OnSelchangeSource();
    void ApplyClassifyMode();
    void OnNewClass();
    void OnModifyClass();
    void OnRenameClass();
    void OnDeleteClass();
    void OnFilter();
    bool CheckDisplayFields();
    QLineEdit* TargetEdit() const;
    void InsertPick(const QString& name, const QString& displayToken);
    void SelectClass(int row);

    CBomDefine& m_define;
    CTableDefineOwner& m_owner;
    bool m_bNewDefine;
    CInforDiggerConfig m_cDiggerConfig;
    QString m_strIndustry;
    QString m_strSource;
    QStringList m_userFields, m_sysFields;
    deftext::Target m_nMenuTarget = deftext::kClassifyField;
    // The definition's classes and filter as edited here, written on OK.
    QList<CUserClassifyDefine> m_classes;
    CUserClassifyDefine m_filter;

    QLineEdit* m_name = nullptr;
    QComboBox* m_source = nullptr;
    QRadioButton* m_byField = nullptr;
    QRadioButton* m_custom = nullptr;
    QLabel* m_fieldLabel = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_fieldMenu = nullptr;
    QListWidget* m_classList = nullptr;
    std::array<QPushButton*, 4> m_classButtons{};
    std::array<QLineEdit*, kSums> m_sums{};
    std::array<QPushButton*, deftext::kDisplay + 1> m_menuButtons{};  // by target
    QLineEdit* m_display = nullptr;
};
