/*
 * Carries progress from worker threads to a column of labels and bars laid out by hand. The three
 * row setters go through Change, which edits m_state under the lock and queues a Refresh unless
 * one is waiting; Refresh copies the states and updates the widgets of changed rows. One index
 * means the same row in m_labels, m_bars and m_state. The button, Escape and the close box end in
 * reject, which passes the request on to the callback.
 */
#include "vantrel/panes/MultiProgressBarDlg.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 12;
constexpr int kPlacedWidth = 600;
}  // namespace

CMultiProgressBarDlg::CMultiProgressBarDlg(int processors, std::function<void()> onCancel, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_onCancel(std::move(onCancel)),
      m_rows(processors, *this)
{
    setObjectName(QStringLiteral("447"));
    setWindowTitle(CResourceString(447, "多任务进度"));
    setModal(false);
    m_cancel->setObjectName(QStringLiteral("2"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    for (int i = 0; i < m_rows.RowCount(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::number(20 + 2 * i));
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QString::number(21 + 2 * i));
        bar->setTextVisible(false);
        m_labels.push_back(label);
        m_bars.push_back(bar);
        // Starts from the bar's own range and value. With RowState's zeros, a first change of the
        // text alone would set the range 0 to 0, which Qt draws as a busy bar.
        m_state.push_back({label->text(), bar->maximum(), bar->value(), false});
    }
    resize(kPlacedWidth, 40 * m_rows.RowCount() + 60);
}

// QDialog::reject is not called, so the dialog is not hidden and a close request is ignored while
// it is visible.
void CMultiProgressBarDlg::reject()
{
    if (m_onCancel)
        m_onCancel();
}

// Any thread: the row's state changes at once, the widgets at the next refresh.
void CMultiProgressBarDlg::Change(int row, const std::function<void(RowState&)>& edit)
{
    std::lock_guard lock(m_stateLock);
    RowState& state = m_state[size_t(row)];
    // The edit runs under a lock that is not recursive, so it must not call a row setter itself.
    edit(state);
    state.changed = true;
    // A waiting refresh has not copied the states yet and will pick up this edit too; a thousand
    // steps before it runs cost one queued call.
    if (std::exchange(m_bRefreshQueued, true))
        return;
    QPointer<CMultiProgressBarDlg> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->Refresh();
    }, Qt::QueuedConnection);
}

void CMultiProgressBarDlg::Refresh()
{
    std::vector<RowState> rows;
    {
        std::lock_guard lock(m_stateLock);
        rows = m_state;
        for (RowState& state : m_state)
            state.changed = false;
        // Cleared in the same locked block as the copy: a change made after it queues a new
        // refresh, so none is lost. The widgets are updated outside the lock to keep workers from
        // waiting on them.
        m_bRefreshQueued = false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].changed)
            continue;
        m_labels[i]->setText(rows[i].text);
        // The range goes first because QProgressBar ignores a value outside its range. For the
        // same reason the position is capped: 53 of 50 shows as 50.
        m_bars[i]->setRange(0, rows[i].limit);
        m_bars[i]->setValue(std::min(rows[i].position, rows[i].limit));
    }
}

void CMultiProgressBarDlg::SetRowText(int row, const QString& text)
{
    Change(row, [&](RowState& state) { state.text = text; });
}

void CMultiProgressBarDlg::SetRowPosition(int row, int position)
{
    Change(row, [&](RowState& state) { state.position = position; });
}

void CMultiProgressBarDlg::SetRowLimit(int row, int limit)
{
    Change(row, [&](RowState& state) {
        // At least 1, since a range of 0 to 0 would turn the bar into a busy indicator. A new
        // limit also starts the row again at 0.
        state.limit = std::max(limit, 1);
        state.position = 0;
    });
}

int CMultiProgressBarDlg::RowSpacing() const
{
    // The larger of a label's and a bar's height.
    return std::max(m_labels.front()->sizeHint().height(), m_bars.front()->sizeHint().height());
}

void CMultiProgressBarDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize button = m_cancel->sizeHint();
    m_cancel->setGeometry(width() - kMargin - button.width(), height() - kMargin - button.height(),
                          button.width(), button.height());
    const int rows = int(m_labels.size());
    const int m = RowSpacing();
    const int area = m_cancel->y() - kMargin;
    const int rowHeight = std::max(int(std::lround(double(area) / rows)), m + 2);
    // At a width of 600 the label takes 376 pixels from 12 and the bar 188 from 400, which ends at
    // 588 and leaves the right margin of 12.
    const int labelWidth = std::max(width() * 2 / 3 - 24, 1);
    const int barWidth = std::max(width() - labelWidth - 36, 1);
    for (int i = 0; i < rows; ++i) {
        const int labelHeight = m_labels[i]->sizeHint().height();
        const int barHeight = m_bars[i]->sizeHint().height();
        // Label and bar are centred on one line, m / 2 above the row's lower edge. With a row
        // height of 30, m of 20, a label of 20 and a bar of 16, the tops are 10 and 12 and both
        // centres lie at 20.
        m_labels[i]->setGeometry(kMargin, (i + 1) * rowHeight - (labelHeight + m) / 2, labelWidth, labelHeight);
        m_bars[i]->setGeometry(labelWidth + 24, (i + 1) * rowHeight - (barHeight + m) / 2, barWidth, barHeight);
    }
}

// With no owner the dialog is resized but not moved. For an owner of 1600 by 900 and a computed
// height of 200, its corner goes to (1000, 700) in the owner's coordinates, then mapped to the
// screen.
void CMultiProgressBarDlg::PlaceAtMainFrameCorner()
{
    QWidget* owner = parentWidget();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int height = (RowSpacing() + kMargin) * int(m_labels.size()) + m_cancel->sizeHint().height() + titleBar + 24;
    resize(kPlacedWidth, height);
    if (owner)
        move(owner->mapToGlobal(QPoint(owner->width() - kPlacedWidth, owner->height() - height)));
}
