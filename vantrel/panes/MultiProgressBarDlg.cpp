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
    }
    resize(kPlacedWidth, 40 * m_rows.RowCount() + 60);
}

void CMultiProgressBarDlg::reject()
{
    if (m_onCancel)
        m_onCancel();
}

void CMultiProgressBarDlg::OnUiThread(std::function<void()> call)
{
    QPointer<CMultiProgressBarDlg> self(this);
    QMetaObject::invokeMethod(this, [self, call = std::move(call)] {
        if (self)
            call();
    }, Qt::AutoConnection);
}

void CMultiProgressBarDlg::SetRowText(int row, const QString& text)
{
    OnUiThread([this, row, text] { m_labels[row]->setText(text); });
}

void CMultiProgressBarDlg::SetRowPosition(int row, int position)
{
    OnUiThread([this, row, position] { m_bars[row]->setValue(std::min(position, m_bars[row]->maximum())); });
}

void CMultiProgressBarDlg::SetRowLimit(int row, int limit)
{
    OnUiThread([this, row, limit] { m_bars[row]->setRange(0, std::max(limit, 1)); m_bars[row]->setValue(0); });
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
    const int labelWidth = std::max(width() * 2 / 3 - 24, 1);
    const int barWidth = std::max(width() - labelWidth - 36, 1);
    for (int i = 0; i < rows; ++i) {
        const int labelHeight = m_labels[i]->sizeHint().height();
        const int barHeight = m_bars[i]->sizeHint().height();
        m_labels[i]->setGeometry(kMargin, (i + 1) * rowHeight - (labelHeight + m) / 2, labelWidth, labelHeight);
        m_bars[i]->setGeometry(labelWidth + 24, (i + 1) * rowHeight - (barHeight + m) / 2, barWidth, barHeight);
    }
}

void CMultiProgressBarDlg::PlaceAtMainFrameCorner()
{
    QWidget* owner = parentWidget();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int height = (RowSpacing() + kMargin) * int(m_labels.size()) + m_cancel->sizeHint().height() + titleBar + 24;
    resize(kPlacedWidth, height);
    if (owner)
        move(owner->mapToGlobal(QPoint(owner->width() - kPlacedWidth, owner->height() - height)));
}
