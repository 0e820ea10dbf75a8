/*
 * Turns progress steps into a few bar repaints, for the dialog's rows and for the status bar. Both
 * count through a ProgressCounter: setting a limit restarts it, a step advances it, and the new
 * position goes to the view when Step returns true. A dialog row is taken with BeginTaskProgress,
 * which returns the row to use in later calls, and given back with EndTaskProgress. One lock
 * covers the rows and the calls into their view.
 */
#include "vantrel/core/engine/ProgressRows.h"

#include "platform/framework/HostWindow.h"
#include "platform/framework/ResourceString.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

namespace {
constexpr int kRepaintPerMille = 7;
constexpr int kProgressPaneWidth = 240;

QString ReadyText() { return CResourceString(168, "就绪"); }
}  // namespace

void ProgressCounter::SetLimit(int limit)
{
    m_limit = limit;
    m_position = 0;
    m_lastDrawn = 0;
}

bool ProgressCounter::Step()
{
    m_position += 1;
    // Without a positive limit there is no share to show, so steps are counted but not painted.
    if (m_limit <= 0)
        return false;
    if (m_position > m_limit) {
        // Wraps instead of stopping at the end: with limit 100, step 101 gives position 1. The
        // last drawn position must go back to 0 too, or the difference would be negative and hold
        // back repaints.
        m_position -= m_limit;
        m_lastDrawn = 0;
    }
    // More than 0.7 % of the limit since the last repaint, in whole numbers so 7 of 1000 is not more.
    if (qint64(m_position - m_lastDrawn) * 1000 <= qint64(kRepaintPerMille) * m_limit)
        return false;
    // Moves only on a repaint, so small steps add up: with limit 1000, steps 8 and 16 paint.
    m_lastDrawn = m_position;
    return true;
}

CMultiProgressBarRows::CMultiProgressBarRows(int processors, CProgressRowView& view)
    : m_rows(size_t(DiggerWorkerCount(processors))), m_view(view)
{
}

int CMultiProgressBarRows::BeginTaskProgress(int row, const QString& text)
{
    SingleThreadGuard guard(m_lock);
    if (!IsValid(row) || m_rows[size_t(row)].inUse) {
        // Also the loop's condition: the search ends at the first free row.
        row = -1;
        for (int i = 0; i < RowCount() && row < 0; ++i)
            if (!m_rows[size_t(i)].inUse)
                row = i;
        if (row < 0)
            return -1;
    }
    m_rows[size_t(row)].inUse = true;
    m_view.SetRowText(row, text);
    return row;
}

void CMultiProgressBarRows::EndTaskProgress(int row)
{
    SingleThreadGuard guard(m_lock);
    if (!IsValid(row))
        return;
    m_view.SetRowText(row, ReadyText());
    m_view.SetRowPosition(row, 0);
    m_rows[size_t(row)].inUse = false;
}

void CMultiProgressBarRows::StepTaskProgress(int row)
{
    SingleThreadGuard guard(m_lock);
    if (IsValid(row) && m_rows[size_t(row)].counter.Step())
        m_view.SetRowPosition(row, m_rows[size_t(row)].counter.Position());
}

void CMultiProgressBarRows::SetTaskProgressLimit(int count, int row)
{
    SingleThreadGuard guard(m_lock);
    if (!IsValid(row))
        return;
    m_rows[size_t(row)].counter.SetLimit(count);
    m_view.SetRowLimit(row, count);
}

void CStatusBarProgress::OnProgressMeterStart(const QString& label)
{
    m_view.SetProgressPaneWidth(kProgressPaneWidth);
    m_view.ShowText(label);
}

void CStatusBarProgress::OnProgressLimit(int limit)
{
    m_counter.SetLimit(limit);
    m_view.ShowProgressBar(limit);
}

void CStatusBarProgress::OnMeterProgress()
{
    if (m_counter.Step())
        m_view.SetProgress(m_counter.Position());
}

void CStatusBarProgress::OnProgressMeterStop()
{
    m_view.RemoveProgressBar();
    m_view.SetProgressPaneWidth(0);
    m_view.ShowText(ReadyText());
}

void CStatusBarProgress::OnMeterMessage(int message, long long wParam, const QString& label)
{
    switch (message) {
    case WM_PROGRESS_METER_START:
        OnProgressMeterStart(label);
        break;
    case WM_PROGRESS_METER_STOP:
        OnProgressMeterStop();
        break;
    case WM_PROGRESS_METER_STEP:
        OnMeterProgress();
        break;
    case WM_PROGRESS_METER_LIMIT:
        OnProgressLimit(int(wParam));
        break;
    }
}
