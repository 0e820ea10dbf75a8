/*
 * Edits one set of conditions as five rows of field, operator and value, together with the
 * expression that refers to them by row number. The constructor builds the controls, reads the
 * settings its owner names and fills the field lists, and only then shows the stored conditions.
 * The controls hold every change until accept, which checks a class name first and then writes the
 * complete rows and the renumbered expression into the edited object. A refused name therefore
 * leaves that object as it was.
 */
#include "vantrel/settings/CustomDlg.h"

#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/settings/DefinitionTexts.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/RenameDlg.h"
#include "vantrel/settings/SettingsScope.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The position in this list is the operator number that conditions store, so moving or inserting
// an entry would change what existing conditions mean.
const QStringList& OperatorNames()
{
    static const QStringList names{QStringLiteral("<通配符>"), QStringLiteral("<正则表达式>"), QStringLiteral(">"),
                                   QStringLiteral(">="),       QStringLiteral("<"),            QStringLiteral("<="),
                                   QStringLiteral("=")};
    return names;
}

QString Bracketed(const QString& name) { return u'[' + name + u']'; }

// The selected operator; a typed text counts as none.
int SelectedOperator(const QComboBox* combo)
{
    // The combo is editable, so its index can still point to the last picked entry while the edit
    // holds something else. With ">" picked (index 2) and ">x" typed over it, the texts differ and
    // the result is -1.
    const int index = combo->currentIndex();
    return index >= 0 && combo->currentText() == combo->itemText(index) ? index : -1;
}

}  // namespace

