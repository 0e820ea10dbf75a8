/*
 * Gives a window four extra edit shortcuts that work on whichever text editor has the focus.
 * AddEditKeys makes one action per table row; a triggered action looks up the focused editor and
 * calls the row's slot by name.
 */
#include "vantrel/app/EditKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct EditKey {
    int id;
    QKeyCombination key;
    const char* slot;  // of QLineEdit, QTextEdit and QPlainTextEdit alike
    bool changesText;
};

constexpr EditKey kEditKeys[] = {
    {57634, Qt::CTRL | Qt::Key_Insert, "copy", false},
    {57635, Qt::SHIFT | Qt::Key_Delete, "cut", true},
    {57637, Qt::SHIFT | Qt::Key_Insert, "paste", true},
    {57643, Qt::ALT | Qt::Key_Backspace, "undo", true},
};

// The text editor behind the focused widget: spin and editable combo boxes keep theirs as a child.
QWidget* EditableText(QWidget* focus)
{
    // findChild gives null for a combo box that is not editable, so the key then does nothing.
    if (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QComboBox*>(focus))
        return focus->findChild<QLineEdit*>();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

void RunEditKey(const EditKey& key)
{
    QWidget* text = EditableText(QApplication::focusWidget());
    // Copy still works in a read-only editor; the other three stop here.
    if (!text || (key.changesText && text->property("readOnly").toBool()))
        return;
    QMetaObject::invokeMethod(text, key.slot);
}

}  // namespace

void AddEditKeys(QWidget& window)
{
    for (const EditKey& key : kEditKeys) {
        auto* action = new QAction(&window);
        action->setObjectName(QString::number(key.id));
        action->setShortcut(QKeySequence(key.key));
        window.addAction(action);
        // The lambda may keep a reference because kEditKeys has static storage.
        QObject::connect(action, &QAction::triggered, &window, [&key] { RunEditKey(key); });
    }
}
