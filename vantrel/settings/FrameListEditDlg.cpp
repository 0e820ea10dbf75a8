/*
 * Edits frame sizes in a table and keeps three things in step: the visible rows, m_listForms with
 * one form per row at the same index, and the edited list behind m_pFormList. A command or a
 * committed cell changes the row and m_listForms first, then SaveFormList copies the forms on and
 * refills the summary combo. m_editing decides which cell is edited, and the hidden m_unit and
 * m_cell are placed over it. Code that inserts, moves or removes a row must do the same to
 * m_listForms before saving.
 */
#include "vantrel/settings/FrameListEditDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/LengthField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Millimetres() { return CResourceString(40009, "毫米"); }
QString Inches() { return CResourceString(40008, "英寸"); }
QString Number(double value) { return TrimZeros(QString::number(value, 'f', 6)); }

QString DuplicateName(const QString& name)
{
    return FormatText(CResourceString(40014, "%s为已存在的幅面.请重新输入不同的名称."), {name});
}

// The flags leave out ItemIsEditable, so Qt's own cell editor never opens and editing goes through
// m_unit and m_cell.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

CFrameListEditDlg::CFrameListEditDlg(CPredefineDrawingFormList& formList, QWidget* parent)
    : QDialog(parent), m_pFormList(&formList)
{
    setObjectName(QString::number(IDD));
    BuildControls(nullptr);
    Initialise();
}

// m_pFormList points into m_currentSettings, so that member must stay declared before it: members
// are initialised in declaration order.
CFrameListEditDlg::CFrameListEditDlg(CurrentSettings, QWidget* parent)
    : QDialog(parent), m_currentSettings(std::in_place, MainUserPreference::m_cPredefineDrawingFormList),
      m_pFormList(&m_currentSettings->Working())
{
    BuildControls(dlgkit::CurrentSettingsTwin(this, IDD_CUR, QStringLiteral("图纸幅面列表编辑")));
    Initialise();
}

CCurFrameListEditDlg::CCurFrameListEditDlg(QWidget* parent) : CFrameListEditDlg(CurrentSettings{}, parent) {}

void CFrameListEditDlg::BuildControls(QWidget* buttonsRow)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("图纸幅面列表"));
    auto* grid = new QGridLayout(group);
    m_list = MakeEditedList(4, IDC_LIST);
    // The four columns share the list's width, whatever it is.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setHorizontalHeaderLabels({CResourceString(40010, "名称"), CResourceString(40011, "单位"),
                                       CResourceString(40012, "长度"), CResourceString(40013, "宽度")});
    m_list->setMinimumSize(dlgkit::DluX(180), dlgkit::DluY(110));
    grid->addWidget(m_list, 0, 0);
    ListEditButtons b;
    QVBoxLayout* buttons = MakeListEditButtons(IDC_ADD, b);
    m_up = b.up;
    m_down = b.down;
    m_delete = b.remove;
    grid->addLayout(buttons, 0, 1);
    auto* summary = new QHBoxLayout;
    summary->addWidget(new QLabel(QStringLiteral("汇总折算幅面：")));
    m_summary = dlgkit::Named(new QComboBox, IDC_SUMMARY);
    summary->addWidget(m_summary, 1);
    grid->addLayout(summary, 1, 0, 1, 2);
    layout->addWidget(group);
    // Only the current-settings twin brings its own button row; the page passes null.
    if (buttonsRow)
        layout->addWidget(buttonsRow);

    // As children of the viewport the two editors lie over the cells. Their visibility doubles as
    // the sign that a cell is being edited.
    m_unit = dlgkit::Named(new QComboBox(m_list->viewport()), IDC_UNIT);
    m_cell = dlgkit::Named(new QLineEdit(m_list->viewport()), IDC_CELL);
    m_unit->hide();
    m_cell->hide();

    ConnectListEditButtons(this, *m_list, b, *this);
    connect(m_unit, &QComboBox::activated, this, [this] { CommitUnit(); });
    connect(m_cell, &QLineEdit::editingFinished, this, [this] { CommitCell(); });
    connect(m_summary, &QComboBox::activated, this, [this] { OnSummaryChosen(); });
}

void CFrameListEditDlg::Initialise()
{
    FillFormList();
    FillSummaryFormCombo();
    m_unit->addItems({Millimetres(), Inches()});
    // The cell under edit starts at row 0, so a first click there edits at once.
    m_editing = new CListCellEditing(*m_list, *this, *this, 0);
}

// Fills the table only; the caller must put the form into m_listForms at the same index.
void CFrameListEditDlg::InsertRow(int row, const CPredefineDrawingForm& form)
{
    m_list->insertRow(row);
    m_list->setItem(row, kName, Cell(form.m_strName));
    m_list->setItem(row, kUnit, Cell(form.m_nMetric ? Millimetres() : Inches()));
    m_list->setItem(row, kLength, Cell(Number(form.m_dLength)));
    m_list->setItem(row, kWidth, Cell(Number(form.m_dWidth)));
}

