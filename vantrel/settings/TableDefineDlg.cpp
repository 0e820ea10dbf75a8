/*
 * Edits one summary-table definition through a form that is filled once and written back once. The
 * constructor builds the controls, then loads the extraction configuration, which supplies the
 * sources and the fields to pick, and copies the definition into the controls. Pop-up menus
 * remember their target edit in m_nMenuTarget, and the pick handlers insert into that edit. Custom
 * classes live in m_classes and, row for row, in m_classList, so each change must touch both.
 * accept() runs its checks before it writes anything to the definition.
 */
#include "vantrel/settings/TableDefineDlg.h"

#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/RenameDlg.h"
#include "vantrel/settings/SettingsScope.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using deftext::Target;

QString Bracketed(const QString& name) { return u'[' + name + u']'; }

// A sub-menu of pick entries; picking entry i calls pick(i).
void AddPickMenu(QMenu* menu, const QString& title, const QStringList& entries, const std::function<void(int)>& pick)
{
    // The menu is the context object of the connections, so they end when it is deleted. The
    // lambda copies pick because the menu is still open after this function has returned.
    QMenu* sub = menu->addMenu(title);
    for (int i = 0; i < entries.size(); ++i)
        QObject::connect(sub->addAction(entries[i]), &QAction::triggered, menu, [pick, i] { pick(i); });
}

QPushButton* MenuButton(int id)
{
    QPushButton* button = dlgkit::Button(QStringLiteral("<<"), id);
    button->setFixedWidth(dlgkit::DluX(16));
    return button;
}

}  // namespace

// The definition and the owner are held by reference and must outlive the dialog, while the
// classes and the filter are copied here. The controls must exist before FillFromDefinition writes
// to them.
CTableDefineDlg::CTableDefineDlg(CBomDefine& define, CTableDefineOwner& owner, bool newDefine, QWidget* parent)
    : QDialog(parent), m_define(define), m_owner(owner), m_bNewDefine(newDefine), m_classes(define.m_userClasses),
      m_filter(define.m_cFilter)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("汇总表定义"));
    BuildControls();
    FillFromDefinition();
}

void CTableDefineDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_name = dlgkit::Named(new QLineEdit, IDC_NAME);
    m_source = dlgkit::Named(new QComboBox, IDC_SOURCE);
    m_source->setEditable(true);
    // Text typed into the editable box does not become a list entry, so the list holds only the
    // tables of the configuration. accept() still stores the typed text, as it takes the current
    // text and not the index.
    m_source->setInsertPolicy(QComboBox::NoInsert);
    QPushButton* filter = dlgkit::Button(QStringLiteral("过滤..."), IDC_FILTER);
    top->addWidget(new QLabel(QStringLiteral("表名称:")), 0, 0);
    top->addWidget(m_name, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("信息来源:")), 1, 0);
    top->addWidget(m_source, 1, 1);
    top->addWidget(filter, 1, 2);
    layout->addLayout(top);
    layout->addWidget(BuildClassifyGroup());
    layout->addWidget(BuildSumGroup());
    auto* display = new QGroupBox(QStringLiteral("汇总表显示字段"));
    auto* displayRow = new QHBoxLayout(display);
    m_display = dlgkit::Named(new QLineEdit, IDC_DISPLAY);
    // The button is also filed under its target, which is how OnPickMenu finds the place to open
    // the menu.
    QPushButton* displayMenu = m_menuButtons[deftext::kDisplay] = MenuButton(IDC_DISPLAY_MENU);
    displayRow->addWidget(m_display);
    displayRow->addWidget(displayMenu);
    layout->addWidget(display);
    layout->addLayout(dlgkit::OkCancelRow(this));
    setMinimumWidth(dlgkit::DluX(300));

    // The signals are connected before the form is filled, so FillFromDefinition has to block
    // those of the source box while it fills that.
    connect(filter, &QPushButton::clicked, this, [this] { OnFilter(); });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeSource(); });
    connect(displayMenu, &QPushButton::clicked, this, [this] { OnPickMenu(deftext::kDisplay); });
}

