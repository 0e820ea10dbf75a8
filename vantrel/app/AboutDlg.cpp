#include "vantrel/app/AboutDlg.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/panes/DialogBuilder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    const QString product = CResourceString(40908, "HarluneVantrel");
    setWindowTitle(CResourceString(100, "关于 Vantrel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(product, this));
    auto* version = new QLabel(QStringLiteral("Version %1 (%2)").arg(QLatin1String(kVersion), QLatin1String(__DATE__)), this);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);
    auto* text = new QPlainTextEdit(InformationText(), this);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