void CFrameListEditDlg::FillFormList()
{
    m_listForms.m_forms.clear();
    m_listForms.m_strSummaryFormName = m_pFormList->m_strSummaryFormName;
    for (const CPredefineDrawingForm& form : std::as_const(m_pFormList->m_forms)) {
        // The size before the append is the new row's index, so row n shows form n.
        InsertRow(m_listForms.m_forms.size(), form);
        m_listForms.m_forms.append(form);
    }
}

void CFrameListEditDlg::SaveFormList()
{
    m_pFormList->m_forms = m_listForms.m_forms;
    // Only the saved copy is turned. A row entered as length 297 and width 420 keeps showing that,
    // while the edited list gets 420 by 297.
    for (CPredefineDrawingForm& form : m_pFormList->m_forms)
        if (form.m_dWidth > form.m_dLength)
            std::swap(form.m_dWidth, form.m_dLength);
    FillSummaryFormCombo();
}

void CFrameListEditDlg::FillSummaryFormCombo()
{
    const QSignalBlocker block(m_summary);
    m_summary->clear();
    for (const CPredefineDrawingForm& form : std::as_const(m_pFormList->m_forms))
        m_summary->addItem(form.m_strName);
    // The stored name's own entry; without one, the entry the empty prefix finds after entry 0.
    const int exact = m_summary->findText(m_pFormList->m_strSummaryFormName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match, five names give index 1 and a single name gives 0; an empty list gives -1,
    // which selects nothing.
    m_summary->setCurrentIndex(exact >= 0 ? exact : std::min(1, m_summary->count() - 1));
}

void CFrameListEditDlg::OnSummaryChosen()
{
    if (m_summary->currentIndex() < 0)
        return;
    // SaveFormList copies the forms but not this name, so it is written to both lists here.
    m_listForms.m_strSummaryFormName = m_pFormList->m_strSummaryFormName = m_summary->currentText();
}

void CFrameListEditDlg::OnAdd()
{
    // The count starts at -1, so the first added form is plain "未知", the second "未知1".
    ++m_nAddCount;
    CPredefineDrawingForm form;
    form.m_strName = CResourceString(40015, "未知").Text() + (m_nAddCount ? QString::number(m_nAddCount) : QString());
    const bool metric = CSharedGlobals::GetCurrentUnitsSystem() == 1;
    form.m_nMetric = metric ? 1 : 0;
    form.m_dLength = metric ? 420 : 17;
    form.m_dWidth = metric ? 297 : 11;
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // The new row goes above the topmost selected one: rows 4 and 2 selected give 2. With no
    // selection it goes to the top.
    int at = selected.isEmpty() ? 0 : m_list->rowCount();
    for (const QModelIndex& index : selected)
        at = std::min(at, index.row());
    InsertRow(at, form);
    m_listForms.m_forms.insert(at, form);
    SaveFormList();
}

// Works on exactly one selected row and does nothing when the move would leave the list.
void CFrameListEditDlg::Move(int by)
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.size() != 1)
        return;
    const int row = selected[0].row(), to = row + by;
    if (to < 0 || to >= m_list->rowCount())
        return;
    const CPredefineDrawingForm form = m_listForms.m_forms.takeAt(row);
    QList<QTableWidgetItem*> texts;
    // The items are taken out first because removeRow would delete them with the row.
    for (int column = kName; column <= kWidth; ++column)
        texts << m_list->takeItem(row, column);
    m_list->removeRow(row);
    m_list->insertRow(to);
    for (int column = kName; column <= kWidth; ++column)
        m_list->setItem(to, column, texts[column]);
    m_list->scrollToItem(texts[kName]);
    SelectListRow(*m_list, to, kName);
    m_up->setEnabled(to != 0);
    m_down->setEnabled(to != m_list->rowCount() - 1);
    // The target index counts after the removal, which fits both directions: in A, B, C, moving B
    // down leaves A, C, and inserting at 2 gives A, C, B.
    m_listForms.m_forms.insert(to, form);
    SaveFormList();
}

void CFrameListEditDlg::OnDelete()
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // The selected rows themselves, not the first rows bearing their names.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    {
        // Between the two removals below, rows and m_listForms differ by one, so listeners to the
        // selection model must not be called yet.
        const QSignalBlocker block(m_list->selectionModel());
        // Runs from the highest index down, because a removal shifts the rows after it: with 3 and
        // 1 selected, row 1 is still in place once 3 is gone.
        for (int row : rows) {
            m_list->removeRow(row);
            m_listForms.m_forms.removeAt(row);
        }
    }
    for (QPushButton* b : {m_up, m_down, m_delete})
        b->setEnabled(false);
    SaveFormList();
}

// Any answer but OK leaves the rows and both lists untouched.
void CFrameListEditDlg::OnReset()
{
    const QString question = CResourceString(40016, "此操作将恢复为默认的幅面,自定义的幅面将被移除.恢复默认幅面吗?");
    if (sys::prompts().messageBox(question, QString(), sys::MB_OKCANCEL | sys::MB_ICONQUESTION) != sys::IDOK)
        return;
    m_list->setRowCount(0);
    m_listForms.m_forms.clear();
    m_listForms.Initial();
    for (int row = 0; row < m_listForms.m_forms.size(); ++row)
        InsertRow(row, m_listForms.m_forms[row]);
    if (m_list->rowCount() > 0) {
        SelectListRow(*m_list, 0, kName);
        m_up->setEnabled(false);
        m_down->setEnabled(true);
        m_delete->setEnabled(true);
    }
    SaveFormList();
}

