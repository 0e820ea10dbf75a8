#include "vantrel/settings/RenameDlg.h"

#include "vantrel/settings/DialogKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CRenameDlg::CRenameDlg(QWidget* parent, const QString& prompt, const QString& text, const QString& caption)
    : QDialog(parent), m_edit(dlgkit::Named(new QLineEdit, IDC_TEXT)), m_text(text)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("重命名") : caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = dlgkit::Named(new QLabel(prompt), IDC_PROMPT);
    layout->addWidget(label);
    m_edit->setMinimumWidth(dlgkit::DluX(160));
    layout->addWidget(m_edit);
    layout->addLayout(dlgkit::OkCancelRow(this));
    if (!text.isEmpty()) {
        m_edit->setText(text);
        m_edit->selectAll();
        m_edit->setFocus();
    }
}

void CRenameDlg::accept()
{
    m_text = m_edit->text();
    QDialog::accept();
}
