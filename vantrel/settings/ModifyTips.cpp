/*
 * Asks whether changes go into a named configuration and gives two answers: the dialog result and,
 * through the caller's int, the state of the check box. Both ways out store the flag before
 * closing, so that int must outlive the dialog.
 */
#include "vantrel/settings/ModifyTips.h"

#include "vantrel/settings/DialogKit.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

CModifyTips::CModifyTips(const QString& configName, int& noMorePrompts, QWidget* parent)
    : QDialog(parent), m_noMorePrompts(noMorePrompts),
      m_noMore(dlgkit::Named(new QCheckBox(QStringLiteral("不再提示")), IDC_NO_MORE))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("更改保存"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dlgkit::Named(new QLabel(QStringLiteral("是否将更改保存到 ") + configName + u'?'), IDC_TEXT));
    layout->addWidget(m_noMore);
    layout->addLayout(dlgkit::OkCancelRow(this));
}

void CModifyTips::StoreFlag() { m_noMorePrompts = m_noMore->isChecked() ? 1 : 0; }

void CModifyTips::accept()
{
    StoreFlag();
    QDialog::accept();
}

void CModifyTips::reject()
{
    StoreFlag();
    QDialog::reject();
}
