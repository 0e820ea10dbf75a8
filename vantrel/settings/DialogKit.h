#pragma once
// Small pieces every settings dialog is made of: dialog units, controls named by their ids, and the
// "确定"/"取消" buttons.
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace dlgkit {

// Dialog units of the original templates in pixels (x 1.5 across, x 1.625 down).
int DluX(int units);
int DluY(int units);

// The widget with its control id as object name.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QPushButton* Button(const QString& text, int id);
// An up-down control: a widget named by its id holding an up arrow (id x 10 + 1) and a down arrow (id x 10 + 2).
QWidget* UpDown(int id, QToolButton*& up, QToolButton*& down);
// "确定" (1, default, accepts) and "取消" (2, rejects), right-aligned.
QHBoxLayout* OkCancelRow(QDialog* dialog);
// The current-settings twin of a settings page: its dialog id and caption; returns its own button row.
QWidget* CurrentSettingsTwin(QDialog* dialog, int id, const QString& caption);

// A label whose mnemonic ("&T") moves the focus to `buddy`, and is shown underlined rather than as "&".
QLabel* BuddyLabel(const QString& text, QWidget* buddy);
// A label whose text wraps to the width its layout gives it and never widens its dialog.
QLabel* WrappingLabel(int id);
// The text as a wrapping label shows it: a long run of digits or letters (a huge number) gets a
// zero-width space after every 16 characters, so that it can wrap too.
QString Breakable(const QString& text);

}  // namespace dlgkit
