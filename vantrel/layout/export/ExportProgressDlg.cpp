/*
 * Shows the state of an export run and lets the user cancel it. The export side drives it through
 * Start, SetLimit, Meter and Stop, which change the labels and the bar directly. Cancelling goes
 * the other way: it only sets the process-wide abort flag, which the run notices when it next
 * polls PrintAbortProc.
 */
#include "vantrel/layout/export/ExportProgressDlg.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

// Takes its width from the dialog, never from the path, and shows as much of the path as it holds.
class CExportProgressDlg::PathLabel : public QLabel {
public:
    // The ignored horizontal size hint keeps a long path from widening the dialog.
    PathLabel() { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }
    void SetPath(const QString& path)
    {
        // The full path is kept because the shown text may be cut; each resize shortens it afresh
        // from here.
        m_path = path;
        setToolTip(path);
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide() { setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, contentsRect().width())); }
    QString m_path;
};

namespace {

// Centres on the parent, else on the primary screen's free area; with neither, the dialog stays
// where it is.
void Centre(QWidget& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = parent ? parent->geometry() : screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        dialog.move(area.center() - dialog.rect().center());
}

// Returns the value widget in its own type, so a PathLabel can be stored without a cast. The grid
// gives both widgets to the dialog as children.
template <class Label>
Label* AddRow(QGridLayout* grid, int row, const QString& caption, int id, Label* value)
{
    grid->addWidget(new QLabel(caption), row, 0);
    value->setObjectName(QString::number(id));
    grid->addWidget(value, row, 1);
    return value;
}

}  // namespace

CExportProgressDlg::CExportProgressDlg(QWidget* parent) : QDialog(parent)
{
    // Drops an earlier cancel, which would otherwise make PrintAbortProc return false at the first
    // poll.
    UserAbortFlag() = 0;
    setObjectName(QString::number(IDD));
    setWindowTitle(QString());
    setModal(false);
    resize(305, 192);  // 203 x 118 dialog units

    auto* grid = new QGridLayout(this);
    m_label = new QLabel(QStringLiteral("正在打印"));
    m_label->setObjectName(QString::number(IDC_LABEL));
    m_label->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_label, 0, 0, 1, 2);
    m_document = AddRow(grid, 1, QStringLiteral("文档："), IDC_DOCUMENT, new QLabel);
    m_location = AddRow(grid, 2, QStringLiteral("位置："), IDC_LOCATION, new PathLabel);
    grid->addWidget(new QLabel(QStringLiteral("进度：")), 3, 0);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QString::number(IDC_PROGRESS));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    grid->addWidget(m_bar, 3, 1);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &CExportProgressDlg::reject);
    grid->addWidget(cancel, 4, 0, 1, 2, Qt::AlignCenter);
}

// The conversion to QLabel needs the full PathLabel type, which is defined in this source file.
QLabel* CExportProgressDlg::Location() const
{
    return m_location;
}

void CExportProgressDlg::SetLocation(const QString& path)
{
    m_location->SetPath(path);
}

void CExportProgressDlg::Start(const QString& text)
{
    // Null keeps the shown text, while an empty string that isn't null clears it.
    if (!text.isNull())
        m_label->setText(text);
    m_bar->setValue(m_bar->minimum());
    Centre(*this);
    show();
    // Paints at once instead of waiting for the event loop to come round.
    repaint();
}

void CExportProgressDlg::Stop()
{
    m_label->setText(CResourceString(168, "就绪"));
    m_bar->setValue(m_bar->minimum());
    hide();
}

void CExportProgressDlg::Meter(const QString& name, const QString& path)
{
    SetDocument(name);
    if (!path.isNull())
        SetLocation(path);
    // Stops at the maximum: with a limit of 3, a fourth step leaves the bar at 3.
    m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
    repaint();
}

void CExportProgressDlg::SetLimit(int n)
{
    // Limits from 0 to 65535 are taken as they are; 0 makes both ends equal, which Qt shows as a
    // busy bar.
    m_bar->setRange(0, quint16(n));
}

void CExportProgressDlg::SetLabel(const QString& text)
{
    m_label->setText(ShortenedExportLabel(text));
}

void CExportProgressDlg::SetDocument(const QString& text)
{
    if (!text.isNull())
        m_document->setText(text);
}

// Doesn't call QDialog::reject, so the dialog stays visible after Cancel or Escape until Stop
// hides it.
void CExportProgressDlg::reject()
{
    UserAbortFlag() = 1;
}

// Up to 16 characters pass unchanged; 17 or more become "~" and the last 15, again 16 in all.
QString ShortenedExportLabel(const QString& text)
{
    return text.size() > 16 ? QStringLiteral("~") + text.right(15) : text;
}
