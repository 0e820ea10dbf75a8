// The printer properties step (1160): the choices become the user's own options of that printer, kept in the
// registry store and laid over the queue's defaults, never written into CUPS (its queue defaults and lpoptions
// files stay as they were); on a queue double and on the private cupsd.
#include "platform/system/Prompt.h"
#include "platform/system/Registry.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"
#include "vantrel/settings/PaperQueries.h"
#include "vantrel/settings/PrinterGroup.h"
#include "vantrel/settings/PrinterPropertiesDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;

// Where libcups keeps lpoptions: the user's, and the system-wide one that root writes.
const QStringList kLpoptionsFiles{QDir::home().filePath(".cups/lpoptions"), "/etc/cups/lpoptions"};

QStringList LpoptionsState()
{
    QStringList state;
    for (const QString& file : kLpoptionsFiles) {
        const QFileInfo info(file);
        state << (info.exists() ? info.lastModified().toString(Qt::ISODateWithMs) : QStringLiteral("none"));
    }
    return state;
}

void ForgetUserOptions(const QString& printer)
{
    sys::Registry::deleteKey(sys::RegRoot::CurrentUser, QStringLiteral("Software\\Harlune\\Vantrel\\1.0\\Printers\\") + printer);
}

// The printer group on `printer` with A4 (which the dialog shows as `shown`), after the properties
// step choosing the paper named `paper` and, when given, the resolution; returns the paper the group shows.
int PaperAfterProperties(const QString& printer, const QString& shown, const QString& paper,
                         const QString& resolution = {})
{
    CCandidatePaperList papers;
    CPrintSettingConfig print;
    print.m_strPrinterName = printer;
    print.m_nPaperSizeCode = 9;
    print.m_nPaperWidth = 2100;
    print.m_nPaperLength = 2970;
    CPrinterPaperGroup group(false);
    group.Load(print, papers, true);
    settingstest::OnNextModal([&](QDialog& dialog) {
        auto* size = dialog.findChild<QComboBox*>("PageSize");
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->currentText(), shown);  // the group's paper
        size->setCurrentIndex(size->findText(paper));
        if (!resolution.isEmpty()) {
            auto* dpi = dialog.findChild<QComboBox*>("Resolution");
            ASSERT_NE(dpi, nullptr);
            dpi->setCurrentIndex(dpi->findData(resolution));
        }
        dialog.accept();
    });
    settingstest::Child<QPushButton>(group, CPrinterPaperGroup::IDC_PROPERTIES)->click();
    return settingstest::Child<QComboBox>(group, CPrinterPaperGroup::IDC_PAPER)->currentData().toInt();
}

QueueDescription Office()
{
    QueueDescription office = PaperQueue({{210, 297}, {297, 420}});  // A4 (9), A3 (8)
    office.papers[0].name = "A4";
    office.papers[1].name = "A3";
    office.options = {{"Resolution", "Output Resolution", {{"300dpi", "300 DPI"}, {"600dpi", "600 DPI"}}, "300dpi"}};
    return office;
}

TEST(PrinterProperties, ChoicesBecomeTheUsersOwnOptionsOverTheQueuesDefaults)
{
    ForgetUserOptions("office");
    ScopedPrinterCatalog printers({{"office", Office()}});
    const QStringList lpoptions = LpoptionsState();
    EXPECT_EQ(PaperAfterProperties("office", "A4", "A3", "600dpi"), 8);

    PrinterPaperEntry paper;
    ASSERT_TRUE(paperquery::GetDefaultPaper("office", paper));
    EXPECT_EQ(paper.id, 8);
    const QList<PrinterOption> options = paperquery::PrinterOptions("office").value();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].choice, "P1");  // the A3's media
    EXPECT_EQ(options[1].choice, "600dpi");
    EXPECT_EQ(printers.Catalog().JobOptions("office"), (QMap<QString, QString>{{"Resolution", "600dpi"}}));
    EXPECT_EQ(LpoptionsState(), lpoptions);

    // Cancel changes nothing; a later OK replaces the kept options.
    settingstest::OnNextModal([](QDialog& dialog) { dialog.reject(); });
    CPrinterPaperGroup group(false);
    CCandidatePaperList papers;
    CPrintSettingConfig print;
    print.m_strPrinterName = "office";
    group.Load(print, papers, true);
    settingstest::Child<QPushButton>(group, CPrinterPaperGroup::IDC_PROPERTIES)->click();
    EXPECT_EQ(paperquery::PrinterOptions("office").value()[1].choice, "600dpi");
    EXPECT_EQ(PaperAfterProperties("office", "A4", "A4", "300dpi"), 9);
    EXPECT_EQ(paperquery::PrinterOptions("office").value()[1].choice, "300dpi");
    ForgetUserOptions("office");
}

