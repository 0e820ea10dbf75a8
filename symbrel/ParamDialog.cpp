/*
 * Gives the symbol dialogs their common widgets and their checks on typed text. Each id given to a
 * widget becomes its object name, which is how edit finds a box that makeEdit created. Failed
 * checks end in refuse, whose false result the check returns directly, and the frame is stretched
 * again whenever the dialog is shown or resized.
 */
#include "symbrel/ParamDialog.h"

#include "symbrel/DialogSupport.h"
#include "symbrel/GbkText.h"
#include "symbrel/TemplateLibrary.h"

#include "platform/system/Prompt.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace symbrel {

CSymbolParamDialog::CSymbolParamDialog(int idd, const QString& caption, QWidget* parent) : QDialog(parent)
{
    AttachSymbrelModule();  // the pictures are drawn from the templates
    setObjectName(QString::number(idd));
    setWindowTitle(caption);
}

void CSymbolParamDialog::addFrame(int id, int bottom)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QString::number(id));
    frame->setFrameShape(QFrame::Box);
    frame->setEnabled(false);
    m_frame = frame;
    m_frameBottom = bottom;
}

QLabel* CSymbolParamDialog::makePicture(int id, int picture)
{
    auto* label = new QLabel(this);
    if (id)
        label->setObjectName(QString::number(id));
    label->setPixmap(LoadBitmapById(picture));
    return label;
}

QLineEdit* CSymbolParamDialog::makeEdit(int id, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::number(id));
    e->setMaxLength(maxLength);
    return e;
}

void CSymbolParamDialog::addOkCancel(QBoxLayout& layout)
{
    AddOkCancel(*this, layout, QStringLiteral("确  定"), QStringLiteral("取  消"));
}

QLineEdit* CSymbolParamDialog::edit(int id) const
{
    // Null when no line edit has this id, so the box must have been made before it is asked for.
    return findChild<QLineEdit*>(QString::number(id));
}

bool CSymbolParamDialog::refuse(QWidget* box, const QString& text, const QString& caption)
{
    sys::prompts().messageBox(text, caption, sys::MB_ICONERROR);
    box->setFocus();
    // An editable combo box takes the focus itself, but its text is selected through its inner
    // line edit; a combo box without one only gets the focus.
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit())
        c->lineEdit()->selectAll();
    return false;
}

bool CSymbolParamDialog::acceptText(QLineEdit& box, int bytes, const QString& text, const QString& caption,
                                    QString& value)
{
    // On refusal `value` keeps what it held.
    if (!leadingBytesFilled(box.text(), bytes))
        return refuse(&box, text, caption);
    value = box.text();
    return true;
}

bool CSymbolParamDialog::textsFitGbk()
{
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        // A disabled box counts as empty, so text left in it does not stop the dialog.
        const QString outside = box->isEnabled() ? firstOutsideGbk(box->text()) : QString();
        if (outside.isEmpty())
            continue;
        // An editable combo box's text is refused in its combo box, which takes the focus.
        QWidget* shown = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
        return refuse(shown, QStringLiteral("符号文字中不能使用字符“%1”（只能使用 GBK 字符集中的字符），请重新输入！").arg(outside),
                      QStringLiteral("数据错误！"));
    }
    return true;
}

void CSymbolParamDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_frame)
        StretchDialogFrame(*this, *m_frame, m_frameBottom);
}

void CSymbolParamDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_frame)
        StretchDialogFrame(*this, *m_frame, m_frameBottom);
}

// The cut is in bytes, not characters: with count 2, "A" passes, "A B" fails on its space, and "AB
// C" passes because the space is the third byte.
bool leadingBytesFilled(const QString& text, int count)
{
    const QByteArray bytes = gbkBytes(text).left(count);
    return !bytes.isEmpty() && !bytes.contains(' ');
}

}  // namespace symbrel