void CFrameListEditDlg::OnListClicked() { EnableRowButtons(*m_list, *m_up, *m_down, *m_delete); }

void CFrameListEditDlg::CommitEditors()
{
    if (m_cell->isVisible())
        CommitCell();
    // CommitUnit does not test visibility itself. Called with the combo hidden, it would write the
    // combo's last unit into the row edited last.
    if (m_unit->isVisible())
        CommitUnit();
}

void CFrameListEditDlg::EditCell(int row, int column)
{
    // The edit position starts at row 0 even in an empty list, so the row may not exist.
    if (row >= m_list->rowCount())
        return;
    const QString text = m_list->item(row, column)->text();
    if (column == kUnit) {
        // Finds the unit because the cells and the combo take their texts from the same two
        // functions.
        m_unit->setCurrentIndex(m_unit->findText(text));
        m_editing->Place(*m_unit, row, column);
        return;
    }
    m_cell->setText(text);
    m_editing->Place(*m_cell, row, column);
    m_cell->selectAll();
}

// With two units both arrow directions mean the other one. setCurrentIndex does not emit
// activated, so the cell changes only on commit.
void CFrameListEditDlg::OnArrowKey(int)
{
    if (m_unit->isVisible())
        m_unit->setCurrentIndex(m_unit->currentIndex() == 0 ? 1 : 0);
}

// Moves the edit one column to the right in the same row, from unit to length for example. With no
// editor open, or in the width column, it returns false and commits nothing.
bool CFrameListEditDlg::OnTabKey()
{
    const int column = m_editing->EditSubItem();
    if ((!m_cell->isVisible() && !m_unit->isVisible()) || column == kWidth)
        return false;
    CommitEditors();
    m_editing->EditAt(m_editing->EditItem(), column + 1);
    return true;
}

void CFrameListEditDlg::CommitCell()
{
    const int row = m_editing->EditItem(), column = m_editing->EditSubItem();
    if (!m_cell->isVisible() || row < 0 || row >= m_list->rowCount())
        return;
    // Hidden before the message box can take the focus, so a further editingFinished stops at the
    // visibility test above.
    m_cell->hide();
    const QString text = m_cell->text();
    // A name already borne by another row is refused: the cell and its form keep the old name. The
    // comparison is case-sensitive.
    if (column == kName)
        for (int other = 0; other < m_list->rowCount(); ++other)
            if (other != row && m_list->item(other, kName)->text() == text) {
                sys::prompts().messageBox(DuplicateName(text), QString(), sys::MB_OK);
                return;
            }
    m_list->item(row, column)->setText(text);
    RebuildForm(row);
}

void CFrameListEditDlg::CommitUnit()
{
    const int row = m_editing->EditItem();
    if (m_unit->currentIndex() < 0 || row < 0 || row >= m_list->rowCount())
        return;
    m_unit->hide();
    m_list->item(row, kUnit)->setText(m_unit->currentText());
    RebuildForm(row);
}

// Builds a fresh form from the row's texts and replaces the old one whole, so a field not set here
// falls back to its default. Any unit text other than that of Inches() counts as millimetres.
void CFrameListEditDlg::RebuildForm(int row)
{
    CPredefineDrawingForm form;
    form.m_strName = m_list->item(row, kName)->text();
    const bool inches = m_list->item(row, kUnit)->text() == Inches();
    form.m_nMetric = inches ? 0 : 1;
    form.m_dUnit = inches ? 1 : 25;
    form.m_dLength = LeadingNumber(m_list->item(row, kLength)->text());
    form.m_dWidth = LeadingNumber(m_list->item(row, kWidth)->text());
    m_listForms.m_forms[row] = form;
    SaveFormList();
}

// Compares each pair of rows once and reports the first clash. CommitCell's check is not enough,
// since OnAdd inserts its name unchecked and may meet a stored "未知".
bool CFrameListEditDlg::CheckNames()
{
    for (int i = 0; i < m_list->rowCount(); ++i)
        for (int j = i + 1; j < m_list->rowCount(); ++j)
            if (m_list->item(i, kName)->text() == m_list->item(j, kName)->text()) {
                sys::prompts().messageBox(DuplicateName(m_list->item(i, kName)->text()), QString(), sys::MB_OK);
                return false;
            }
    return true;
}

void CFrameListEditDlg::accept()
{
    // Text still in an open editor must reach the rows before the names are compared and the list
    // is stored.
    CommitEditors();
    if (!CheckNames())
        return;
    // On the page the caller's list already holds the changes, so only the working copy of the
    // current settings needs storing.
    if (m_currentSettings) {
        SaveFormList();
        m_currentSettings->Store();
    }
    QDialog::accept();
}
