#include "vantrel/settings/DialogKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace dlgkit {

int DluX(int units) { return units * 3 / 2; }
int DluY(int units) { return units * 13 / 8; }

QPushButton* Button(const QString& text, int id) { return Named(new QPushButton(text), id); }

QHBoxLayout* OkCancelRow(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    QPushButton* ok = Button(QStringLiteral("确定"), 1);
    ok->setDefault(true);
    QPushButton* cancel = Button(QStringLiteral("取消"), 2);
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

}  // namespace dlgkit
