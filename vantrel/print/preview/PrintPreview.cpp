/*
 * Builds the pages of a print preview and hands them to the frame that shows them.
 * OnFilePrintPreview sets the paper of the first sheet, then RenderPages drives m_run over a
 * recording device, with PreparePage moving printer and paper on to each sheet in turn. m_printer
 * and m_paper carry the current choice between these steps, and the device caps are asked for with
 * them. The drawing list tree is disabled before rendering and stays so until OnEndPrintPreview,
 * or until the frame fails to open the preview.
 */
#include "vantrel/print/preview/PrintPreview.h"

#include "platform/framework/Configs.h"
#include "platform/framework/Progress.h"
#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/print/PrintRun.h"

namespace {

const QString kOtherPdfPrinter = QStringLiteral("Adobe PDF");

}  // namespace

CPrintPreview::CPrintPreview(CLayoutModel& layout, CExportHost& host, CPrintRun& run, CPreviewFrame& frame)
    : m_layout(layout), m_host(host), m_run(run), m_frame(frame)
{
}

CPrinterPaperServices* CPrintPreview::Printers() const { return PrintersOf(InstalledPrintServices()); }

bool CPrintPreview::IsPdfTask() const { return m_host.GetTaskType() != 0; }

// Null means that the print settings decide: for a PDF task, a paper mode other than 1, or an
// index outside the list. The pointer leads into m_run's own list, so do not keep it across a
// change of that list.
const CCandidatePaper* CPrintPreview::CandidatePaper(const PrintSheet& sheet) const
{
    if (IsPdfTask() || m_host.PrintSettings().m_nPaperMode != 1 || sheet.m_nPaperIndex < 0)
        return nullptr;
    const CCandidatePaperList& papers = m_run.Papers();
    return sheet.m_nPaperIndex < papers.m_papers.size() ? &papers.m_papers[sheet.m_nPaperIndex] : nullptr;
}

int CPrintPreview::PaperCode(const CCandidatePaper* candidate) const
{
    if (IsPdfTask())
        return kUserDefinedPaper;
    const CPrintSettingConfig& print = m_host.PrintSettings();
    // In mode 1 a sheet without a candidate counts as user-defined paper; the code in the settings
    // is not used for it.
    return print.m_nPaperMode == 1 ? (candidate ? candidate->m_nPaperId : kUserDefinedPaper) : print.m_nPaperSizeCode;
}

bool CPrintPreview::SelectPrinter(const QString& name)
{
    CPrinterPaperServices* printers = Printers();
    if (!printers || !printers->ChangePrinter(name))
        return false;
    // Set only once the services accept the name, so a refused printer still differs from
    // m_printer and PreparePage tries it again for the next page.
    m_printer = name;
    return true;
}

void CPrintPreview::SelectPdfPrinter()
{
    if (!SelectPrinter(kPdfProgramPrinter))
        SelectPrinter(kOtherPdfPrinter);
}

bool CPrintPreview::SetFirstPaper()
{
    const CPrintSettingConfig& print = m_host.PrintSettings();
    // Needs at least one sheet; OnFilePrintPreview skips the call when there is none.
    PrintSheet& first = *m_layout.m_sheets.front();
    const CCandidatePaper* candidate = CandidatePaper(first);
    // A printer that cannot be selected is ignored.
    if (IsPdfTask())
        SelectPdfPrinter();
    else
        SelectPrinter(candidate ? candidate->m_strPrinterName : print.m_strPrinterName);

    int code = PaperCode(candidate);
    short orientation = 1;
    int width = 0, length = 0;
    // Media type 1 takes size and code straight from the settings, replacing the code found above.
    if (print.m_nMediaType == 1) {
        width = print.m_nPaperWidth;
        length = print.m_nPaperLength;
        code = print.m_nPaperSizeCode;
    } else {
        // A width of 0 or less and a length below 1 count as not given and are passed on as 0.
        width = first.m_dPaperWidth > 0 ? TenthsRoundedUp(first.m_dPaperWidth) : 0;
        length = first.m_dPaperLength >= 1 ? TenthsRoundedUp(first.m_dPaperLength) : 0;
        // A single sheet's paper is kept longer than wide: 6000 wide and 4200 long becomes 6010
        // long.
        if (m_layout.m_sheets.size() == 1 && length < width) {
            length = width + 10;
            if (print.m_bPrinterCanTurn && first.IsPortrait()) {
                // The turned sheet's needed paper; the sheet itself stays as it is.
                first.m_bPortrait = 0;
                const QMSize needed = first.NeededPaperSize();
                first.m_bPortrait = 1;
                width = TenthsRoundedUp(needed.cx);
                length = TenthsRoundedUp(needed.cy);
                orientation = 2;
                // The turned size replaces the one lengthened above, so it needs the same check.
                if (length < width)
                    length = width + 10;
            }
        }
    }
    m_paper = {length, width, code, orientation, print.m_nPrintQuality};
    CPrinterPaperServices* printers = Printers();
    return printers && printers->SetPrinterPaperInfo(length, width, code, orientation, print.m_nPrintQuality);
}

