/*
 * Edits a table of candidate papers in place, one table row per entry of m_papers at the same
 * index. EditCell() places a combo box or line edit over a cell; the matching Commit method writes
 * the choice into the entry and hides the editor, so a visible editor means an edit still to be
 * committed. The enabled flag is different: the check box leads, and methods that redraw a row
 * carry its state over. Sizes are whole tenths of a millimetre. accept() commits, reads the check
 * boxes and stores the list.
 */
#include "vantrel/settings/SetPageSizeDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/PrinterServices.h"
#include "vantrel/settings/AddMarginDlg.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/PaperQueries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The flags leave out ItemIsEditable, so the table opens no editor of its own over the cell.
QTableWidgetItem* CentredCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// m_papers refers into m_edited, so m_edited has to be declared first in the class: members are
// initialised in that order.
CSetPageSizeDlg::CSetPageSizeDlg(CCandidatePaperList& papers, QWidget* parent)
    : QDialog(parent), m_edited(papers), m_papers(m_edited.Working())
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("打印机设置"));
    BuildControls();
    for (int row = 0; row < m_papers.m_papers.size(); ++row) {
        m_list->insertRow(row);
        ShowRow(row);
    }
    FillPrinters();
    // The row marked before any click is row 0, so a first click there edits at once.
    m_editing = new CListCellEditing(*m_list, *this, *this, 0);
}

CCurSetPageSizeDlg::CCurSetPageSizeDlg(QWidget* parent)
    : CSetPageSizeDlg(MainUserPreference::m_cCandidatePaperList, parent)
{
}

void CSetPageSizeDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = MakeEditedList(6, IDC_LIST);
    m_list->setHorizontalHeaderLabels({QString(), CResourceString(40044, "打印机"), CResourceString(40045, "名称"),
                                       CResourceString(40046, "宽(mm)"), CResourceString(40047, "长(mm)"),
                                       CResourceString(40054, "附加页边距")});
    m_list->setMinimumSize(dlgkit::DluX(300), dlgkit::DluY(120));
    // Widths are in sixteenths of the list and add up to 13.5 of them. With DluX(300) at 480, w is
    // 30 and the columns take 30, 90, 90, 60, 60 and 75, together 405.
    const int w = dlgkit::DluX(300) / 16;
    const int widths[] = {w, 3 * w, 3 * w, 2 * w, 2 * w, int(2.5 * w)};
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, widths[c]);
    row->addWidget(m_list);
    ListEditButtons b;
    row->addLayout(MakeListEditButtons(IDC_ADD, b));
    m_up = b.up;
    m_down = b.down;
    m_delete = b.remove;
    layout->addLayout(row);
    layout->addLayout(dlgkit::OkCancelRow(this));

    // As children of the viewport the editors share the coordinates of the cells and are clipped
    // to the visible area.
    m_printer = dlgkit::Named(new QComboBox(m_list->viewport()), IDC_PRINTER);
    m_paper = dlgkit::Named(new QComboBox(m_list->viewport()), IDC_PAPER);
    m_size = dlgkit::Named(new QLineEdit(m_list->viewport()), IDC_SIZE);
    for (QWidget* editor : {static_cast<QWidget*>(m_printer), static_cast<QWidget*>(m_paper), static_cast<QWidget*>(m_size)})
        editor->hide();

    ConnectListEditButtons(this, *m_list, b, *this);
    // activated comes from a choice by the user and not from addItems() or setCurrentIndex(), so
    // filling the boxes commits nothing. That matters in the constructor, where FillPrinters()
    // runs before m_editing exists.
    connect(m_printer, &QComboBox::activated, this, [this] { CommitPrinter(); });
    connect(m_paper, &QComboBox::activated, this, [this] { CommitPaper(); });
    connect(m_size, &QLineEdit::editingFinished, this, [this] { CommitSize(); });
}

void CSetPageSizeDlg::FillPrinters()
{
    const QStringList printers = paperquery::PrinterNames();
    m_printer->addItems(printers);
    m_strDefaultPrinter = printers.value(0);
    if (const QString system = paperquery::DefaultPrinterName(); !system.isEmpty())
        m_strDefaultPrinter = system;
    PrinterPaperEntry paper{0, QString(), 0, 0};
    paperquery::GetDefaultPaper(m_strDefaultPrinter, paper);
    m_strDefaultPaperName = paper.name;
    m_nDefaultPaperWidth = paper.width;
    m_nDefaultPaperLength = paper.length;
    m_nDefaultPaperId = paper.id;
}

// Replaces all six items of an existing row, so item pointers taken earlier become invalid. The
// check box is set from m_bEnabled, which can lag behind a click; callers that redraw a row save
// the check state first and restore it.
void CSetPageSizeDlg::ShowRow(int row)
{
    const CCandidatePaper& paper = m_papers.m_papers[row];
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setCheckState(paper.m_bEnabled ? Qt::Checked : Qt::Unchecked);
    m_list->setItem(row, kEnabled, check);
    m_list->setItem(row, kPrinter, CentredCell(paper.m_strPrinterName));
    m_list->setItem(row, kPaper, CentredCell(paper.m_strPaperName));
    m_list->setItem(row, kWidth, CentredCell(CLengthField::Format(paper.m_nWidth, true, lengthformat::kCandidate)));
    m_list->setItem(row, kLength, CentredCell(CLengthField::Format(paper.m_nLength, true, lengthformat::kCandidate)));
    m_list->setItem(row, kMargins, CentredCell(QStringLiteral("...")));
}

