#include "vantrel/layout/export/ExportProgressDlg.h"

#include "vantrel/layout/export/ExportAbort.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

QLabel* AddRow(QGridLayout* grid, int row, const QString& caption, int id)
{
    grid->addWidget(new QLabel(caption), row, 0);
    auto* value = new QLabel;
    value->setObjectName(QString::number(id));
    grid->addWidget(value, row, 1);
    return value;
}

}  // namespace

CExportProgressDlg::CExportProgressDlg(QWidget* parent) : QDialog(parent)
{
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
    m_document = AddRow(grid, 1, QStringLiteral("文档："), IDC_DOCUMENT);
    m_location = AddRow(grid, 2, QStringLiteral("位置："), IDC_LOCATION);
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

void CExportProgressDlg::reject()
{
    UserAbortFlag() = 1;
}

QString ShortenedExportLabel(const QString& text)
{
    return text.size() > 16 ? QStringLiteral("~") + text.right(15) : text;
}

QString ShortenedExportPath(const QString& path)
{
    return path.size() > 20 ? QStringLiteral("…") + path.right(20) : path;
}
