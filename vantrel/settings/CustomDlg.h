#pragma once
// Dialog 1132 "自定义分类": up to five conditions on the fields of one information table and the expression
// that combines them, for a custom class of a summary-table definition or for its filter. It edits the
// object it is given on OK only; the definition dialog hands it copies, so cancelling the definition
// dialog drops the edit.
#include "platform/framework/Configs.h"

#include <QDialog>
#include <array>

class AllSettingsContext;
class QComboBox;
class QLineEdit;

// What the dialog reads of the summary-table definition dialog that opens it.
class CCustomDlgOwner {
public:
    virtual ~CCustomDlgOwner() = default;
    virtual QString Source() const = 0;    // the information source chosen there
    virtual QString Industry() const = 0;  // the configuration name ("" for the current settings)
    virtual AllSettingsContext* Context() const = 0;
    // Its class list: the names and the selected row (-1 none).
    virtual QStringList ClassNames() const = 0;
    virtual int SelectedClass() const = 0;
};

class CCustomDlg : public QDialog {
public:
    enum {
        IDD = 1132, IDC_NAME_LABEL = 1133, IDC_NAME = 1134, IDC_FIELD1 = 1135, IDC_OPERATOR1 = 1140,
        IDC_VALUE1 = 1145, IDC_EXPRESSION_LABEL = 1488, IDC_EXPRESSION = 1489
    };
    static constexpr int kRows = 5;
    enum class Mode { kClass, kFilter };

    // kClass: edited is a custom class, newClass false when an existing one is modified. kFilter: edited is
    // the definition's filter.
    CCustomDlg(CCustomDlgOwner& owner, CUserClassifyDefine& edited, Mode mode, bool newClass, QWidget* parent);

    // The field list offered in every row.
    static QStringList FieldChoices(CInforDiggerConfig& config, const QString& source);

    void accept() override;

private:
    void ShowConditions();
    void StoreConditions();

    CCustomDlgOwner& m_owner;
    CUserClassifyDefine& m_edited;
    Mode m_mode;
    bool m_newClass;
    QLineEdit* m_name;
    QLineEdit* m_expression;
    std::array<QComboBox*, kRows> m_fields{};
    std::array<QComboBox*, kRows> m_operators{};
    std::array<QLineEdit*, kRows> m_values{};
};
