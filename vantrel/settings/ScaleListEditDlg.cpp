/*
 * Edits an ordered list of drawing scales, as a page bound to a configuration or as a dialog on
 * the current settings. Both constructors build the controls, load m_cLoadedList and let
 * FillScaleList() copy it into m_working and the list box. Adding, editing, moving and deleting
 * change the box and m_working at the same index and end in SelectOnly(), which refreshes buttons
 * and description. CScaleEditDlg checks names and numbers before a scale gets that far.
 */
#include "vantrel/settings/ScaleListEditDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/SettingsScope.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

void Tell(const QString& text) { sys::prompts().messageBox(text, QString(), sys::MB_OK); }

// A scale compares lengths: both numbers and their ratio must be finite and above zero.
bool UsableScale(double paperUnits, double drawingUnits)
{
    const double ratio = drawingUnits / paperUnits;
    return std::isfinite(paperUnits) && std::isfinite(drawingUnits) && paperUnits > 0 && drawingUnits > 0 &&
           std::isfinite(ratio) && ratio > 0;
}

}  // namespace

// The list is held by reference and read again in accept(), so it must outlive this dialog and
// keep its current row while it is open.
CScaleEditDlg::CScaleEditDlg(const QListWidget& list, bool editMode, const CDrawingProportion& scale, QWidget* parent)
    : QDialog(parent), m_scale(scale), m_list(list), m_bEditMode(editMode),
      m_name(dlgkit::Named(new QLineEdit(scale.m_strName), editMode ? IDC_EDIT_NAME : IDC_NEW_NAME)),
      m_paper(dlgkit::Named(new QLineEdit(QString::number(scale.m_dPaperUnits)), IDC_PAPER)),
      m_drawing(dlgkit::Named(new QLineEdit(QString::number(scale.m_dDrawingUnits)), IDC_DRAWING))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(editMode ? CResourceString(40004, "编辑比例") : CResourceString(40003, "添加比例"));
    auto* layout = new QVBoxLayout(this);
    auto* nameGroup = new QGroupBox(QStringLiteral("比例名称"));
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addWidget(dlgkit::BuddyLabel(QStringLiteral("显示在比例列表中的名称(&N)"), m_name));
    nameLayout->addWidget(m_name);
    layout->addWidget(nameGroup);
    auto* unitGroup = new QGroupBox(QStringLiteral("比例特性"));
    auto* units = new QGridLayout(unitGroup);
    units->addWidget(dlgkit::BuddyLabel(QStringLiteral("图纸单位(&P)"), m_paper), 0, 0);
    units->addWidget(dlgkit::BuddyLabel(QStringLiteral("图形单位(&D)"), m_drawing), 0, 2);
    units->addWidget(m_paper, 1, 0);
    units->addWidget(new QLabel(QStringLiteral("=")), 1, 1);
    units->addWidget(m_drawing, 1, 2);
    layout->addWidget(unitGroup);
    layout->addLayout(dlgkit::OkCancelRow(this));
    if (editMode)
        m_name->selectAll();
    m_name->setFocus();
}

// Checks run name, numbers, duplicate; the first failure gives its message and leaves the dialog
// open with m_scale untouched, so the user can correct the input.
void CScaleEditDlg::accept()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return Tell(CResourceString(40005, "请输入此比例的名称!"));
    const QString paper = m_paper->text(), drawing = m_drawing->text();
    bool paperOk = false, drawingOk = false;
    const double paperUnits = paper.trimmed().toDouble(&paperOk), drawingUnits = drawing.trimmed().toDouble(&drawingOk);
    // A text that is no number is refused like a negative one (nothing would be stored for it).
    if (!paperOk || !drawingOk || !UsableScale(paperUnits, drawingUnits))
        return Tell(CResourceString(40006, "非法的比例值!"));
    // Names are compared case-sensitively, so "A1" and "a1" may stand side by side. In edit mode
    // the current row is skipped, or a change of the numbers alone would be refused as a
    // duplicate.
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.item(i)->text() == name && !(m_bEditMode && i == m_list.currentRow()))
            return Tell(FormatText(CResourceString(40007, "%s为已存在且被引用的比例.请重新输入不同的名称."), {name}));
    m_scale = {name, paperUnits, drawingUnits};
    QDialog::accept();
}

