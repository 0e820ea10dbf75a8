/*
 * Turns millimetre layout data into device pixels for the view. ScrollExtent gives the whole area
 * in millimetres and ScrollSize scales it; that width goes into SheetOrigins, which stacks and
 * centres the papers, and WindowRect places a window on its paper through RowOrigin.
 * UpdateDrawingWindowLocation stores the resulting rectangles in the windows, so it has to run
 * again after the sheets or the scale change.
 */
#include "vantrel/layout/LayoutScreen.h"

#include "platform/framework/CandidatePaperMatch.h"
#include "platform/framework/DrawingWindow.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {

int trunc(double value) { return int(value); }

// The candidate paper a view without sheets shows, when candidate papers are in use and one is enabled.
const CCandidatePaper* widestCandidate(const CPrintSettingConfig& print, const CCandidatePaperList& papers)
{
    if (print.m_nPaperMode == 0)
        return nullptr;
    const int index = CandidateMaxWidthPaper(papers, 1);
    return index < 0 ? nullptr : &CandidatePaperAt(papers, index);
}

}  // namespace

double InitialZoom(const CPrintSettingConfig& print, const CCandidatePaperList& papers)
{
    const CCandidatePaper* widest = widestCandidate(print, papers);
    const int width = widest ? widest->m_nWidth : print.m_nPaperWidth;
    // Tested from the widest down, so the first match wins: 841 mm is 8410 and starts at 0.2, 594
    // mm is 5940 and starts at 0.3.
    if (width >= 8410)
        return 0.2;
    if (width >= 4200)
        return 0.3;
    if (width >= 297)
        return 0.5;
    return 1.0;
}

QSizeF ScrollExtent(const PrintSheetList& sheets, const CPrintSettingConfig& print, const CCandidatePaperList& papers)
{
    if (!sheets.empty()) {
        double width = 0, height = kSheetSpacing;
        for (const auto& sheet : sheets) {
            width = std::max(width, sheet->HorizontalExtent());
            // A sheet brings the gap under it, so a gap also ends the stack: two sheets 297 high
            // give 20 + 317 + 317 = 654.
            height += sheet->VerticalExtent() + kSheetSpacing;
        }
        return {width, height};
    }
    const double width = print.m_nPaperWidth * 0.1 + 150;
    if (print.m_nPaperMode == 0)
        return {width, print.m_nPaperLength * 0.1 + 40};
    const double above = print.m_nPaperLength * 0.1 + 20, below = above + 20;
    if (const CCandidatePaper* widest = widestCandidate(print, papers))
        return {widest->m_nWidth * 0.1, widest->m_nLength * 0.1 + above + below};
    return {width, above + below};
}

QSizeF EmptyPaper(const CPrintSettingConfig& print, const CCandidatePaperList& papers)
{
    // The division is between integers before the conversion, so 2975 becomes 297, not 297.5.
    if (const CCandidatePaper* widest = widestCandidate(print, papers))
        return {double(widest->m_nWidth / 10), double(widest->m_nLength / 10)};
    return {double(print.m_nPaperWidth / 10), double(print.m_nPaperLength / 10)};
}

QSize ScrollSize(const QSizeF& extent, double pixelsPerMm, double zoom)
{
    return {trunc(extent.width() * pixelsPerMm * zoom), trunc(extent.height() * pixelsPerMm * zoom)};
}

QList<QPoint> SheetOrigins(const PrintSheetList& sheets, int totalWidth, double s)
{
    QList<QPoint> origins;
    int y = trunc(kSheetSpacing * s);
    for (const auto& sheet : sheets) {
        origins.append({trunc((totalWidth - sheet->HorizontalExtent() * s) * 0.5), y});
        y += trunc((sheet->VerticalExtent() + kSheetSpacing) * s);
    }
    return origins;
}

QMPoint RowOrigin(const PrintSheet& sheet, const PrintSheetRow& row)
{
    const SheetMargins& p = sheet.m_printer;
    const SheetMargins& a = sheet.m_additional;
    if (sheet.IsPortrait())
        return {p.left + a.left + row.m_offset.x, p.top + a.top + row.m_offset.y};
    // Printer margins stay tied to the paper's own edges and trade places on a turned sheet, while
    // the additional ones follow the layout's left and top.
    return {p.top + a.left + row.m_offset.x, p.right + a.top + row.m_offset.y};
}

QRect WindowRect(const PrintSheet& sheet, const PrintSheetRow& row, const QMRect& window, const QPoint& paper, double s)
{
    const QMPoint origin = RowOrigin(sheet, row);
    const double rs = row.m_dScale * s;
    // The edges are truncated one by one and the size taken from their difference, so two windows
    // of a row that share a layout edge also share the pixel. With s = 2, a row scale of 1, origin
    // 10 and a window 5 mm into the row, left is paper.x() + 30.
    const int left = paper.x() + trunc(origin.x * s + (window.left - row.m_dLeft) * rs);
    const int top = paper.y() + trunc(origin.y * s + (window.top - row.m_dTop) * rs);
    const int right = paper.x() + trunc(origin.x * s + (window.right - row.m_dLeft) * rs);
    const int bottom = paper.y() + trunc(origin.y * s + (window.bottom - row.m_dTop) * rs);
    return QRect(left, top, right - left, bottom - top);
}

void UpdateDrawingWindowLocation(const PrintSheetList& sheets, int totalWidth, double s)
{
    const QList<QPoint> origins = SheetOrigins(sheets, totalWidth, s);
    for (size_t i = 0; i < sheets.size(); ++i)
        for (const auto& row : sheets[i]->Rows())
            for (const CInforDbObjectID& id : row->m_windows)
                if (HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0))
                    window->SetLogRectOnScreen(WindowRect(*sheets[i], *row, window->GetRect(), origins[qsizetype(i)], s));
}

int ZoomedScrollPosition(int position, double ratio, int limit)
{
    // std::clamp needs an upper bound no smaller than the lower one, hence the floor of 0 for a
    // negative limit.
    return std::clamp(trunc(position * ratio), 0, std::max(limit, 0));
}

int ScrollPositionFor(int point, int extent, int minimum, int maximum)
{
    if (extent <= 0 || maximum < minimum)
        return minimum;
    // The division runs in double, as an integer one would drop the fraction: 300 of 1200 in a
    // range of 0 to 800 gives 200.
    return std::clamp(trunc(double(point) / extent * (maximum - minimum)), minimum, maximum);
}

std::optional<double> ZoomFromText(const QString& text)
{
    QString number = text.isEmpty() ? QStringLiteral("5%") : text.trimmed();
    while (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double percent = number.toDouble(&ok);
    if (!ok || !(percent > 0) || !std::isfinite(percent))
        return std::nullopt;
    return percent / 100;
}

QString ZoomText(double zoom) { return QString::number(unsigned(zoom * 100)) + QLatin1Char('%'); }

}  // namespace layout