QWidget* CTableDefineDlg::BuildClassifyGroup()
{
    auto* group = new QGroupBox(QStringLiteral("分类汇总"));
    auto* grid = new QGridLayout(group);
    // Both radio buttons end up as children of the group box, which makes them exclude each other
    // without a button group.
    m_byField = dlgkit::Named(new QRadioButton(QStringLiteral("按字段内容分类")), IDC_BY_FIELD);
    m_custom = dlgkit::Named(new QRadioButton(QStringLiteral("自定义分类")), IDC_CUSTOM);
    m_fieldLabel = dlgkit::Named(new QLabel(QStringLiteral("字段名:")), IDC_FIELD_LABEL);
    m_field = dlgkit::Named(new QLineEdit, IDC_FIELD);
    m_fieldMenu = m_menuButtons[deftext::kClassifyField] = MenuButton(IDC_FIELD_MENU);
    m_classList = dlgkit::Named(new QListWidget, IDC_CLASSES);
    m_classList->setMaximumHeight(dlgkit::DluY(48));
    grid->addWidget(m_byField, 0, 0);
    grid->addWidget(m_fieldLabel, 0, 1);
    grid->addWidget(m_field, 0, 2);
    grid->addWidget(m_fieldMenu, 0, 3);
    grid->addWidget(m_custom, 1, 0);
    grid->addWidget(m_classList, 1, 1, 1, 3);
    auto* buttons = new QVBoxLayout;
    const char* texts[] = {"新建", "修改", "重命名", "删除"};
    for (int i = 0; i < 4; ++i) {
        // The ids run from 1125 to 1128 in the order of the texts and must match the enum. The
        // index carries meaning too: the connections below and ApplyClassifyMode count on 0 being
        // the button for a new class and 1 to 3 those that work on the selected one.
        m_classButtons[i] = dlgkit::Button(QString::fromUtf8(texts[i]), IDC_NEW_CLASS + i);
        buttons->addWidget(m_classButtons[i]);
    }
    grid->addLayout(buttons, 1, 4);

    // clicked comes only from the user and not from setChecked, so code that sets a mode has to
    // call ApplyClassifyMode itself.
    connect(m_byField, &QRadioButton::clicked, this, [this] { ApplyClassifyMode(); });
    connect(m_custom, &QRadioButton::clicked, this, [this] { ApplyClassifyMode(); });
    connect(m_fieldMenu, &QPushButton::clicked, this, [this] { OnPickMenu(deftext::kClassifyField); });
    connect(m_classButtons[0], &QPushButton::clicked, this, [this] { OnNewClass(); });
    connect(m_classButtons[1], &QPushButton::clicked, this, [this] { OnModifyClass(); });
    connect(m_classButtons[2], &QPushButton::clicked, this, [this] { OnRenameClass(); });
    connect(m_classButtons[3], &QPushButton::clicked, this, [this] { OnDeleteClass(); });
    connect(m_classList, &QListWidget::currentRowChanged, this, [this] { ApplyClassifyMode(); });
    return group;
}

QWidget* CTableDefineDlg::BuildSumGroup()
{
    auto* group = new QGroupBox(QStringLiteral("汇总表达式"));
    auto* grid = new QGridLayout(group);
    for (int n = 0; n < kSums; ++n) {
        m_sums[n] = dlgkit::Named(new QLineEdit, IDC_SUM1 + n);
        // The menu ids are not one run: the first is 1476 and the others start at 1478, so n = 1
        // gives 1478 and n = 4 gives 1481. The index kSum1 + n needs the five sum targets to be
        // consecutive.
        QPushButton* menu = m_menuButtons[deftext::kSum1 + n] = MenuButton(n == 0 ? IDC_SUM1_MENU : IDC_SUM2_MENU + n - 1);
        grid->addWidget(new QLabel(QStringLiteral("Sum%1:").arg(n + 1)), n, 0);
        grid->addWidget(m_sums[n], n, 1);
        grid->addWidget(menu, n, 2);
        connect(menu, &QPushButton::clicked, this, [this, n] { OnPickMenu(Target(deftext::kSum1 + n)); });
    }
    return group;
}

