/*
 * Lets the user pick the program's printer, paper and orientation. The constructor fills a printer
 * selection from the driver's current state, picks in the two boxes change only that selection,
 * and accept hands it to the printer services. The dialog closes with OK only when the services
 * take both the printer and the paper.
 */
#include "vantrel/settings/PrintSetupDlg.h"

#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/PaperQueries.h"
#include "vantrel/settings/PrinterGroup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr short kPortrait = 1, kLandscape = 2;

}  // namespace

CPrintSetupDlg::CPrintSetupDlg(QWidget* parent)
    : QDialog(parent), m_printer(new QComboBox), m_paper(new QComboBox),
      m_portrait(new QRadioButton(QStringLiteral("纵向(&O)"))), m_landscape(new QRadioButton(QStringLiteral("横向(&A)")))
{
    setWindowTitle(QStringLiteral("打印设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名称："), m_printer);
    form->addRow(QStringLiteral("纸张："), m_paper);
    m_printer->setMinimumWidth(dlgkit::DluX(160));
    layout->addLayout(form);
    auto* orientation = new QGroupBox(QStringLiteral("方向"));
    auto* row = new QHBoxLayout(orientation);
    row->addWidget(m_portrait);
    row->addWidget(m_landscape);
    layout->addWidget(orientation);
    layout->addLayout(dlgkit::OkCancelRow(this));

    CPrinterDriver* driver = PrinterPaperServices() ? &PrinterPaperServices()->Driver() : nullptr;
    // Without services the dialog still opens, with an empty current name and a value-initialised
    // paper; accept then refuses.
    const PrinterPaper current = driver ? driver->CurrentPaper() : PrinterPaper{};
    int selected = -1;
    m_printer->addItems(m_selection.SelectPrinter(driver ? driver->CurrentPrinter() : QString(),
                                                  paperquery::PrinterNames(), paperquery::DefaultPrinterName(),
                                                  selected));
    m_printer->setCurrentIndex(selected);
    // The current paper must be in the selection before SettlePaper works on it, and ShowPapers
    // comes after both because it shows the list and index the selection then holds.
    m_selection.m_nPaperId = current.sizeCode;
    m_selection.m_nWidth = current.width;
    m_selection.m_nLength = current.length;
    m_selection.SettlePaper();
    ShowPapers();
    (current.orientation == kLandscape ? m_landscape : m_portrait)->setChecked(true);
    // No control shows the quality; it is kept only to be handed back unchanged on OK.
    m_quality = current.quality;

    // The activated signal reports the user's picks only, so filling the boxes and setting their
    // index in code does not run these handlers.
    connect(m_printer, &QComboBox::activated, this, [this](int index) { OnPrinterChosen(index); });
    connect(m_paper, &QComboBox::activated, this, [this](int index) { m_selection.SelectPaper(index); });
}

void CPrintSetupDlg::ShowPapers() { ShowPaperChoices(*m_paper, m_selection); }

void CPrintSetupDlg::OnPrinterChosen(int index)
{
    // The paper box is refilled only when the selection reports true; otherwise it keeps its
    // entries.
    if (m_selection.ChoosePrinter(m_printer->itemText(index)))
        ShowPapers();
}

void CPrintSetupDlg::accept()
{
    CPrinterPaperServices* services = PrinterPaperServices();
    const CPrinterSelection& s = m_selection;
    const short orientation = m_landscape->isChecked() ? kLandscape : kPortrait;
    // The tests run from left to right and stop at the first failure, so the paper is set only
    // after the printer was changed. Note that the length is passed before the width.
    if (!services || s.m_strPrinter.isEmpty() || !services->ChangePrinter(s.m_strPrinter) ||
        !services->SetPrinterPaperInfo(s.m_nLength, s.m_nWidth, s.m_nPaperId, orientation, m_quality)) {
        // The dialog stays open with the choice, so the user can take another printer.
        sys::prompts().messageBox(QStringLiteral("打印机“%1”不能使用。").arg(s.m_strPrinter), QString(),
                                  sys::MB_OK | sys::MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
