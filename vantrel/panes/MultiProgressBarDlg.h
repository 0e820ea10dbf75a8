#pragma once
// The modeless batch progress dialog: one label and bar per extraction worker. Workers' meters take rows
// through Rows() (the row logic and its lock live in CMultiProgressBarRows); the widgets are changed on the
// user-interface thread by one queued refresh showing each row's latest state, so a worker never waits for
// the user interface and a thousand small steps cost the interface one repaint a row.
#include "vantrel/core/engine/ProgressRows.h"

#include <QDialog>
#include <functional>
#include <mutex>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class CMultiProgressBarDlg : public QDialog, private CProgressRowView {
public:
    // One row per worker for the processor count; Cancel calls onCancel (command 156 of the main window).
    CMultiProgressBarDlg(int processors, std::function<void()> onCancel, QWidget* owner = nullptr);

    CMultiProgressBarRows& Rows() { return m_rows; }
    QLabel* RowLabel(int row) const { return m_labels[row]; }
    QProgressBar* RowBar(int row) const { return m_bars[row]; }
    // Sizes the dialog and moves it to the lower right of the owner's client area.
    void PlaceAtMainFrameCorner();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;  // Escape and the close box cancel like the button, and the dialog stays

private:
    void SetRowText(int row, const QString& text) override;
    void SetRowPosition(int row, int position) override;
    void SetRowLimit(int row, int limit) override;
    // What a row shows; `changed` until a refresh showed it.
    struct RowState {
        QString text;
        int limit = 0;
        int position = 0;
        bool changed = false;
    };
    void Change(int row, const std::function<void(RowState&)>& edit);
    void Refresh();
    int RowSpacing() const;

    std::vector<QLabel*> m_labels;
    std::vector<QProgressBar*> m_bars;
    QPushButton* m_cancel;
    std::function<void()> m_onCancel;
    CMultiProgressBarRows m_rows;
    std::mutex m_stateLock;
    std::vector<RowState> m_state;    // under m_stateLock
    bool m_bRefreshQueued = false;  // under m_stateLock
};