TEST(PrinterProperties, ChoicesThatAreNotThePrintersOrCannotBeStoredAreRefused)
{
    ForgetUserOptions("office");
    ScopedPrinterCatalog printers({{"office", Office()}});
    CPrinterCatalog& catalog = printers.Catalog();
    const struct {
        const char* printer;
        QMap<QString, QString> choices;
    } refused[] = {
        {"office", {{"Resolution", "720dpi"}}},
        {"office", {{"Duplex", "None"}}},
        {"office", {{"PageSize", "Custom.100x100mm"}}},
        {"gone", {{"PageSize", "P0"}}},
        {"PDFCreator", {{"PageSize", "P0"}}},
    };
    for (const auto& r : refused) {
        QString error;
        EXPECT_FALSE(catalog.SetUserOptions(r.printer, r.choices, error)) << r.printer;
        EXPECT_FALSE(error.isEmpty()) << r.printer;
    }
    EXPECT_TRUE(catalog.JobOptions("office").isEmpty());

    // A store that cannot be written: the dialog says why and stays open; nothing changes.
    const QString store = sys::Registry::storePath();
    const QString moved = store + ".kept";
    QFile::remove(moved);
    const bool hadStore = QFile::rename(store, moved);
    ASSERT_TRUE(QDir().mkpath(store));  // a folder where the file should be: no write can replace it
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    bool stayedOpen = false;
    settingstest::OnNextModal([&](QDialog& dialog) {
        dialog.findChild<QComboBox*>("PageSize")->setCurrentIndex(1);
        dialog.accept();
        stayedOpen = dialog.isVisible();
    });
    CPrinterPropertiesDlg(catalog, "office", catalog.Options("office").value(), -1, nullptr).exec();
    QDir(store).removeRecursively();
    if (hadStore)
        QFile::rename(moved, store);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(store)) << prompts.asked[0].text.toStdString();
    PrinterPaperEntry paper;
    ASSERT_TRUE(paperquery::GetDefaultPaper("office", paper));
    EXPECT_EQ(paper.id, 9);
}

// However many settings a printer offers, the dialog fits on the screen with its buttons.
TEST(PrinterProperties, ManySettingsScrollAndTheButtonsStayOnTheScreen)
{
    for (int extra : {0, 60}) {
        QueueDescription office = Office();
        for (int i = 0; i < extra; ++i)
            office.options.append({QStringLiteral("Opt%1").arg(i), QStringLiteral("Option %1").arg(i), {{"a", "A"}, {"b", "B"}}, "a"});
        ScopedPrinterCatalog printers({{"office", office}});
        CPrinterPropertiesDlg dialog(printers.Catalog(), "office", printers.Catalog().Options("office").value(), -1, nullptr);
        dialog.show();
        QApplication::processEvents();
        EXPECT_LE(dialog.frameGeometry().height(), dialog.screen()->availableGeometry().height()) << extra;
        for (int id : {1, 2}) {
            const auto* button = settingstest::Child<QPushButton>(dialog, id);
            EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint()), button->size()))) << extra;
        }
        EXPECT_EQ(dialog.findChildren<QComboBox*>().size(), extra + 2) << extra;
    }
}

// On the private cupsd: the user's A3 is the queue's default paper for us, while the server keeps its own.
TEST(PrinterProperties, CupsQueueKeepsItsOwnDefaults)
{
    REQUIRE_CUPS_QUEUES();
    ForgetUserOptions(cupstest::kQueue);
    CPrinterCatalog catalog;
    CPrinterPaperServices services(catalog);
    SetPrinterPaperServices(&services);
    const QStringList lpoptions = LpoptionsState();
    EXPECT_EQ(PaperAfterProperties(cupstest::kQueue, "A4", "A3", "600dpi"), 8);
    PrinterPaperEntry paper;
    ASSERT_TRUE(paperquery::GetDefaultPaper(cupstest::kQueue, paper));
    EXPECT_EQ(paper.id, 8);
    EXPECT_EQ(catalog.JobOptions(cupstest::kQueue), (QMap<QString, QString>{{"Resolution", "600dpi"}}));
    EXPECT_EQ(LpoptionsState(), lpoptions);
    // The server's PPD still names its own defaults.
    const std::optional<QueueDescription> server = CCupsQueueReader().Read(cupstest::kQueue);
    ForgetUserOptions(cupstest::kQueue);
    SetPrinterPaperServices(nullptr);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->papers[server->defaultPaper].media, "A4");
    for (const PrinterOption& option : server->options)
        if (option.keyword == "Resolution")
            EXPECT_EQ(option.choice, "300dpi");
}

}  // namespace
