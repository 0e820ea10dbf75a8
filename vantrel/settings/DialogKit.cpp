/*
 * Builds the control groups that the settings dialogs share and names the controls by their ids.
 * The widgets are created without a parent and get one when they are placed in a dialog's layout,
 * so the caller must place what it receives. No state is kept between calls.
 */
#include "vantrel/settings/DialogKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dlgkit {

// Whole-number division rounds down: DluX(5) is 7 and DluY(5) is 8.
int DluX(int units) { return units * 3 / 2; }
int DluY(int units) { return units * 13 / 8; }

QPushButton* Button(const QString& text, int id) { return Named(new QPushButton(text), id); }

QWidget* UpDown(int id, QToolButton*& up, QToolButton*& down)
{
    auto* arrows = Named(new QWidget, id);
    auto* layout = new QVBoxLayout(arrows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = Named(new QToolButton, id * 10 + 1);
    up->setArrowType(Qt::UpArrow);
    down = Named(new QToolButton, id * 10 + 2);
    down->setArrowType(Qt::DownArrow);
    layout->addWidget(up);
    layout->addWidget(down);
    return arrows;
}

QHBoxLayout* OkCancelRow(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    QPushButton* ok = Button(QStringLiteral("确定"), 1);
    ok->setDefault(true);
    QPushButton* cancel = Button(QStringLiteral("取消"), 2);
    // The call through QDialog::accept is virtual, so a dialog's own accept runs with its checks.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QWidget* CurrentSettingsTwin(QDialog* dialog, int id, const QString& caption)
{
    dialog->setObjectName(QString::number(id));
    dialog->setWindowTitle(caption);
    auto* buttons = new QWidget;
    buttons->setLayout(OkCancelRow(dialog));
    return buttons;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QLabel* WrappingLabel(int id)
{
    auto* label = Named(new QLabel, id);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QString Breakable(const QString& text)
{
    constexpr int kLongestRun = 16;
    constexpr QChar kZeroWidthSpace(0x200B);
    QString shown;
    int run = 0;
    for (const QChar c : text) {
        // Spaces and the ideographs already allow a line break; Latin letters, digits and their
        // punctuation do not.
        run = c.isSpace() || c.unicode() >= 0x2E80 ? 0 : run + 1;
        // The break goes in before the 17th character, which then counts as the first of the next
        // run; 40 digits get one after the 16th and one after the 32nd. The result has extra
        // characters and is for display, not for storing or comparing.
        if (run > kLongestRun) {
            shown += kZeroWidthSpace;
            run = 1;
        }
        shown += c;
    }
    return shown;
}

}  // namespace dlgkit
