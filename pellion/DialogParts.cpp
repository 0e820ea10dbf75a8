/*
 * Builds the button row of a dialog and gives widgets numeric object names; the caller still has
 * to place the returned row in a layout.
 */
#include "pellion/DialogParts.h"

namespace pellion {

QHBoxLayout* Buttons(QDialog* dialog, const QString& ok, const QString& cancel, int okId)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = new QPushButton(ok, dialog);
    // The id is stored as decimal text, so findChild can look it up.
    okButton->setObjectName(QString::number(okId));
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(okButton);
    if (!cancel.isEmpty()) {
        auto* cancelButton = new QPushButton(cancel, dialog);
        cancelButton->setObjectName("2");
        QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
        row->addWidget(cancelButton);
    }
    // Has no parent until placed.
    return row;
}

void Name(QObject* w, int id)
{
    w->setObjectName(QString::number(id));
}

}  // namespace pellion