// Works in order of dependence: the configuration name leads to the extraction configuration, that
// to the source list, and the chosen source to the field lists.
void CTableDefineDlg::FillFromDefinition()
{
    m_strIndustry = m_owner.GetIndustry();
    CSettingsScope(m_owner.Context(), m_strIndustry).Read(m_cDiggerConfig, MainUserPreference::m_cInforDiggerConfig);
    m_name->setText(m_define.m_strName);
    {
        // Adding the first item to an empty combo box already selects it, which would run
        // OnSelchangeSource in the middle of filling. The blocker ends with this scope, so later
        // choices by the user get through.
        const QSignalBlocker block(m_source);
        for (int t = 0; t < m_cDiggerConfig.GetTableConfigsCount(); ++t) {
            const CInforTableConfig* table = m_cDiggerConfig.GetTableConfigAt(t);
            if (table->m_nFlags != CInforTableConfig::kInactive)
                m_source->addItem(table->m_strName);
        }
        // The lookup ignores case, so a stored "rooms" finds the table "Rooms". A source that is
        // empty or not listed falls back to the first table, and without any table the index is
        // -1.
        const int found = m_define.m_strSource.isEmpty() ? -1 : m_source->findText(m_define.m_strSource, Qt::MatchFixedString);
        m_source->setCurrentIndex(found >= 0 ? found : (m_source->count() > 0 ? 0 : -1));
    }
    // Taken from the box and not from the definition, because RebuildFieldLists compares names
    // exactly and needs the spelling of the list.
    m_strSource = m_source->currentIndex() >= 0 ? m_source->currentText() : QString();
    RebuildFieldLists();
    m_field->setText(m_define.m_strClassifyField);
    (m_define.m_nClassifyMode == 1 ? m_custom : m_byField)->setChecked(true);
    for (const CUserClassifyDefine& c : std::as_const(m_classes))
        m_classList->addItem(c.m_strName);
    if (m_classList->count() > 0)
        m_classList->setCurrentRow(0);
    // n counts filled edits, not stored expressions: an empty expression uses up no edit, and
    // filling stops after the fifth.
    int n = 0;
    for (const CSumExpressionDefine& sum : std::as_const(m_define.m_sumExpressions))
        if (!sum.m_strExpression.isEmpty() && n < kSums)
            m_sums[n++]->setText(sum.m_strExpression);
    m_display->setText(m_define.m_strDisplayFields);
    // Needed even though selecting row 0 above already triggers it: with no classes no row
    // changes, and the controls would not be matched to the mode.
    ApplyClassifyMode();
}

// Derives both pick lists from m_strSource and the configuration loaded at the start. The pick
// handlers use indexes into these lists, so the menus must be built from the same lists. System
// fields are the same for every source.
void CTableDefineDlg::RebuildFieldLists()
{
    m_userFields.clear();
    m_sysFields.clear();
    for (int t = 0; t < m_cDiggerConfig.GetTableConfigsCount(); ++t) {
        const CInforTableConfig* table = m_cDiggerConfig.GetTableConfigAt(t);
        // Tables that share the chosen name all contribute, as long as they are active.
        if (table->m_strName != m_strSource || table->m_nFlags == CInforTableConfig::kInactive)
            continue;
        for (const CInforField& field : table->m_fields)
            if (!IsSysField(field.m_strName))
                m_userFields.append(field.m_strName);
    }
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const tagSysField* field = CSharedGlobals::GetSysFieldAt(i);
        // The entry has the form label/name. OnPickSysField cuts it at the first slash, so a label
        // must not contain one.
        m_sysFields.append(CResourceString(field->labelId, field->label).Text() + u'/' + field->name);
    }
}

void CTableDefineDlg::OnSelchangeSource()
{
    // An index of -1 leaves the last source and its fields in place, and choosing the same name
    // again rebuilds nothing.
    if (m_source->currentIndex() < 0 || m_source->currentText() == m_strSource)
        return;
    m_strSource = m_source->currentText();
    RebuildFieldLists();
}

// Enables the controls of the chosen mode and disables those of the other without clearing them,
// so switching back and forth loses no input.
void CTableDefineDlg::ApplyClassifyMode()
{
    const bool custom = m_custom->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_fieldLabel), static_cast<QWidget*>(m_field),
                       static_cast<QWidget*>(m_fieldMenu)})
        w->setEnabled(!custom);
    m_classList->setEnabled(custom);
    m_classButtons[0]->setEnabled(custom);
    // Modify, rename and delete need a selected row as well as the custom mode; a new class needs
    // only the mode.
    const bool selected = custom && m_classList->currentRow() >= 0;
    for (int i = 1; i < 4; ++i)
        m_classButtons[i]->setEnabled(selected);
}

QStringList CTableDefineDlg::ClassNames() const
{
    QStringList names;
    for (int i = 0; i < m_classList->count(); ++i)
        names.append(m_classList->item(i)->text());
    return names;
}

int CTableDefineDlg::SelectedClass() const { return m_classList->currentRow(); }