// Must run before StartPage, which copies the device's set-up into the new page. When the page
// number is out of range or the printer refuses the paper, the device keeps its set-up and the
// page is recorded on the paper before it.
void CPrintPreview::PreparePage(CPreviewPageDevice& device, int page)
{
    const CPrintSettingConfig& print = m_host.PrintSettings();
    const bool pdf = IsPdfTask();
    // One paper on single sheets keeps the paper the preview started with.
    if (page < 1 || page > int(m_layout.m_sheets.size()) || (!pdf && print.m_nPaperMode == 0 && print.m_nMediaType == 1))
        return;
    PrintSheet& sheet = *m_layout.m_sheets[size_t(page - 1)];
    const CCandidatePaper* candidate = CandidatePaper(sheet);
    if (pdf) {
        // While the other PDF printer is in use the names differ on each page, so the preferred
        // one is tried again every time.
        if (m_printer != kPdfProgramPrinter)
            SelectPdfPrinter();
    } else if (const QString name = candidate ? candidate->m_strPrinterName : print.m_strPrinterName; name != m_printer) {
        SelectPrinter(name);
    }
    const int code = PaperCode(candidate);
    // A user paper wider than long is turned whatever the printer: the final re-arrangement lays it out again.
    const PrinterPaper paper = SheetPaper(sheet, code, true, print.m_nPrintQuality);
    CPrinterPaperServices* printers = Printers();
    if (printers && printers->SetPrinterPaperInfo(paper.length, paper.width, paper.sizeCode, paper.orientation, paper.quality)) {
        m_paper = paper;
        device.SetPage(paper, printers->Driver().DeviceCaps(m_printer, paper));
    }
}

void CPrintPreview::RenderPages()
{
    CPrinterPaperServices* printers = Printers();
    // Without printer services this set-up stands until the end: the whole paper printable at
    // kFallbackDpi.
    CPreviewPageDevice device(m_paper);
    if (printers)
        device.SetPage(m_paper, printers->Driver().DeviceCaps(m_printer, m_paper));
    CPrintInfo info;
    // Set before OnPreparePrinting, so that it sees a preview; the page range is read from info
    // only after that call.
    info.m_bPreview = true;
    m_run.OnPreparePrinting(&info);
    CDiggerReport report;
    CDiggerContex context(&m_layout.Project(), &report);
    device.StartDoc(m_host.GetTitle(), QString());
    for (int page = info.m_nFromPage; page <= info.m_nToPage; ++page) {
        PreparePage(device, page);
        // A page that cannot start ends the loop, but the pages recorded before it are still
        // handed on.
        if (!device.StartPage())
            break;
        m_run.OnPrint(device, page, &context);
        device.EndPage();
    }
    device.EndDoc();
    m_pages = std::move(device.Pages());
}

bool CPrintPreview::OnFilePrintPreview()
{
    UserAbortFlag() = 0;
    m_pages.clear();
    if (!m_layout.m_sheets.empty() && !SetFirstPaper())
        return false;  // a paper that cannot be set cancels the preview without a message
    CDrawingListTree* tree = m_frame.DrawingListTree();
    // Disabled only after the paper was accepted, so the early return above has nothing to undo.
    if (tree)
        tree->EnableTree(false);
    m_run.SetCurrentPrintTaskIndex(-1);
    RenderPages();
    // On success m_pages stays filled for the open preview, and OnEndPrintPreview does the
    // clean-up.
    if (m_frame.DoPrintPreview(*this))
        return true;
    sys::prompts().messageBox(CResourceString(61705, "无法启动打印预览。"), QString(), sys::MB_OK | sys::MB_ICONWARNING);
    m_pages.clear();
    // No end of the preview will come: the tree is usable again at once.
    if (tree)
        tree->EnableTree(true);
    return false;
}

void CPrintPreview::OnEndPrintPreview()
{
    m_pages.clear();
    if (CDrawingListTree* tree = m_frame.DrawingListTree())
        tree->EnableTree(true);
    m_frame.EnableDrawingProperties();
    // This is the re-arrangement PreparePage counts on when it turns a paper regardless of the
    // printer.
    m_host.ReArrange();
}
