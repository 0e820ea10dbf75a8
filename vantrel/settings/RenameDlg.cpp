/*
 * Asks for one name and checks a name against a list. The dialog accepts whatever is typed;
 * AcceptListName() is a separate call in which the user is told why a name is refused.
 */
#include "vantrel/settings/RenameDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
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
    // Copied on OK and not before, so after Cancel Text() still returns the text given to the
    // constructor.
    m_text = m_edit->text();
    QDialog::accept();
}

bool AcceptListName(const QString& name, const QStringList& names, int row)
{
    if (name.isEmpty()) {
        sys::prompts().messageBox(CResourceString(40034, "名称不能为空"), QString(), sys::MB_OK);
        return false;
    }
    // Row `row` may keep its own name or change its case, so "Draft" can become "draft"; with -1
    // no index is skipped.
    for (int i = 0; i < names.size(); ++i)
        if (i != row && names[i].compare(name, Qt::CaseInsensitive) == 0) {
            sys::prompts().messageBox(FormatText(CResourceString(40030, "%s  已经存在"), {name}), QString(),
                                      sys::MB_OK);
            return false;
        }
    return true;
}
