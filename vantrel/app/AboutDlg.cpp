/*
 * Builds the About box in its constructor: product and version line, a read-only text, then one
 * link label and one push button for each address. Both kinds of link end in OpenAddress, the
 * label from its mouse release and the button from its clicked signal. The OK button accepts the
 * dialog.
 */
#include "vantrel/app/AboutDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/panes/DialogBuilder.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The compiler's date ("Dec  8 2026") as the rest of the program writes dates.
QString BuildDate()
{
    // __DATE__ pads a one-digit day with a second space, which simplified() folds so that "MMM d
    // yyyy" matches; "Dec  8 2026" gives 2026-12-08. The C locale is needed because the month name
    // is English whatever the user's language.
    const QDate date = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return date.toString(Qt::ISODate);
}

void OpenAddress(const char* address) { sys::prompts().openWithDesktop(QString::fromLatin1(address)); }

// An address shown without its scheme, underlined in the link colour; a click with the left button opens it.
class CHotRegion : public QLabel {
public:
    CHotRegion(const char* address, QWidget* parent) : QLabel(parent), m_address(address)
    {
        const QString shown = QString::fromLatin1(address);
        setText(shown.mid(shown.indexOf(QLatin1Char(':')) + 1).remove(QStringLiteral("//")));
        setCursor(Qt::PointingHandCursor);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setForegroundRole(QPalette::Link);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A button released outside the label opens nothing, so a press can be abandoned by
        // dragging off it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            OpenAddress(m_address);
    }

private:
    // Only the pointer is kept, so the characters must outlive the label.
    const char* m_address;
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    const QString product = CResourceString(40908, "HarluneVantrel");
    setWindowTitle(QStringLiteral("关于 ") + product);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(product, this));
    auto* version = new QLabel(QStringLiteral("版本 %1（%2）").arg(QLatin1String(kVersion), BuildDate()), this);
    layout->addWidget(version);
    auto* text = new QPlainTextEdit(InformationText(), this);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* button;
        const char* address;
    } links[] = {{"访问网站", kMakerWebPage}, {"技术支持", kSupportContact}};
    for (const auto& link : links) {
        m_hotRegions.append(new CHotRegion(link.address, this));
        layout->addWidget(m_hotRegions.last());
        m_linkButtons.append(new QPushButton(QString::fromUtf8(link.button), this));
        // The address is captured by value: link refers to an element of a local array that is
        // gone by the time of a click.
        connect(m_linkButtons.last(), &QPushButton::clicked, this, [address = link.address] { OpenAddress(address); });
        buttons->addWidget(m_linkButtons.last());
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}