// Selecting the row that is already current emits no signal, so the buttons are refreshed here in
// any case.
void CTableDefineDlg::SelectClass(int row)
{
    m_classList->setCurrentRow(row);
    ApplyClassifyMode();
}

void CTableDefineDlg::OnNewClass()
{
    // The new class stays a local until the dialog is accepted; a cancelled one never reaches
    // m_classes or the list.
    CUserClassifyDefine created;
    if (CCustomDlg(*this, created, CCustomDlg::Mode::kClass, true, this).exec() != QDialog::Accepted)
        return;
    m_classes.append(created);
    m_classList->addItem(created.m_strName);
    SelectClass(m_classList->count() - 1);
}

void CTableDefineDlg::OnModifyClass()
{
    const int row = m_classList->currentRow();
    if (row < 0)
        return;
    // The dialog is given the element of m_classes itself, which is already a working copy of the
    // definition's class. The class may come back with another name, so the row text is set again.
    if (CCustomDlg(*this, m_classes[row], CCustomDlg::Mode::kClass, false, this).exec() == QDialog::Accepted)
        m_classList->item(row)->setText(m_classes[row].m_strName);
}

void CTableDefineDlg::OnRenameClass()
{
    const int row = m_classList->currentRow();
    if (row < 0)
        return;
    CRenameDlg rename(this, CResourceString(40029, "输入新的配置名"), m_classList->item(row)->text());
    if (rename.exec() != QDialog::Accepted)
        return;
    const QString name = rename.Text();
    // The row is passed along so that the class being renamed is not held against its own present
    // name.
    if (!AcceptListName(name, ClassNames(), row))
        return;
    m_classes[row].m_strName = name;
    m_classList->item(row)->setText(name);
}

void CTableDefineDlg::OnDeleteClass()
{
    const int row = m_classList->currentRow();
    if (row < 0)
        return;
    const QString question =
        FormatText(CResourceString(40028, "确定要删除 %s 配置吗？注：此选项不可恢复！"), {m_classList->item(row)->text()});
    // Only an explicit cancel keeps the class; the definition itself still has it until this
    // dialog is accepted.
    if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL) == sys::IDCANCEL)
        return;
    m_classes.removeAt(row);
    // takeItem removes the item from the list without destroying it, so it has to be deleted here.
    delete m_classList->takeItem(row);
    // Selects the row before the deleted one: after row 2 of three that is row 1, after row 0 it
    // stays 0, and an emptied list gets -1.
    SelectClass(m_classList->count() == 0 ? -1 : std::max(0, row - 1));
}

void CTableDefineDlg::OnFilter()
{
    // Nothing in this dialog displays the filter, so the result of exec needs no follow-up.
    // m_filter reaches the definition only through accept().
    CCustomDlg(*this, m_filter, CCustomDlg::Mode::kFilter, false, this).exec();
}

QMenu* CTableDefineDlg::OnPickMenu(Target target)
{
    // popup() returns at once and the pick arrives later, so the target must be stored for the
    // handlers.
    m_nMenuTarget = target;
    const bool display = target == deftext::kDisplay;
    const bool sum = target >= deftext::kSum1 && target <= deftext::kSum5;
    auto* menu = dlgkit::Named(new QMenu(this), display ? IDR_DISPLAY_MENU : sum ? IDR_SUM_MENU : IDR_FIELD_MENU);
    // The menu deletes itself on closing; the returned pointer must not be kept beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddPickMenu(menu, QStringLiteral("用户字段(&U)"), m_userFields, [this](int i) { OnPickUserField(i); });
    AddPickMenu(menu, QStringLiteral("系统字段(&S)"), m_sysFields, [this](int i) { OnPickSysField(i); });
    // Operators are offered only for a sum expression and summary references only for the display
    // fields. OnPickOperator and OnPickSumField test the target again, as they can also be called
    // directly.
    if (sum)
        AddPickMenu(menu, QStringLiteral("VBA算符(&O)"), deftext::Operators(), [this](int i) { OnPickOperator(i); });
    if (display)
        AddPickMenu(menu, QStringLiteral("汇总字段(&B)"), deftext::SummaryReferences(),
                    [this](int i) { OnPickSumField(i); });
    // Beside the button that serves the target edit: its top-right corner.
    const QWidget* button = m_menuButtons[target];
    setFocus();
    menu->popup(button->mapToGlobal(button->rect().topRight()));
    return menu;
}

