#pragma once
// The logic behind the two progress displays of extraction: the rows of the multi-task progress dialog (one
// label and bar per worker, taken by the workers' meters) and the status-bar progress of the main frame.
// Both repaint a bar only when it moved by more than 0.7 % of its limit, so thousands of steps send few
// repaints.
#include "platform/framework/Progress.h"
#include "platform/framework/ThreadSection.h"

#include <QString>
#include <vector>

// A bar's count: limit, steps done and the position last painted.
class ProgressCounter {
public:
    void SetLimit(int limit);
    // One step; true when the bar is to be painted at Position(). Past the limit the count starts again.
    bool Step();
    int Position() const { return m_position; }
    int Limit() const { return m_limit; }

private:
    int m_limit = 0;
    int m_position = 0;
    int m_lastDrawn = 0;
};

// The dialog's row widgets. Called from worker threads under the rows' lock: forward to the user-interface
// thread without waiting for it.
class CProgressRowView {
public:
    virtual ~CProgressRowView() = default;
    virtual void SetRowText(int row, const QString& text) = 0;
    virtual void SetRowPosition(int row, int position) = 0;
    // The bar's range becomes 0 to the limit, so the raw position shows its share.
    virtual void SetRowLimit(int row, int limit) = 0;
};

class CMultiProgressBarRows : public CMultiProgressRows {
public:
    // One row per extraction worker (1 to 8 for the processor count).
    CMultiProgressBarRows(int processors, CProgressRowView& view);

    int RowCount() const { return int(m_rows.size()); }
    // The given row when it is valid and free, else the first free row; -1 when every row is in use.
    int BeginTaskProgress(int row, const QString& text) override;
    void EndTaskProgress(int row) override;
    void StepTaskProgress(int row) override;
    void SetTaskProgressLimit(int count, int row) override;

private:
    struct Row {
        ProgressCounter counter;
        bool inUse = false;
    };
    bool IsValid(int row) const { return row >= 0 && row < RowCount(); }

    SingleThreadSection m_lock;
    std::vector<Row> m_rows;
    CProgressRowView& m_view;
};

// The status bar of the main frame: text pane 0 and the progress pane 1.
class CStatusBarView {
public:
    virtual ~CStatusBarView() = default;
    virtual void ShowText(const QString& text) = 0;            // pane 0, at once
    virtual void SetProgressPaneWidth(int pixels) = 0;         // pane 1
    virtual void ShowProgressBar(int limit) = 0;               // range 0 to limit, no percentage text
    virtual void SetProgress(int position) = 0;                // repainted at once
    virtual void RemoveProgressBar() = 0;
};

// The main frame's handlers of the progress messages of meters without a dialog. User-interface thread.
class CStatusBarProgress {
public:
    explicit CStatusBarProgress(CStatusBarView& view) : m_view(view) {}

    void OnProgressMeterStart(const QString& label);
    void OnProgressLimit(int limit);
    void OnMeterProgress();
    void OnProgressMeterStop();
    // Dispatches one progress message (WM_PROGRESS_METER_*) as CHostMainWindow hands it over.
    void OnMeterMessage(int message, long long wParam, const QString& label);

private:
    CStatusBarView& m_view;
    ProgressCounter m_counter;
};
