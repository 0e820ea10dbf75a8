/*
 * Lays the task's drawing windows out on sheets. ReArrange sets the trims, clears the sheets and
 * sends a PDF task to RePageForPDF, which gives each printable drawing a sheet of its own. Other
 * tasks sort the drawings, match them to papers, pack them on a strip and call RePage, which cuts
 * the strip into rows and sheets, finishes them and appends them to the model. The windows carry
 * their positions from packing to paging, so packing has to come first.
 */
#include "vantrel/layout/SheetArrangement.h"

#include "vantrel/layout/LayoutConfigs.h"

#include "platform/framework/ArrangeHelper.h"
#include "platform/framework/BlendCompare.h"
#include "platform/framework/CandidatePaperMatch.h"
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/HlError.h"
#include "platform/framework/Report.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"
#include "vantrel/core/VantrelProject.h"

#include <algorithm>

namespace {

using layout::TaskConfigs;

constexpr int kNoPaperWarning = 27;
constexpr double kOpenStripLength = 65535;  // outside order mode the strip has no length of its own
constexpr double kPlotFileRowLimit = 20;    // one plot file per drawing: a row of its own per drawing
constexpr double kPdfMinMargin = 0.2;
constexpr double kFormRatio = 0.85;         // a PDF drawing this close to the form takes the form's size
constexpr int kUserDefinedPaper = 256;
constexpr double kEps = 1e-10;

using RowList = std::vector<std::unique_ptr<PrintSheetRow>>;

QString noPaperText()
{
    return CSharedGlobals::ErrorWarningText(
        kNoPaperWarning, QStringLiteral("图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸"));
}

// The paper one RePage lays out on.
struct PaperParams {
    double width = 0, length = 0;
    int code = 0;
    bool roll = false;
    bool canTurn = false;
    std::array<double, 8> margins{};
    SheetMargins additional;