// The owner and the edited object are kept by reference, so both must outlive the dialog.
CCustomDlg::CCustomDlg(CCustomDlgOwner& owner, CUserClassifyDefine& edited, Mode mode, bool newClass,
                       QWidget* parent)
    : QDialog(parent), m_owner(owner), m_edited(edited), m_mode(mode), m_newClass(newClass),
      m_name(dlgkit::Named(new QLineEdit, IDC_NAME)), m_expression(dlgkit::Named(new QLineEdit, IDC_EXPRESSION))
{
    setObjectName(QString::number(IDD));
    const bool filter = mode == Mode::kFilter;
    setWindowTitle(filter ? CResourceString(40035, "过滤条件").Text() : QStringLiteral("自定义分类"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(dlgkit::Named(
        new QLabel(filter ? CResourceString(40036, "过滤器名称").Text() : QStringLiteral("分类名称:")), IDC_NAME_LABEL));
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);

    auto* group = new QGroupBox(QStringLiteral("判定条件列表"));
    auto* grid = new QGridLayout(group);
    // Ids run on by row: fields 1135 to 1139, operators 1140 to 1144, values 1145 to 1149. A sixth
    // row would give its field the id of the first operator.
    for (int row = 0; row < kRows; ++row) {
        m_fields[row] = dlgkit::Named(new QComboBox, IDC_FIELD1 + row);
        m_operators[row] = dlgkit::Named(new QComboBox, IDC_OPERATOR1 + row);
        m_values[row] = dlgkit::Named(new QLineEdit, IDC_VALUE1 + row);
        for (QComboBox* combo : {m_fields[row], m_operators[row]}) {
            combo->setEditable(true);
            // Without NoInsert, Enter would add the typed text as an entry, and the operator
            // entries would no longer match OperatorNames.
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        m_fields[row]->setMinimumWidth(dlgkit::DluX(90));
        m_operators[row]->addItems(OperatorNames());
        // Filling an empty combo selects its first entry; -1 keeps the row blank, so an untouched
        // row is not stored as a condition.
        m_operators[row]->setCurrentIndex(-1);
        grid->addWidget(new QLabel(QStringLiteral("条件%1:").arg(row + 1)), row, 0);
        grid->addWidget(m_fields[row], row, 1);
        grid->addWidget(new QLabel(QStringLiteral("的内容")), row, 2);
        grid->addWidget(m_operators[row], row, 3);
        grid->addWidget(m_values[row], row, 4);
    }
    layout->addWidget(group);
    layout->addWidget(dlgkit::Named(
        new QLabel(filter ? CResourceString(40037, "过滤判定表达式").Text() : QStringLiteral("分类判定表达式:")),
        IDC_EXPRESSION_LABEL));
    layout->addWidget(m_expression);
    layout->addLayout(dlgkit::OkCancelRow(this));

    // A filter has no name: its edit stays empty and off.
    if (filter)
        m_name->setEnabled(false);
    else
        m_name->setText(edited.m_strName);
    m_expression->setText(edited.m_strExpression);
    CInforDiggerConfig config;
    CSettingsScope(owner.Context(), owner.Industry()).Read(config, MainUserPreference::m_cInforDiggerConfig);
    const QStringList fields = FieldChoices(config, owner.Source());
    for (QComboBox* combo : m_fields) {
        combo->addItems(fields);
        combo->setCurrentIndex(-1);
    }
    // Comes last because it selects among the choices just added, and the reset to -1 above would
    // clear its selections.
    ShowConditions();
}

// Takes the fields of each active table named source, leaving out system fields there and
// appending them once at the end. A source that matches no table still offers the system fields.
QStringList CCustomDlg::FieldChoices(CInforDiggerConfig& config, const QString& source)
{
    QStringList fields;
    for (int t = 0; t < config.GetTableConfigsCount(); ++t) {
        const CInforTableConfig* table = config.GetTableConfigAt(t);
        if (table->m_nFlags == CInforTableConfig::kInactive || table->m_strName != source)
            continue;
        for (const CInforField& field : table->m_fields)
            if (!IsSysField(field.m_strName))
                fields.append(Bracketed(field.m_strName));
    }
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i)
        fields.append(Bracketed(CSharedGlobals::GetSysFieldAt(i)->name));
    return fields;
}

void CCustomDlg::ShowConditions()
{
    const int shown = std::min<int>(kRows, m_edited.m_conditions.size());
    for (int row = 0; row < shown; ++row) {
        const CConditionalStatement& condition = m_edited.m_conditions[row];
        QComboBox* field = m_fields[row];
        // A stored field that the source does not offer is added to its own row. Otherwise the row
        // would come up without a field and be dropped on OK.
        if (field->findText(condition.m_strField) < 0)
            field->addItem(condition.m_strField);
        field->setCurrentIndex(field->findText(condition.m_strField));
        // An operator number outside the list shows as blank, and the row counts as incomplete
        // until one is picked.
        m_operators[row]->setCurrentIndex(condition.m_nOperator >= 0 && condition.m_nOperator < OperatorNames().size()
                                              ? condition.m_nOperator
                                              : -1);
        m_values[row]->setText(condition.m_strValue);
    }
}

// Complete rows only, in order; the expression's condition references follow their rows.
void CCustomDlg::StoreConditions()
{
    m_edited.m_conditions.clear();
    // One number per row, dropped rows included, because RenumberConditions looks them up by row.
    // With only rows 1 and 3 complete the list is 1, 0, 2, 0, 0, and "#3" in the expression
    // becomes "#2".
    QList<int> numbers;
    for (int row = 0; row < kRows; ++row) {
        const QString field = m_fields[row]->currentText();
        const int op = SelectedOperator(m_operators[row]);
        const QString value = m_values[row]->text();
        if (field.isEmpty() || op < 0 || value.isEmpty()) {
            numbers.append(0);
            continue;
        }
        m_edited.m_conditions.append(CConditionalStatement{field, op, value});
        numbers.append(int(m_edited.m_conditions.size()));
    }
    m_edited.m_strExpression = deftext::RenumberConditions(m_expression->text(), numbers);
}

void CCustomDlg::accept()
{
    if (m_mode == Mode::kClass) {
        const QString name = m_name->text();
        if (!AcceptListName(name, m_owner.ClassNames(), m_newClass ? -1 : m_owner.SelectedClass()))
            return;
        m_edited.m_strName = name;
    }
    StoreConditions();
    QDialog::accept();
}