void CSetPageSizeDlg::UpdateButtons() { EnableRowButtons(*m_list, *m_up, *m_down, *m_delete); }

void CSetPageSizeDlg::SelectRow(int row) { SelectListRow(*m_list, row, kPrinter); }

void CSetPageSizeDlg::OnAdd()
{
    CCandidatePaper paper;
    paper.m_strPrinterName = m_strDefaultPrinter;
    paper.m_strPaperName = m_strDefaultPaperName;
    paper.m_nPaperId = m_nDefaultPaperId;
    paper.m_nWidth = m_nDefaultPaperWidth;
    paper.m_nLength = m_nDefaultPaperLength;
    paper.m_bEnabled = 1;
    paper.m_nMediaType = 0;
    m_papers.m_papers.append(paper);
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    ShowRow(row);
}

void CSetPageSizeDlg::Move(int by)
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.size() != 1)
        return;
    const int row = selected[0].row(), to = row + by;
    if (to < 0 || to >= m_list->rowCount())
        return;
    const Qt::CheckState checked = m_list->item(row, kEnabled)->checkState();
    m_papers.m_papers.move(row, to);
    m_list->removeRow(row);
    m_list->insertRow(to);
    ShowRow(to);
    m_list->item(to, kEnabled)->setCheckState(checked);
    SelectRow(to);
    m_list->scrollToItem(m_list->item(to, kPrinter));
    m_up->setEnabled(to != 0);
    m_down->setEnabled(to != m_list->rowCount() - 1);
}

void CSetPageSizeDlg::OnDelete()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // Of several selected rows the topmost is deleted and the others stay. The row count is a
    // start value above every index.
    int row = m_list->rowCount();
    for (const QModelIndex& index : selected)
        row = std::min(row, index.row());
    m_papers.m_papers.removeAt(row);
    m_list->removeRow(row);
    const int count = m_list->rowCount();
    if (count == 0) {
        for (QPushButton* b : {m_up, m_down, m_delete})
            b->setEnabled(false);
        return;
    }
    // The row that moved up is selected, or the last one: deleting row 2 of 3 leaves 2 rows, and
    // min(2, 1) gives 1.
    row = std::min(row, count - 1);
    SelectRow(row);
    m_delete->setEnabled(true);
    m_up->setEnabled(row != 0);
    m_down->setEnabled(row != count - 1 || row == 0);
}

void CSetPageSizeDlg::OnReset()
{
    if (!sys::prompts().question(
            CResourceString(40057, "此操作将恢复默认打印机设置,自定义的设置将被移除.确认恢复吗?"), QString()))
        return;
    // A reset leaves an empty list, not a set of preset rows; the stored list stays as it is until
    // OK.
    m_list->setRowCount(0);
    for (QPushButton* b : {m_up, m_down, m_delete})
        b->setEnabled(false);
    m_papers.m_papers.clear();
}

void CSetPageSizeDlg::CommitEditors()
{
    if (m_printer->isVisible())
        CommitPrinter();
    if (m_paper->isVisible())
        CommitPaper();
    if (m_size->isVisible())
        CommitSize();
}

void CSetPageSizeDlg::EditCell(int row, int column)
{
    if (row >= m_papers.m_papers.size())
        return;
    CCandidatePaper& paper = m_papers.m_papers[row];
    switch (column) {
    case kEnabled:
        paper.m_bEnabled = m_list->item(row, kEnabled)->checkState() == Qt::Checked ? 1 : 0;
        break;
    case kPrinter:
        // A stored printer that is not in the box gives index -1; CommitPrinter() then returns
        // without touching the entry.
        m_printer->setCurrentIndex(m_printer->findText(paper.m_strPrinterName));
        m_editing->Place(*m_printer, row, column);
        break;
    case kPaper:
        m_paper->clear();
        // The choices depend on the row's printer, hence the refill. CommitPaper() reads the id
        // back from the item data.
        for (const PrinterPaperEntry& choice : paperquery::PaperChoices(paper.m_strPrinterName))
            m_paper->addItem(choice.name, choice.id);
        m_paper->setCurrentIndex(m_paper->findText(paper.m_strPaperName));
        m_editing->Place(*m_paper, row, column);
        break;
    case kWidth:
    case kLength:
        // Other papers get their size from the printer's data, so their width and length cells
        // open no editor.
        if (paper.m_nPaperId != kUserDefinedPaper)
            break;
        m_size->setText(m_sizeField.Show(column == kWidth ? paper.m_nWidth : paper.m_nLength, true));
        m_editing->Place(*m_size, row, column);
        m_size->selectAll();
        break;
    case kMargins:
        EditMargins(row);
        break;
    default:
        break;
    }
}