    // Even entries serve the upright paper and odd ones the turned paper, which PrintSheet::Turn
    // picks; the result is in the order left, bottom, right, top.
    SheetMargins PortraitMargins() const { return {margins[0], margins[6], margins[2], margins[4]}; }
    double PrintableWidth() const { return width - margins[0] - margins[2]; }
};

PaperParams paperParams(const TaskConfigs& c, const CVantrelProject& project, int index)
{
    PaperParams paper;
    // An index outside the list, such as the -1 ReArrange passes, means the print settings' own
    // paper. Sizes are stored in tenths of a millimetre: 2100 becomes 210.
    if (index < 0 || index >= c.papers->m_papers.size()) {
        const CPrintSettingConfig& p = *c.print;
        paper = {p.m_nPaperWidth * 0.1, p.m_nPaperLength * 0.1, p.m_nPaperSizeCode, p.m_nMediaType == 0,
                 p.m_bPrinterCanTurn != 0, project.m_sheetMargins, {}};
        if (p.m_bAdditionalMargins)
            paper.additional = {p.m_nMarginLeft * 0.1, p.m_nMarginBottom * 0.1, p.m_nMarginRight * 0.1,
                                p.m_nMarginTop * 0.1};
        return paper;
    }
    const CCandidatePaper& p = c.papers->m_papers[index];
    paper = {p.m_nWidth * 0.1, p.m_nLength * 0.1, p.m_nPaperId, p.m_nMediaType == 0, p.m_bPrinterCanTurn != 0,
             p.m_dPrinterMargins, {}};
    SheetMargins& a = paper.additional;
    // The arguments go left, right, top, bottom, unlike the field order of SheetMargins.
    p.GetAdditionalMargin(a.left, a.right, a.top, a.bottom);
    return paper;
}

// Packs the windows on one strip. RePage reads the positions back from the windows, so this has to
// run before it. Only arrange mode 2 keeps the strip's own length; one plot file per drawing hands
// the helper mode 2 and the short row limit whatever the settings say.
void packOnStrip(const TaskConfigs& c, QMSize strip, const QList<CInforDbObjectID>& windows)
{
    const CPrintSettingConfig& p = *c.print;
    if (p.m_nArrangeMode != 2)
        strip.cy = kOpenStripLength;
    CArrangeHelper helper;
    if (c.OnePlotFilePerDrawing()) {
        helper.InitSetting(strip, p.m_nHorzGap, p.m_nVertGap, kPlotFileRowLimit);
        helper.Arrange(windows, 2, p.m_bAutoShrink);
    } else {
        helper.InitSetting(strip, p.m_nHorzGap, p.m_nVertGap, p.m_dMaxJoinLength);
        helper.Arrange(windows, p.m_nArrangeMode, p.m_bAutoShrink);
    }
}

HlSmartPtr<CDrawingWindow> openWindow(const CInforDbObjectID& id, int mode) { return id.SafeOpenObject(mode); }

void applyTrims(const TaskConfigs& c, const QList<CInforDbObjectID>& windows)
{
    // Zeros are written too when trims are off, which clears those of an earlier run. RePageForPDF
    // reads the values back through GetDeflate.
    double l = 0, r = 0, t = 0, b = 0;
    if (c.pdfTask && c.pdf->m_bPdfTrims) {
        const CPdfConvertConfig& p = *c.pdf;
        l = p.m_nPdfTrimLeft * 0.1, r = p.m_nPdfTrimRight * 0.1, t = p.m_nPdfTrimTop * 0.1, b = p.m_nPdfTrimBottom * 0.1;
    } else if (!c.pdfTask && c.print->m_bTrims) {
        const CPrintSettingConfig& p = *c.print;
        l = p.m_nTrimLeft * 0.1, r = p.m_nTrimRight * 0.1, t = p.m_nTrimTop * 0.1, b = p.m_nTrimBottom * 0.1;
    }
    for (const CInforDbObjectID& id : windows)
        if (HlSmartPtr<CDrawingWindow> window = openWindow(id, 1))
            window->SetDeflate(l, r, t, b);
}

// Rows: windows sorted by y; a window starting above the running bottom of the row joins it.
RowList cutIntoRows(const QList<CInforDbObjectID>& windows)
{
    QList<CInforDbObjectID> sorted;
    // Sorting by y lets a single pass do: once a window starts at or below the running bottom, the
    // row can be closed for good.
    CSheetArrangement::SortDrawingWindows(&windows, &sorted);
    RowList rows;
    auto row = std::make_unique<PrintSheetRow>();
    row->m_dLeft = 1e38, row->m_dRight = -1e38;
    double bottom = 0;
    for (const CInforDbObjectID& id : sorted) {
        const HlSmartPtr<CDrawingWindow> window = openWindow(id, 0);
        if (!window || !window->EnablePrint())
            continue;
        const QMRect r = window->GetRect();
        // A bottom of zero marks a strip without a window so far. Windows that merely touch do not
        // share a row. With windows at 0 to 100, 50 to 120 and 130 to 200, the first two form a
        // row with bottom 130 and gap 10, and the third starts the next row at 130.
        if (bottom < kEps || bottom - r.top > kEps) {
            bottom = bottom < kEps ? r.bottom : std::max(bottom, r.bottom);
            row->m_dLeft = std::min(row->m_dLeft, r.left);
            row->m_dRight = std::max(row->m_dRight, r.right);
        } else {
            row->m_dBottom = r.top;
            row->m_dGapBelow = r.top - bottom;
            rows.push_back(std::move(row));
            row = std::make_unique<PrintSheetRow>();
            row->m_dTop = r.top, row->m_dLeft = r.left, row->m_dRight = r.right;
            bottom = r.bottom;
        }
        row->m_windows.append(id);
    }
    row->m_dBottom = bottom;
    if (!row->m_windows.isEmpty())
        rows.push_back(std::move(row));
    return rows;
}

// The row is printed landscape: the printer can turn the paper, a window of the row may not rotate and
// the row is wider than the printable width and than it is long.
bool needsTurnedSheet(const PrintSheetRow& row, const PaperParams& paper)
{
    if (!paper.canTurn)
        return false;
    bool fixed = false;
    double right = -1e38;
    for (const CInforDbObjectID& id : row.m_windows)
        if (const HlSmartPtr<CDrawingWindow> window = openWindow(id, 0)) {
            fixed = fixed || !window->CanRotate();
            right = std::max(right, window->GetRect().right);
        }
    // Here right is an x on the strip, not the row's width. With 200 mm printable, a row reaching
    // 280 and 180 high is turned if one of its windows may not rotate.
    return fixed && right > paper.PrintableWidth() && right > row.ContentHeight();
}

PrintSheetList cutIntoSheets(RowList rows, const PaperParams& paper, int mode, double limit)
{
    PrintSheetList sheets;
    std::unique_ptr<PrintSheet> current;
    const auto startSheet = [&](bool turned) {
        if (current)
            sheets.push_back(std::move(current));
        current = std::make_unique<PrintSheet>(paper.width, paper.length, paper.PortraitMargins(), paper.additional);
        if (turned)
            current->Turn(paper.margins);
    };
    double filled = 0;
    for (auto& row : rows) {
        const double length = row->m_dBottom - row->m_dTop;
        const bool turn = needsTurnedSheet(*row, paper);
        // The first row is placed whatever its length, so a row past the limit still gets a sheet.
        if (filled < kEps) {
            if (!current)
                startSheet(false);
            if (turn)
                current->Turn(paper.margins);
            filled = length;
        } else {
            // A row joins while the sheet stays within the limit (in order mode on single sheets never);
            // one that needs a turned sheet, or follows a turned row, starts a sheet of its own.
            filled += row->ContentHeight();
            const bool joins = (paper.roll || mode != 2) && filled <= limit && current->IsPortrait();
            if (joins && !turn) {
                filled += row->m_dGapBelow;
            } else {
                startSheet(turn);
                filled = length;
            }
        }
        current->AddRow(std::move(row));
    }
    if (current)
        sheets.push_back(std::move(current));
    return sheets;
}

// A last roll sheet shorter than the roll is wide takes rows from the sheet before it while that one keeps
// at least the roll's width.
void balanceRoll(PrintSheetList& sheets, double rollWidth)
{
    if (sheets.size() < 2)
        return;
    PrintSheet& before = *sheets[sheets.size() - 2];
    PrintSheet& last = *sheets.back();
    if (!before.IsPortrait() || !last.IsPortrait())
        return;
    while (last.StackedLength() < rollWidth && before.Rows().size() >= 2) {
        const PrintSheetRow& moving = *before.Rows().back();
        // On a 900 mm roll with sheets of 3000 and 400 and a moving row of 600, 2400 stays behind,
        // so the row moves; the last sheet reaches 1000 and the loop ends.
        if (before.StackedLength() - (moving.m_dBottom - moving.m_dTop) < rollWidth)
            break;
        // Taken from the back and put at the front, so the rows keep their order across both
        // sheets.
        last.Rows().insert(last.Rows().begin(), std::move(before.Rows().back()));
        before.Rows().pop_back();
    }
}

QString baseName(const QString& path)
{
    // Either separator counts, and only the last dot cuts: "C:\jobs\a.1.dwg" gives "a.1". Without
    // a separator slash is -1 and the name starts at 0.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

}  // namespace

double CSheetArrangement::AdjustStripWidth(double width)
{
    // Widths below 212 and those between 270 and 305 gain 15 mm: 200 becomes 215 and 287 becomes
    // 302, while 250 stays. Packed rows can thus be wider than the paper; with shrinking on,
    // Finish scales them down.
    if ((width > 270 && width < 305) || (width > 190 && width < 212) || width <= 190)
        return width + 15;
    return width;
}

// Lays the whole task out again. Returns 0 when a drawing matched no candidate paper, though the
// others are still laid out. The report may be null. A missing configuration throws from
// TaskConfigs before a trim or sheet is touched.
int CSheetArrangement::ReArrange(CReport* report)
{
    CVantrelProject& project = m_layout.Project();
    const TaskConfigs c(project);
    applyTrims(c, m_layout.m_layoutList);
    m_layout.DeleteAllSheets();
    int result = 1;
    if (c.pdfTask) {
        RePageForPDF();
    } else {
        const CPrintSettingConfig& p = *c.print;
        QList<CInforDbObjectID> sorted;
        SortDrawingWindowsByFileName(&m_layout.m_layoutList, p.m_nSortOrder, &sorted);
        if (p.m_nPaperMode != 0) {
            const QList<CCandidatePaper>& papers = c.papers->m_papers;
            // One list per candidate paper, at the same index; unmatched drawings land in none.
            std::vector<QList<CInforDbObjectID>> perPaper(size_t(papers.size()));
            for (const CInforDbObjectID& id : sorted) {
                const HlSmartPtr<CDrawingWindow> window = openWindow(id, 0);
                if (!window)
                    continue;
                const QMSize size = window->GetSize(1);
                const int cannotRotate = size.cy < size.cx && !window->CanRotate() ? 1 : 0;
                const int index = c.papers->Match(size.cx, size.cy, cannotRotate, p.m_bAutoShrink);
                if (index >= 0) {
                    perPaper[size_t(index)].append(id);
                    continue;
                }
                if (report)
                    report->addRecord(kNoPaperWarning, noPaperText(), window->GetFileName());
                result = 0;
            }
            for (int i = 0; i < papers.size(); ++i) {
                if (perPaper[size_t(i)].isEmpty())
                    continue;
                QMSize strip{papers[i].GetPrintableWidth(0), papers[i].GetPrintableLength(0)};
                if (p.m_bAutoShrink && p.m_nArrangeMode == 0)
                    strip.cx = CSheetArrangement::AdjustStripWidth(strip.cx);
                packOnStrip(c, strip, perPaper[size_t(i)]);
                // Called without clearing, as each paper adds its sheets to those before it; the
                // sheets therefore come in the order of the candidate papers.
                RePage(i, perPaper[size_t(i)], 0);
            }
        } else {
            const std::array<double, 8>& m = project.m_sheetMargins;
            QMSize strip{p.m_nPaperWidth * 0.1 - (m[0] + m[2]), p.m_nPaperLength * 0.1 - (m[4] + m[6])};
            if (p.m_bAdditionalMargins) {
                strip.cx -= (p.m_nMarginRight + p.m_nMarginLeft) * 0.1;
                strip.cy -= (p.m_nMarginBottom + p.m_nMarginTop) * 0.1;
            }
            strip.cx = CSheetArrangement::AdjustStripWidth(strip.cx);
            packOnStrip(c, strip, sorted);
            RePage(-1, sorted, 0);
        }
    }
    m_layout.Observer().SheetsChanged();
    if (!result && report)
        report->addRecord(kNoPaperWarning, noPaperText());
    m_layout.Observer().DrawingListChanged();
    return result;
}

void CSheetArrangement::RePage(int paperIndex, const QList<CInforDbObjectID>& windows, int clearFirst)
{
    const CVantrelProject& project = m_layout.Project();
    const TaskConfigs c(project);
    const PaperParams paper = paperParams(c, project, paperIndex);
    const bool forced = c.OnePlotFilePerDrawing();
    const int mode = forced ? 2 : c.print->m_nArrangeMode;
    // A roll is bounded by the join length, a cut sheet by its own length plus two vertical gaps:
    // 297 with a gap of 5 gives 307.
    double limit = paper.roll ? c.print->m_dMaxJoinLength : 2 * c.print->m_nVertGap + paper.length;
    if (forced)
        limit = kPlotFileRowLimit;
    if (clearFirst)
        m_layout.DeleteAllSheets();
    if (m_layout.m_layoutList.isEmpty() || limit < kEps)
        return;

    PrintSheetList sheets = cutIntoSheets(cutIntoRows(windows), paper, mode, limit);
    // Balancing moves rows between sheets, which would put several drawings into one plot file. It
    // has to precede Finish, which sets a roll sheet's length from its rows.
    if (paper.roll && !forced)
        balanceRoll(sheets, paper.width);
    for (const auto& sheet : sheets) {
        sheet->m_nPaperIndex = paperIndex;
        sheet->Finish(paper.roll, c.Shrink(), c.print->m_nAlignment);
        // A lone drawing on user-defined roll paper gets paper cut to its size, measured after
        // Finish because the alignment offsets are part of it.
        if (paper.roll && paper.code == kUserDefinedPaper && sheet->Rows().size() == 1 &&
            sheet->Rows().front()->m_windows.size() == 1) {
            const QMSize needed = sheet->NeededPaperSize();
            sheet->m_dPaperWidth = needed.cx;
            sheet->m_dPaperLength = needed.cy;
        }
    }
    // Upright sheets go first and turned ones after, each group in its old order. Only this call's
    // sheets are sorted, so those already in the model stay in front.
    std::stable_partition(sheets.begin(), sheets.end(), [](const auto& sheet) { return sheet->IsPortrait(); });
    for (auto& sheet : sheets)
        m_layout.m_sheets.push_back(std::move(sheet));
}

void CSheetArrangement::RePageForPDF()
{
    const TaskConfigs c(m_layout.Project());
    const CPdfConvertConfig& pdf = *c.pdf;
    m_layout.DeleteAllSheets();
    const auto margin = [&](int tenths) { return pdf.m_bPdfMargins ? std::max(kPdfMinMargin, tenths * 0.1) : kPdfMinMargin; };
    const double left = margin(pdf.m_nPdfMarginLeft), right = margin(pdf.m_nPdfMarginRight);
    const double top = margin(pdf.m_nPdfMarginTop), bottom = margin(pdf.m_nPdfMarginBottom);
    const double formWidth = pdf.m_nFormWidth * 0.1, formLength = pdf.m_nFormLength * 0.1;

    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        const HlSmartPtr<CDrawingWindow> window = openWindow(id, 1);
        if (!window || !window->EnablePrint())
            continue;
        // Undoes an earlier run before the size is read: Finish multiplies its scale onto the
        // auto-fit scale, which would otherwise add up from layout to layout.
        window->SetAutoFitScale(1);
        window->SetRotated(0, 0);
        const QMRect r = window->GetRect();
        auto row = std::make_unique<PrintSheetRow>();
        row->m_dTop = r.top, row->m_dBottom = r.bottom, row->m_dLeft = r.left, row->m_dRight = r.right;
        row->m_windows.append(id);

        auto [w, h] = window->GetSize(1);
        bool upright = w < h;
        if (pdf.m_bSpecifiedForm) {
            const QMRect trims = pdf.m_bPdfTrims ? window->GetDeflate() : QMRect{};
            // One side above the ratio is enough, and a drawing larger than the form passes too.
            // For a 210 × 297 form, 180 × 240 gives 0.857 across and so takes the form's size less
            // the trims; a smaller drawing keeps its own size.
            if (upright && (w / formWidth > kFormRatio || h / formLength > kFormRatio)) {
                w = formWidth - (trims.left + trims.right);
                h = formLength - (trims.top + trims.bottom);
            } else if (!upright && (h / formWidth > kFormRatio || w / formLength > kFormRatio)) {
                h = formWidth - (trims.top + trims.bottom);
                w = formLength - (trims.left + trims.right);
            }
        }
        const double paperW = w + left + right, paperH = h + bottom + top;
        // Without a form the margins can change the direction: 200 × 201 with 10 mm left and right
        // and 0.2 above and below makes 220 × 201.4, which is landscape.
        if (!pdf.m_bSpecifiedForm)
            upright = paperW < paperH;
        std::unique_ptr<PrintSheet> sheet;
        if (upright) {
            sheet = std::make_unique<PrintSheet>(paperW, paperH, SheetMargins{}, SheetMargins{left, bottom, right, top});
        } else {
            sheet = std::make_unique<PrintSheet>(paperH, paperW, SheetMargins{}, SheetMargins{top, left, bottom, right});
            // The flag is set directly, because Turn would also replace the empty printer margins.
            // paperH went in as the paper's width, since a landscape sheet runs its width along y.
            sheet->m_bPortrait = 0;
        }
        sheet->AddRow(std::move(row));
        sheet->Finish(false, true, c.print->m_nAlignment);
        m_layout.m_sheets.push_back(std::move(sheet));
    }
}

