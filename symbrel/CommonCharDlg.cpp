/*
 * Lets the user edit a string owned by the caller. The constructor copies it into the line edit
 * and accept writes it back through the reference, so the string must outlive the dialog. The
 * first show with a parent also positions the dialog and the mouse cursor.
 */
#include "symbrel/CommonCharDlg.h"

#include "symbrel/DialogSupport.h"
#include "symbrel/ToleranceDialog.h"

#include "platform/system/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace symbrel {

CCommonCharDlg::CCommonCharDlg(QString& chars, QWidget* parent) : QDialog(parent), m_chars(chars)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("输入数据"));
    auto* label = new QLabel(QStringLiteral("请输入常用的字符："), this);
    label->setObjectName(QString::number(IDC_LABEL));
    m_edit = new QLineEdit(chars, this);
    m_edit->setObjectName(QString::number(IDC_CHARS));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    AddOkCancel(*this, *layout, QStringLiteral("确定"), QStringLiteral("取消"));
}

void CCommonCharDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    move(parentWidget()->window()->geometry().topLeft() + QPoint(20, 30));
    // Object name 1 is the OK button. Its global position depends on where the dialog is, so the
    // move comes first.
    PlaceCursorOnControl(*this, 1);
}

void CCommonCharDlg::accept()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        sys::prompts().messageBox(QStringLiteral("您没有设置常用字符！请重新设置！"), {}, sys::MB_OK);
        return;
    }
    // Only the characters before the first NUL count towards the limit. Going over it just warns:
    // the whole text is still stored.
    const qsizetype end = text.indexOf(QChar(0));
    if ((end < 0 ? text.size() : end) > CToleranceDialog::MaxCommonChars)
        sys::prompts().messageBox(QStringLiteral("您设置的常用字符不能超过13个！\r\n超出限制的字符将不会被显示到“常用字符”按钮上。"),
                                  {}, sys::MB_OK);
    m_chars = text;
    QDialog::accept();
}

}  // namespace symbrel
