/*
 * Builds the shared frame of small dialogs and fills it with texts and check boxes. The button row
 * must stay the last item of the layout, since AddCheckBox and the dialogs that add controls
 * insert just before that position.
 */
#include "vantrel/panes/DialogBuilder.h"

#include "platform/framework/ResourceString.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout* BuildDialog(QDialog* dialog, const QString& text, const QString& yes, const QString& no)
{
    dialog->setWindowTitle(QStringLiteral("HarluneVantrel"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(text));
    auto* buttons = new QHBoxLayout;
    auto* first = new QPushButton(yes);
    first->setObjectName(QStringLiteral("1"));
    first->setDefault(true);
    auto* second = new QPushButton(no);
    second->setObjectName(QStringLiteral("2"));
    QObject::connect(first, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(second, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(second);
    // Adding the row to the dialog's layout makes its buttons children of the dialog, so they can
    // be found by object name.
    layout->addLayout(buttons);
    return layout;
}

QCheckBox* AddCheckBox(QVBoxLayout* layout, const QString& text, int id)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::number(id));
    layout->insertWidget(layout->count() - 1, box);
    return box;
}

QString InformationText()
{
    QStringList texts;
    for (int id = 40894; id <= 40897; ++id)
        texts.append(CResourceString(id, ""));
    return texts.join(QStringLiteral("\n\n"));
}