void CSetPageSizeDlg::OnArrowKey(int key)
{
    Q_UNUSED(key);
    // Index 1 must exist, hence the count. setCurrentIndex() sends no activated, so the choice
    // reaches the entry with a later CommitPrinter().
    if (m_printer->isVisible() && m_printer->count() > 1)
        m_printer->setCurrentIndex(m_printer->currentIndex() == 0 ? 1 : 0);
}

void CSetPageSizeDlg::CommitPrinter()
{
    const int row = m_editing->EditItem();
    // The remembered row may no longer exist after a delete or reset, so it is checked against the
    // list before use.
    if (m_printer->currentIndex() < 0 || row < 0 || row >= m_papers.m_papers.size())
        return;
    CCandidatePaper& paper = m_papers.m_papers[row];
    const QString printer = m_printer->currentText();
    if (printer != paper.m_strPrinterName) {
        PrinterPaperEntry chosen{0, QString(), 0, 0};
        // Paper names and ids belong to a printer, so a new printer brings its own default paper
        // and the old choice is dropped. Picking the same printer again keeps the paper.
        paperquery::GetDefaultPaper(printer, chosen);
        paper.m_strPrinterName = printer;
        paper.m_strPaperName = chosen.name;
        paper.m_nWidth = chosen.width;
        paper.m_nLength = chosen.length;
        paper.m_nPaperId = chosen.id;
        const Qt::CheckState checked = m_list->item(row, kEnabled)->checkState();
        ShowRow(row);
        m_list->item(row, kEnabled)->setCheckState(checked);
    }
    m_printer->hide();
}

void CSetPageSizeDlg::CommitPaper()
{
    const int row = m_editing->EditItem();
    if (m_paper->currentIndex() < 0 || row < 0 || row >= m_papers.m_papers.size())
        return;
    CCandidatePaper& paper = m_papers.m_papers[row];
    paper.m_strPaperName = m_paper->currentText();
    paper.m_nPaperId = m_paper->currentData().toInt();
    if (paper.m_nPaperId == kUserDefinedPaper) {
        double width = 0, length = 0;
        paperquery::GetMaxCustomPaper(paper.m_strPrinterName, width, length);
        // A custom paper starts at the largest size the printer takes. The limits come in
        // millimetres: 297 becomes 2970. Sizes from LookupPaperById() are already in tenths and
        // are copied as they are.
        paper.m_nWidth = TruncatedInt(width * 10);
        paper.m_nLength = TruncatedInt(length * 10);
    } else {
        const PrinterPaperEntry found = paperquery::LookupPaperById(paper.m_strPrinterName, paper.m_nPaperId);
        paper.m_nWidth = found.width;
        paper.m_nLength = found.length;
    }
    const Qt::CheckState checked = m_list->item(row, kEnabled)->checkState();
    ShowRow(row);
    m_list->item(row, kEnabled)->setCheckState(checked);
    m_paper->hide();
}

void CSetPageSizeDlg::CommitSize()
{
    const int row = m_editing->EditItem(), column = m_editing->EditSubItem();
    // editingFinished can come twice for one edit, on Return and again on losing the focus; the
    // second finds the editor hidden and returns.
    if (!m_size->isVisible() || row < 0 || row >= m_papers.m_papers.size())
        return;
    CCandidatePaper& paper = m_papers.m_papers[row];
    const int tenths = m_sizeField.Take(m_size->text());
    (column == kWidth ? paper.m_nWidth : paper.m_nLength) = tenths;
    m_list->item(row, column)->setText(m_size->text());
    m_size->hide();
}

void CSetPageSizeDlg::EditMargins(int row)
{
    CCandidatePaper& paper = m_papers.m_papers[row];
    CAddMarginDlg margins(paper.m_dAddMarginLeft, paper.m_dAddMarginRight, paper.m_dAddMarginTop,
                          paper.m_dAddMarginBottom, paper.m_dPrinterMargins, this);
    margins.exec();
    paper.m_dAddMarginLeft = margins.m_dLeft;
    paper.m_dAddMarginRight = margins.m_dRight;
    paper.m_dAddMarginTop = margins.m_dTop;
    paper.m_dAddMarginBottom = margins.m_dBottom;
}

void CSetPageSizeDlg::accept()
{
    // First, while the dialog is still shown: isVisible() is false for the children of a hidden
    // dialog, and a pending edit would be lost.
    CommitEditors();
    CPrinterPaperServices* services = PrinterPaperServices();
    for (int row = 0; row < m_papers.m_papers.size(); ++row) {
        CCandidatePaper& paper = m_papers.m_papers[row];
        if (services)
            services->GetPrinterPaperInfo(paper);
        // Set after the service call, so the check box has the last word on the flag whatever that
        // call does to the entry.
        paper.m_bEnabled = m_list->item(row, kEnabled)->checkState() == Qt::Checked ? 1 : 0;
    }
    m_edited.Store();
    MainUserPreference::m_cCandidatePaperList = m_papers;
    QDialog::accept();
}