void CSheetArrangement::SortDrawingWindows(const QList<CInforDbObjectID>* windows, QList<CInforDbObjectID>* sorted)
{
    std::vector<std::pair<double, CInforDbObjectID>> keyed;
    for (const CInforDbObjectID& id : *windows) {
        const HlSmartPtr<CDrawingWindow> window = openWindow(id, 0);
        // An id that does not open sorts as y = 0. The results are later appended to whatever the
        // output list already holds.
        keyed.emplace_back(window ? window->GetPosition().y : 0, id);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [y, id] : keyed)
        sorted->append(id);
}

void CSheetArrangement::SortDrawingWindowsByFileName(const QList<CInforDbObjectID>* windows, int order,
                                                     QList<CInforDbObjectID>* sorted)
{
    if (order == 0) {
        sorted->append(*windows);
        return;
    }
    std::vector<std::pair<QString, CInforDbObjectID>> named;
    for (const CInforDbObjectID& id : *windows) {
        const HlSmartPtr<CDrawingWindow> window = openWindow(id, 0);
        named.emplace_back(window ? baseName(window->GetFileName()) : QString(), id);
    }
    // Flipping the comparison's sign, rather than reversing the result, keeps equal names in list
    // order in both directions.
    const int sign = order == 2 ? -1 : 1;
    std::stable_sort(named.begin(), named.end(),
                     [sign](const auto& a, const auto& b) { return sign * BlendCompare(a.first, b.first) < 0; });
    for (const auto& [name, id] : named)
        sorted->append(id);
}