QLineEdit* CTableDefineDlg::TargetEdit() const
{
    if (m_nMenuTarget == deftext::kDisplay)
        return m_display;
    if (m_nMenuTarget == deftext::kClassifyField)
        return m_field;
    // What is left must be one of the five sum targets, as the subtraction turns kSum1 to kSum5
    // into 0 to 4.
    return m_sums[m_nMenuTarget - deftext::kSum1];
}

// Picks for the display edit insert the given token, those for the other edits the bracketed name,
// so Area becomes [Area]. InsertField returns the complete new text, which replaces the old one.
void CTableDefineDlg::InsertPick(const QString& name, const QString& displayToken)
{
    QLineEdit* edit = TargetEdit();
    const bool display = m_nMenuTarget == deftext::kDisplay;
    edit->setText(deftext::InsertField(edit->text(), name, display ? displayToken : Bracketed(name), m_nMenuTarget));
}

void CTableDefineDlg::OnPickUserField(int index)
{
    // A user field has no separate label, so its name serves as both label and source of the
    // display entry.
    if (index >= 0 && index < m_userFields.size())
        InsertPick(m_userFields[index], deftext::DisplayEntry(m_userFields[index], m_userFields[index]));
}

void CTableDefineDlg::OnPickSysField(int index)
{
    if (index < 0 || index >= m_sysFields.size())
        return;
    const QString& entry = m_sysFields[index];
    // From an entry Label/Name the classification and sum edits get [Name], while the display edit
    // gets [Label/Name], since the entry already has the label/source form.
    InsertPick(entry.mid(entry.indexOf(u'/') + 1), Bracketed(entry));
}

void CTableDefineDlg::OnPickSumField(int index)
{
    const QStringList refs = deftext::SummaryReferences();
    if (m_nMenuTarget == deftext::kDisplay && index >= 0 && index < refs.size())
        InsertPick(refs[index], deftext::MakeDisplayToken(refs[index]));
}

void CTableDefineDlg::OnPickOperator(int index)
{
    const QStringList ops = deftext::Operators();
    if (m_nMenuTarget < deftext::kSum1 || m_nMenuTarget > deftext::kSum5 || index < 0 || index >= ops.size())
        return;
    QLineEdit* edit = TargetEdit();
    edit->setText(deftext::InsertOperator(edit->text(), ops[index]));
}

// Returns whether accept() may go on. It goes on when no sum expression is missing or when the
// user declines the matching, and then the display text stays as typed.
bool CTableDefineDlg::CheckDisplayFields()
{
    QStringList sums;
    for (const QLineEdit* sum : m_sums)
        sums.append(sum->text());
    const QStringList missing = deftext::MissingSumExpressions(m_display->text(), sums);
    if (missing.isEmpty())
        return true;
    const QString question = FormatText(
        CResourceString(40712, "汇总表显示字段中%s没有匹配的汇总表达式，是否需要系统自动匹配？"), {missing.join(u',')});
    if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL) == sys::IDCANCEL)
        return true;
    m_display->setText(deftext::MatchSumExpressions(m_display->text(), sums));
    // After the matching the dialog stays open so that the user sees the changed text; the next OK
    // runs the check again.
    return false;
}

void CTableDefineDlg::accept()
{
    if (!CheckDisplayFields())
        return;
    const QString name = m_name->text();
    // A new definition passes -1 because it has no row in the owner's list yet; a modified one
    // passes its own row.
    if (!AcceptListName(name, m_owner.DefinitionNames(), m_bNewDefine ? -1 : m_owner.SelectedDefinition()))
        return;
    m_define.m_strName = name;
    m_define.m_strSource = m_source->currentText();
    m_define.m_strClassifyField = m_field->text();
    // Mirrors FillFromDefinition, where 1 selects custom classes and any other value the field.
    // The field name and the classes are both stored whatever the mode, so the unused one is there
    // again at the next opening.
    m_define.m_nClassifyMode = m_byField->isChecked() ? 0 : 1;
    m_define.m_userClasses = m_classes;
    m_define.m_cFilter = m_filter;
    m_define.m_strDisplayFields = m_display->text();
    // Without the clear, a modified definition would keep its old expressions in front of the new
    // ones.
    m_define.m_sumExpressions.clear();
    for (const QLineEdit* sum : m_sums)
        if (!sum->text().isEmpty())
            m_define.m_sumExpressions.append(CSumExpressionDefine{sum->text()});
    // The base call closes the dialog with the accepted result, so it comes after the definition
    // is complete.
    QDialog::accept();
}
