#include "vantrel/app/AboutDlg.h"

#include "platform/framework/ResourceString.h"
#include "vantrel/panes/DialogBuilder.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The compiler's date ("Dec  8 2026") as the rest of the program writes dates.
QString BuildDate()
{
    const QDate date = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return date.toString(Qt::ISODate);
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    const QString product = CResourceString(40908, "HarluneVantrel");
    setWindowTitle(QStringLiteral("关于 ") + product);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(product, this));
    auto* version = new QLabel(QStringLiteral("版本 %1（%2）").arg(QLatin1String(kVersion), BuildDate()), this);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);
    auto* text = new QPlainTextEdit(InformationText(), this);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