void CSheetArrangement::SetArrangeMode(int mode) { applyLayoutSetting(&CPrintSettingConfig::m_nArrangeMode, mode, true); }

void CSheetArrangement::SetSortOrder(int order) { applyLayoutSetting(&CPrintSettingConfig::m_nSortOrder, order, true); }

void CSheetArrangement::SetAlignment(int alignment)
{
    applyLayoutSetting(&CPrintSettingConfig::m_nAlignment, alignment, false);
}

// The value is written before ReArrange, which opens the settings again and reads it there. An
// unchanged value still lays out anew but does not mark the project modified. Missing settings
// throw before anything changes, and the user preference is updated only once ReArrange has
// returned without throwing.
void CSheetArrangement::applyLayoutSetting(int CPrintSettingConfig::*member, int value, bool rebuildTree)
{
    const HlSmartPtr<CPrintSettingConfig> print =
        layout::openConfig<CPrintSettingConfig>(m_layout.Project().PrintSettingConfig(), 1);
    if (print.get()->*member != value)
        m_layout.Project().MarkModified();
    print.get()->*member = value;
    ReArrange(nullptr);
    MainUserPreference::m_cPrintSettingConfig.*member = value;
    if (rebuildTree)
        m_layout.Observer().DrawingListChanged();
}
