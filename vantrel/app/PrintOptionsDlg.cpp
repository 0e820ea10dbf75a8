/*
 * Asks for the page range, the copies and printing to a file, working on the print settings it is
 * given by reference. The constructor fills the controls from them and only accept writes the
 * answers back, so leaving the dialog another way keeps them as they were. The settings must
 * outlive the dialog.
 */
#include "vantrel/app/PrintOptionsDlg.h"

#include "vantrel/panes/DialogBuilder.h"
#include "vantrel/print/PrintRun.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CPrintOptionsDlg::CPrintOptionsDlg(CPrintInfo& info, const QString& printerName, QWidget* parent)
    : QDialog(parent), m_info(info)
{
    setObjectName(QString::number(IDD));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("打印机: ") + printerName, QStringLiteral("确定"),
                                      QStringLiteral("取消"));
    setWindowTitle(QStringLiteral("打印"));
    m_all = Named(new QRadioButton(QStringLiteral("全部(&A)")), IDC_ALL);
    m_pages = Named(new QRadioButton(QStringLiteral("页码范围(&G)")), IDC_PAGES);
    m_from = Named(new QSpinBox, IDC_FROM);
    m_to = Named(new QSpinBox, IDC_TO);
    for (QSpinBox* page : {m_from, m_to}) {
        // The range has to be set before the values below: a new spin box ends at 99 and would cut
        // page 150 down to that.
        page->setRange(info.m_nMinPage, info.m_nMaxPage);
        page->setEnabled(false);
        connect(m_pages, &QRadioButton::toggled, page, &QWidget::setEnabled);
    }
    m_from->setValue(info.m_nFromPage);
    m_to->setValue(info.m_nToPage);
    // All pages is preset whatever range came in; the page boxes hold that range but stay disabled
    // until the range button is chosen.
    m_all->setChecked(true);
    auto* range = new QHBoxLayout;
    range->addWidget(m_pages);
    range->addWidget(new QLabel(QStringLiteral("从:")));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("到:")));
    range->addWidget(m_to);
    layout->insertWidget(layout->count() - 1, m_all);
    layout->insertLayout(layout->count() - 1, range);
    m_copies = Named(new QSpinBox, IDC_COPIES);
    m_copies->setRange(1, 999);
    m_copies->setValue(std::clamp(info.m_nCopies, 1, 999));
    auto* copies = new QHBoxLayout;
    auto* copiesLabel = new QLabel(QStringLiteral("份数(&C):"));
    copiesLabel->setBuddy(m_copies);
    copies->addWidget(copiesLabel);
    copies->addWidget(m_copies);
    copies->addStretch();
    layout->insertLayout(layout->count() - 1, copies);
    m_toFile = AddCheckBox(layout, QStringLiteral("打印到文件(&L)"), IDC_PRINT_TO_FILE);
}

void CPrintOptionsDlg::accept()
{
    if (m_pages->isChecked()) {
        // The two ends may be entered in either order: 8 to 3 is stored as 3 to 8.
        m_info.m_nFromPage = std::min(m_from->value(), m_to->value());
        m_info.m_nToPage = std::max(m_from->value(), m_to->value());
    } else {
        // All pages is stored as the full range, replacing any narrower one that came in.
        m_info.m_nFromPage = m_info.m_nMinPage;
        m_info.m_nToPage = m_info.m_nMaxPage;
    }
    m_info.m_nCopies = m_copies->value();
    m_info.m_bPrintToFile = m_toFile->isChecked();
    QDialog::accept();
}