CScaleListEditDlg::CScaleListEditDlg(AllSettingsContext* context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QString::number(IDD));
    BuildControls(nullptr);
    m_readable = CSettingsScope(context, context ? context->ConfigurationName() : QString())
                     .ReadReported(m_cLoadedList, MainUserPreference::m_cProportionList,
                                   QStringLiteral("CScaleListEditDlg::OnInitDialog"));
    FillScaleList();
}

// m_context stays null here, so SaveToConfiguration() has nothing to do and accept() writes to
// MainUserPreference because m_current is set.
CScaleListEditDlg::CScaleListEditDlg(CurrentSettings, QWidget* parent) : QDialog(parent), m_current(true)
{
    BuildControls(dlgkit::CurrentSettingsTwin(this, IDD_CUR, QStringLiteral("编辑比例列表")));
    m_cLoadedList = MainUserPreference::m_cProportionList;
    FillScaleList();
}

CCurScaleListEditDlg::CCurScaleListEditDlg(QWidget* parent) : CScaleListEditDlg(CurrentSettings{}, parent) {}

// Must run before FillScaleList(), which uses the list box, the buttons and m_info. buttonsRow is
// null for a page.
void CScaleListEditDlg::BuildControls(QWidget* buttonsRow)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("比例列表"));
    auto* grid = new QGridLayout(group);
    m_list = dlgkit::Named(new QListWidget, IDC_LIST);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(dlgkit::DluX(140), dlgkit::DluY(110));
    grid->addWidget(m_list, 0, 0);
    auto* buttons = new QVBoxLayout;
    QPushButton* add = dlgkit::Button(QStringLiteral("添加(&A)"), IDC_ADD);
    m_edit = dlgkit::Button(QStringLiteral("编辑(&E)"), IDC_EDIT);
    m_up = dlgkit::Button(QStringLiteral("上移(&U)"), IDC_UP);
    m_down = dlgkit::Button(QStringLiteral("下移(&O)"), IDC_DOWN);
    m_delete = dlgkit::Button(QStringLiteral("删除(&D)"), IDC_DELETE);
    QPushButton* reset = dlgkit::Button(QStringLiteral("重置(&R)"), IDC_RESET);
    for (QPushButton* b : {add, m_edit, m_up, m_down, m_delete, reset})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1);
    m_info = dlgkit::WrappingLabel(IDC_INFO);
    grid->addWidget(m_info, 1, 0, 1, 2);
    layout->addWidget(group);
    if (buttonsRow)
        layout->addWidget(buttonsRow);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeScaleList(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddScale(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditScale(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveScale(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveScale(1); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteScale(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnResetScales(); });
}

QString CScaleListEditDlg::Description(const CDrawingProportion& scale)
{
    // Fixed notation keeps large and small numbers free of exponents; the padding is cut
    // afterwards, so 100 goes from "100.000000" to "100".
    return FormatText(CResourceString(40001, "%s图纸单位=%s图形单位."),
                      {TrimZeros(QString::number(scale.m_dPaperUnits, 'f', 6)),
                       TrimZeros(QString::number(scale.m_dDrawingUnits, 'f', 6))});
}

void CScaleListEditDlg::FillScaleList()
{
    m_working = m_cLoadedList.m_proportions;
    // Keeps the box from reporting selection changes while it is half filled. SelectOnly() calls
    // the refresh directly, so blocking loses nothing.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const CDrawingProportion& scale : std::as_const(m_working))
        m_list->addItem(scale.m_strName);
    SelectOnly(0);
}

void CScaleListEditDlg::SelectOnly(int row)
{
    {
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        if (m_list->count() > 0) {
            // A row past the end falls back to the first: row 5 of 3 becomes 0. Negative rows are
            // not corrected, so callers pass 0 or more.
            row = row < m_list->count() ? row : 0;
            m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    }
    OnSelchangeScaleList();
}

void CScaleListEditDlg::OnSelchangeScaleList()
{
    const int selected = int(m_list->selectedItems().size());
    const int c = m_list->currentRow();
    if (selected >= 2) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
        m_edit->setEnabled(false);
        m_info->setText(CResourceString(40000, "多种:已选择多个比例!"));
    } else {
        // These follow the current row, which can exist with nothing selected; MoveScale() and
        // OnEditScale() therefore check the selection themselves. With three rows, row 0 has only
        // Down and row 2 only Up.
        m_up->setEnabled(c > 0);
        m_down->setEnabled(c >= 0 && c != m_list->count() - 1);
        const bool one = c >= 0 && c < m_working.size();
        m_info->setText(one ? dlgkit::Breakable(Description(m_working[c])) : CResourceString(40000, "多种:已选择多个比例!").Text());
        m_edit->setEnabled(one);
    }
    m_delete->setEnabled(selected > 0);
}

void CScaleListEditDlg::OnAddScale()
{
    const int c = m_list->currentRow();
    CScaleEditDlg add(*m_list, false, CDrawingProportion{QString(), 1, 1}, this);
    if (add.exec() != QDialog::Accepted)
        return;
    // The new scale goes below the current row: with row 2 current it lands at 3, in an empty list
    // at 0. The selection stays on the old row.
    const int at = m_list->count() == 0 ? 0 : c + 1;
    m_list->insertItem(at, add.m_scale.m_strName);
    m_working.insert(at, add.m_scale);
    SelectOnly(std::max(c, 0));
}

void CScaleListEditDlg::OnEditScale()
{
    const int c = m_list->currentRow();
    if (m_list->selectedItems().size() != 1 || c < 0)
        return;
    CScaleEditDlg edit(*m_list, true, m_working[c], this);
    if (edit.exec() != QDialog::Accepted)
        return;
    m_list->item(c)->setText(edit.m_scale.m_strName);
    m_working[c] = edit.m_scale;
    SelectOnly(c);
}

void CScaleListEditDlg::MoveScale(int by)
{
    const int c = m_list->currentRow(), to = c + by;
    if (m_list->selectedItems().size() != 1 || c < 0 || to < 0 || to >= m_list->count())
        return;
    // takeItem() runs first, so `to` counts in the shortened list, as it does in QList::move().
    // From A B C, moving row 0 by 1 leaves B C and gives B A C in both lists.
    m_list->insertItem(to, m_list->takeItem(c));
    m_working.move(c, to);
    SelectOnly(to);
}

void CScaleListEditDlg::OnDeleteScale()
{
    QList<int> rows;
    for (const QListWidgetItem* item : m_list->selectedItems())
        rows << m_list->row(item);
    // Ascending order makes the shift below right: with rows 1 and 3, removing 1 brings the old 3
    // to index 2, which is 3 - 1. selectedItems() promises no order.
    std::sort(rows.begin(), rows.end());
    {
        const QSignalBlocker block(m_list);
        // The selected rows themselves, not the first scales bearing their names.
        for (int k = 0; k < rows.size(); ++k) {
            delete m_list->takeItem(rows[k] - k);
            m_working.removeAt(rows[k] - k);
        }
    }
    SelectOnly(0);
    if (m_list->count() == 0)
        m_delete->setEnabled(false);
}

void CScaleListEditDlg::OnResetScales()
{
    if (!sys::prompts().question(
            CResourceString(40002, "此操作将恢复为默认的比例,自定义的比例将被移除.恢复默认比例吗?"), QString()))
        return;
    m_cLoadedList.Initial();
    FillScaleList();
}

bool CScaleListEditDlg::SaveToConfiguration()
{
    // A list that could not be read is written only once edited: until then its file is kept.
    CProportionList loaded = m_cLoadedList;
    // `loaded` keeps the earlier scales, since this line overwrites what Compare() has to measure
    // against.
    m_cLoadedList.m_proportions = m_working;
    const bool edited = m_cLoadedList.Compare(loaded) != 0;
    if (!m_context || (!m_readable && !edited))
        return true;
    const CSettingsScope scope(m_context, m_context->ConfigurationName());
    if (scope.Deliver(m_cLoadedList, m_context->WorkingSet().m_cProportionList))
        return true;
    sys::prompts().messageBox(QStringLiteral("配置“%1”的比例列表无法保存。").arg(m_context->ConfigurationName()),
                              QString(), sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

void CScaleListEditDlg::accept()
{
    if (!SaveToConfiguration())
        return;
    // Reached only after SaveToConfiguration() returned true, so a failed save leaves the current
    // settings as they were. A page whose context is in memory, or that has none, does not touch
    // them.
    if (m_current || (m_context && !m_context->IsInMemory()))
        MainUserPreference::m_cProportionList.m_proportions = m_working;
    QDialog::accept();
}
