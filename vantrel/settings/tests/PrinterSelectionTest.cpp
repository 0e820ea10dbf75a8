/*
 * Checks how a stored printer and paper are settled against what the catalog offers, first on the
 * selection object alone and then through the print setup dialog. The selection finds a printer by
 * name, fills its paper list and corrects the stored paper id and size. On accept the dialog hands
 * the result to the catalog, where the next dialog picks it up.
 */
#include "platform/system/Prompt.h"
#include "vantrel/settings/PrintSetupDlg.h"
#include "vantrel/settings/PrinterSelection.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;

// The configured name is tried first, then the system default, each as a prefix; "office" finds
// "Office-HP", so case does not matter. An empty name counts as unset, although it is a prefix of
// every printer: with "" and "Pdf" the result is "Pdf Writer", not the first entry.
TEST(PrinterSelection, FindsThePrinterByPrefixElseTheDefault)
{
    const QStringList printers{"Office-HP", "Pdf Writer", "Plotter"};
    struct Case {
        const char* configured;
        const char* systemDefault;
        const char* printer;
        int selected;
    } cases[] = {
        {"office", "", "Office-HP", 0},
        {"Gone", "Plotter", "Plotter", 2},
        {"", "Pdf", "Pdf Writer", 1},
        {"Gone", "", "", 3},  // "<无>" added
    };
    for (const Case& c : cases) {
        CPrinterSelection selection;
        // No case expects -2, so an index that was never set is noticed.
        int selected = -2;
        const QStringList shown = selection.SelectPrinter(c.configured, printers, c.systemDefault, selected);
        EXPECT_EQ(selected, c.selected) << c.configured;
        EXPECT_EQ(selection.m_strPrinter, QString::fromUtf8(c.printer));
        if (c.selected == 3) {
            EXPECT_EQ(shown.value(3), "<无>");
        }
    }
    EXPECT_EQ(CPrinterSelection::PdfPrinters({"Plotter", "my pdf", "PDFCreator"}), QStringList({"my pdf", "PDFCreator"}));
}

// Checks the form only: an optional leading sign, digits and at most one point. Empty text passes;
// exponents, units and spaces do not.
TEST(PrinterSelection, NumberCheck)
{
    for (const char* good : {"", "297", "297.5", "-1", "+.5", "10."})
        EXPECT_TRUE(CPrinterSelection::IsNumberText(good)) << good;
    for (const char* bad : {"2.9.7", "29-7", "1e3", "12mm", " 1"})
        EXPECT_FALSE(CPrinterSelection::IsNumberText(bad)) << bad;
}

TEST(PrinterSelection, SettlesTheStoredPaper)
{
    QueueDescription office = PaperQueue({{210, 297}, {297, 420}});
    office.userSizes = true;
    // 600x900 mm in points, which the selection reports as 6000x9000 tenths of a millimetre.
    office.maxUserSizePt = QSizeF(600, 900) * (72 / 25.4);
    ScopedPrinterCatalog printers({{"office", office}});

    CPrinterSelection selection;
    selection.m_strPrinter = "office";
    selection.m_nPaperId = 8;
    selection.m_nWidth = 4200;  // stored sideways: put upright
    selection.m_nLength = 2970;
    selection.SettlePaper();
    EXPECT_EQ(selection.m_nPaperId, 8);
    EXPECT_EQ(selection.m_nWidth, 2970);
    EXPECT_EQ(selection.m_nLength, 4200);
    EXPECT_EQ(selection.m_nSelectedPaper, 1);
    EXPECT_FALSE(selection.SizeEditable());

    // 2000x2900 is 100 and 70 off A4 but 970 and 1300 off A3, so A4's own size replaces the stored
    // one.
    selection.m_nPaperId = 9;
    selection.m_nWidth = 2000;  // near A4 but not it: the nearest paper's size
    selection.m_nLength = 2900;
    selection.SettlePaper();
    EXPECT_EQ(selection.m_nPaperId, 9);
    EXPECT_EQ(selection.m_nWidth, 2100);
    EXPECT_EQ(selection.m_strPaperName, "P0");

    // Index 2 follows the two real papers.
    selection.SelectPaper(2);  // the custom paper: the printer's largest size
    EXPECT_EQ(selection.m_nPaperId, 256);
    EXPECT_EQ(selection.m_nWidth, 6000);
    EXPECT_EQ(selection.m_nLength, 9000);
    EXPECT_TRUE(selection.SizeEditable());

    selection.m_strPrinter = "missing";
    // Without a printer the list holds only the placeholder, and the id and size left from the
    // custom paper are cleared.
    selection.FillPaperList(true);
    ASSERT_EQ(selection.m_papers.size(), 1);
    EXPECT_EQ(selection.m_papers[0].name, "<无>");
    EXPECT_EQ(selection.m_nWidth + selection.m_nLength + selection.m_nPaperId, 0);
}

TEST(PrintSetupDlg, MakesTheChosenPrinterAndPaperTheProgramsOwn)
{
    ScopedPrinterCatalog printers({{"office", PaperQueue({{210, 297}, {297, 420}})}, {"plotter", PaperQueue({{594, 841}})}},
                                  QStringLiteral("office"));
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    {
        CPrintSetupDlg dialog(nullptr);
        auto combos = dialog.findChildren<QComboBox*>();
        ASSERT_EQ(combos.size(), 2);
        EXPECT_EQ(combos[0]->currentText(), "office");  // nothing selected yet: the default printer
        EXPECT_EQ(combos[1]->currentText(), "P0");
        combos[0]->setCurrentIndex(combos[0]->findText("plotter"));
        // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so
        // the test emits it as a click in the list would.
        emit combos[0]->activated(combos[0]->currentIndex());
        EXPECT_EQ(combos[1]->itemText(0), "P0");
        dialog.findChildren<QRadioButton*>().at(1)->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Accepting made the choice the catalog's current printer and paper. The second dialog starts
    // from these, not from the default printer "office".
    EXPECT_EQ(printers.Catalog().CurrentPrinter(), "plotter");
    EXPECT_EQ(printers.Catalog().CurrentPaper().sizeCode, 258);  // A1
    EXPECT_EQ(printers.Catalog().CurrentPaper().orientation, 2);
    CPrintSetupDlg reopened(nullptr);
    EXPECT_EQ(reopened.Selection().m_strPrinter, "plotter");
    EXPECT_EQ(reopened.Selection().m_nPaperId, 258);
    EXPECT_TRUE(prompts.asked.empty());
}
