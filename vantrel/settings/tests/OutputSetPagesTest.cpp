/*
 * Drives the PDF and PLT pages of the all-settings dialog through their controls and checks where
 * OK puts the values: the named configuration on disk, the current settings in MainUserPreference,
 * or the working set of a fake parent dialog. The PDF page loads when it is activated, the PLT
 * page in its constructor, so stored settings must be in place before that moment. Controls are
 * found by their numeric ids. The current settings are shared by the whole program, which is why
 * the fixture resets them around each test.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/OutputSetPages.h"
#include "vantrel/settings/PrinterGroup.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <tuple>

using settingstest::Child;
using settingstest::FakeAllSettings;
using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;
using settingstest::Type;

namespace {

// The reset runs before and after a test because the current settings are static and outlive it.
// The folder of "Y" is removed as well, since one test expects it not to exist.
class OutputSetPagesTest : public ::testing::Test {
protected:
    OutputSetPagesTest()
    {
        QueueDescription office = PaperQueue({{210, 297}, {297, 420}});
        office.userSizes = true;
        // This limit is in points, 72 to the inch of 25.4 mm, so 420 mm becomes about 1190.6.
        office.maxUserSizePt = QSizeF(420, 1000) * (72 / 25.4);
        printers = std::make_unique<ScopedPrinterCatalog>(QMap<QString, QueueDescription>{{"office", office}},
                                                          QStringLiteral("office"));
        Reset();
        all.name = QStringLiteral("Y");
    }
    ~OutputSetPagesTest() override
    {
        Reset();
        QDir(NamedConfigFolder(QStringLiteral("Y"))).removeRecursively();
    }
    static void Reset()
    {
        MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig{};
        MainUserPreference::m_cPdfConvertConfig = CPdfConvertConfig{};
        MainUserPreference::m_cCandidatePaperList = CCandidatePaperList{};
    }
    // Configuration "Y" with these print settings and one candidate paper.
    static void SaveY(const CPrintSettingConfig& print, bool candidateChecked = true)
    {
        CCandidatePaperList papers;
        CCandidatePaper paper;
        paper.m_strPrinterName = QStringLiteral("office");
        paper.m_bEnabled = candidateChecked;
        papers.m_papers = {paper};
        // ASSERT_TRUE needs a function that returns void, and a failure leaves just this function:
        // the calling test runs on with the failure recorded.
        ASSERT_TRUE(print.Save("Y") && papers.Save("Y"));
    }
    static CPrintSettingConfig OfficePrint()
    {
        CPrintSettingConfig print;
        print.m_strPrinterName = QStringLiteral("office");
        return print;
    }

    // Held by pointer so that a test can end this catalog with reset() and then put its own in
    // place.
    std::unique_ptr<ScopedPrinterCatalog> printers;
    sys::ScriptedPromptService prompts;
    // Declared after prompts, so it is destroyed first, while the service it was built from still
    // exists.
    sys::ScopedPrompts scope{prompts};
    FakeAllSettings all;
};

}  // namespace

// ---- PDF page ----------------------------------------------------------------------------------------------

TEST_F(OutputSetPagesTest, PdfPageNeverClickedWritesNothing)
{
    // 33 is a marker: a page that stored its unloaded fields would overwrite it.
    MainUserPreference::m_cPdfConvertConfig.m_nPdfMarginTop = 33;
    CPDFSetDlg page(&all, nullptr);
    Child<QRadioButton>(page, 1153)->click();  // does nothing before loading
    page.accept();
    EXPECT_FALSE(page.IsLoaded());
    EXPECT_EQ(MainUserPreference::m_cPdfConvertConfig.m_nPdfMarginTop, 33);
    EXPECT_FALSE(QDir(NamedConfigFolder("Y")).exists());
}

TEST_F(OutputSetPagesTest, PdfPageStoresIntoTheConfigurationAndTheDefaults)
{
    CPdfConvertConfig stored;
    // Tenths of a millimetre: 105 shows as 10.50 and must come back as 105, because the field is
    // not edited.
    stored.m_nPdfMarginLeft = 105;
    ASSERT_TRUE(stored.Save("Y"));
    CPDFSetDlg page(&all, nullptr);
    page.OnActivate();
    EXPECT_EQ(Child<QLineEdit>(page, 1238)->text(), "10.50");  // two decimals, untrimmed
    // The fields follow the box on each click. The third click leaves it ticked, which the stored
    // m_bPdfMargins of 1 below depends on.
    auto* margins = Child<QCheckBox>(page, 1230);
    EXPECT_FALSE(Child<QWidget>(page, 1232)->isEnabled());
    margins->click();
    EXPECT_TRUE(Child<QWidget>(page, 1232)->isEnabled());
    margins->click();
    EXPECT_FALSE(Child<QWidget>(page, 1232)->isEnabled());
    margins->click();
    Type(page, 1232, "12.7");
    // Letter is 8.5 by 11 inches, or 215.9 by 279.4 mm, and is stored in tenths as 2159 and 2794.
    Child<QRadioButton>(page, 1213)->click();
    Child<QComboBox>(page, 1215)->setCurrentIndex(19);  // Letter
    page.accept();
    ASSERT_EQ(page.result(), QDialog::Accepted);

    CPdfConvertConfig reread;
    ASSERT_TRUE(reread.Load("Y"));
    const CPdfConvertConfig& defaults = MainUserPreference::m_cPdfConvertConfig;
    // The cast gives both pointers the same type; a braced list of a const and a non-const pointer
    // would not compile here.
    for (const CPdfConvertConfig* pdf : {static_cast<const CPdfConvertConfig*>(&reread), &defaults}) {
        EXPECT_EQ(pdf->m_nPdfMarginTop, 127);  // tenths kept on this page
        EXPECT_EQ(pdf->m_nPdfMarginLeft, 105);
        EXPECT_EQ(pdf->m_bPdfMargins, 1);
        EXPECT_EQ(pdf->m_bSpecifiedForm, 1);
        EXPECT_EQ(pdf->m_nFormWidth, 2159);
        EXPECT_EQ(pdf->m_nFormLength, 2794);
    }
    // The xmllint program has to be installed: if it cannot start, waitForFinished returns false
    // and the test fails. Exit code 0 means the saved XML is well formed.
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", QDir(NamedConfigFolder("Y")).filePath("CPdfConvertConfig.xml")});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// A task object of another class is reported, and the page then stores nothing.
TEST_F(OutputSetPagesTest, PagesWhoseTaskObjectIsOfAnotherClassStoreNothing)
{
    const CBOMConfig wrong;
    all.taskSource = true;
    all.inMemory = true;
    all.task = &wrong;
    // 33 and 9 differ from the defaults, so a page that stored fresh values would change them. The
    // PDF page needs OnActivate before it tries to load the task object; the PLT page tries in its
    // constructor.
    MainUserPreference::m_cPdfConvertConfig.m_nPdfMarginTop = 33;
    MainUserPreference::m_cPrintSettingConfig.m_nHorzGap = 9;
    CPDFSetDlg pdf(&all, nullptr);
    pdf.OnActivate();
    pdf.accept();
    CPltSetDlg plt(&all, nullptr);
    plt.accept();
    EXPECT_EQ(MainUserPreference::m_cPdfConvertConfig.m_nPdfMarginTop, 33);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, 9);
    EXPECT_EQ(all.set.m_cPdfConvertConfig.m_nPdfMarginTop, 0);
}

// ---- PLT page ----------------------------------------------------------------------------------------------

TEST_F(OutputSetPagesTest, PltPageOpensPapersUprightAndMissingSizesAsA4OrLetter)
{
    // Sizes are stored in tenths of a millimetre; unit 1 shows millimetres and 0 inches. 3000 by
    // 2000 is wider than long and opens turned, as 200.0 by 300.0. One zero is enough to replace
    // the whole size: 0 by 2970 in inches opens as Letter, and the stored length is not shown.
    struct Case {
        int width, length, unit;
        const char *shownWidth, *shownLength;
    } cases[] = {
        {3000, 2000, 1, "200.0", "300.0"},
        {0, 0, 1, "210.0", "297.0"},
        {0, 2970, 0, "8.50", "11.00"},
    };
    for (const Case& c : cases) {
        CPrintSettingConfig print = OfficePrint();
        print.m_nPaperSizeCode = 256;
        print.m_nPaperWidth = c.width;
        print.m_nPaperLength = c.length;
        print.m_nUnit = c.unit;
        SaveY(print);
        CPltSetDlg page(&all, nullptr);
        EXPECT_EQ(Child<QLineEdit>(page, 1164)->text(), c.shownWidth) << c.width;
        EXPECT_EQ(Child<QLineEdit>(page, 1166)->text(), c.shownLength) << c.width;
    }
}

TEST_F(OutputSetPagesTest, PltPageWithItsOnlyCandidateUncheckedHandsNothingOver)
{
    SaveY(OfficePrint(), false);
    all.inMemory = true;
    // Cancel leaves the page unaccepted and OK accepts it, but the typed 9 is stored in neither
    // case: both places keep the default 5.
    for (int answer : {sys::IDCANCEL, sys::IDOK}) {
        prompts.messageAnswers = {answer};
        CPltSetDlg page(&all, nullptr);
        Type(page, 1175, "9");
        Child<QRadioButton>(page, 1156)->click();  // the printer group is the user's now
        page.accept();
        EXPECT_EQ(prompts.asked.back().text, "没有选择任何打印机，确定要关闭设置窗口吗？");
        EXPECT_EQ(page.result() == QDialog::Accepted, answer == sys::IDOK);
        EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, 5);
        EXPECT_EQ(all.set.m_cPrintSettingConfig.m_nHorzGap, 5);
        EXPECT_TRUE(all.set.m_cCandidatePaperList.m_papers.isEmpty());
    }
}

TEST_F(OutputSetPagesTest, PltPageKeepsTheMediaAndStoresItsBoxes)
{
    CPrintSettingConfig print = OfficePrint();
    print.m_nMediaType = 0;  // roll paper, chosen in the page settings dialog
    print.m_nMarginTop = 105;
    print.m_bAdditionalMargins = 1;
    SaveY(print);
    CPltSetDlg page(&all, nullptr);
    EXPECT_EQ(page.findChild<CPrinterPaperGroup*>()->ShownPicture(), CPrinterPaperGroup::kRollPicture);
    EXPECT_EQ(Child<QLineEdit>(page, 1183)->text(), "10.50");
    EXPECT_EQ(Child<QLineEdit>(page, 1186)->text(), "0.00");
    // The margins start on and this click turns them off. The flag and the lengths are stored
    // apart, so the 10.5 mm margin is still 105 afterwards.
    Child<QCheckBox>(page, 1181)->click();
    Child<QCheckBox>(page, 1055)->click();
    page.accept();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    CPrintSettingConfig reread;
    ASSERT_TRUE(reread.Load("Y"));
    EXPECT_EQ(reread.m_nMediaType, 0);
    EXPECT_EQ(reread.m_bAdditionalMargins, 0);
    EXPECT_EQ(reread.m_bTrims, 1);
    EXPECT_EQ(reread.m_nMarginTop, 105);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_bTrims, 1);
}

// Loaded at its construction, the page stores on every OK of the all-settings dialog; a printer group left
// alone keeps the stored printer and paper.
TEST_F(OutputSetPagesTest, PltPageNeverActivatedStoresItsLoadedValues)
{
    CPrintSettingConfig print = OfficePrint();
    print.m_nHorzGap = 12;
    SaveY(print);
    all.inMemory = true;
    CPltSetDlg page(&all, nullptr);
    page.accept();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(all.set.m_cPrintSettingConfig.m_nHorzGap, 12);
    EXPECT_EQ(all.set.m_cCandidatePaperList.m_papers.size(), 1);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, 12);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nPaperSizeCode, 8);
}

// Without a default printer the page opens on "<无>"; left alone it stores what was stored and refuses
// nothing.
TEST_F(OutputSetPagesTest, PltPageLeftAloneKeepsTheStoredPaperAndRefusesNothing)
{
    // The fixture's catalog makes "office" the default printer, so it has to go before one without
    // a default takes its place.
    printers.reset();
    ScopedPrinterCatalog noDefault({{"office", PaperQueue({{210, 297}})}});
    SaveY(CPrintSettingConfig{});
    all.inMemory = true;
    CPltSetDlg page(&all, nullptr);
    EXPECT_EQ(Child<QComboBox>(page, 1159)->currentText(), "<无>");
    EXPECT_EQ(Child<QLineEdit>(page, 1164)->text(), "0.0");
    Type(page, 1175, "9");
    page.accept();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.asked.empty());
    // The width field showed 0.0, yet 2970 stays: the paper is not read back from a printer group
    // nobody touched, while the typed gap is.
    const CPrintSettingConfig& stored = all.set.m_cPrintSettingConfig;
    EXPECT_EQ(std::tuple(stored.m_strPrinterName, stored.m_nPaperWidth, stored.m_nHorzGap), std::tuple(QString(), 2970, 9));
}

// Another printer keeps the paper when it has one of that size, else takes its default paper, never the
// paper nearest to an unset size.
TEST_F(OutputSetPagesTest, AnotherPrinterKeepsThePaperOrTakesItsDefault)
{
    printers.reset();
    ScopedPrinterCatalog noDefault({{"office", PaperQueue({{210, 297}, {297, 420}})},
                                    {"plotter", PaperQueue({{297, 420}, {98.4, 190.5}})},
                                    {"roll", PaperQueue({{841, 1189}, {594, 841}})}});
    CPltSetDlg page(&all, nullptr);
    auto* printer = Child<QComboBox>(page, 1159);
    auto* paper = Child<QComboBox>(page, 1162);
    // Qt emits activated when the user picks an entry and not on setCurrentIndex, so the signal is
    // sent by hand to imitate the user.
    const auto choose = [&](const QString& name) {
        printer->setCurrentIndex(printer->findText(name));
        emit printer->activated(printer->currentIndex());
        return std::pair(paper->currentText(), Child<QLineEdit>(page, 1164)->text());
    };
    ASSERT_EQ(printer->currentText(), "<无>");
    // The order matters, as each choice starts from the paper the last one left. With no size set
    // at first, the nearest paper would be the small P1, so P0 proves the default was taken.
    // "office" then has 297 by 420 as its P1. "roll" lacks that size, and its nearer paper, 594 by
    // 841, must lose to the default.
    EXPECT_EQ(choose("plotter"), std::pair(QStringLiteral("P0"), QStringLiteral("297.0")));  // its default
    EXPECT_EQ(choose("office"), std::pair(QStringLiteral("P1"), QStringLiteral("297.0")));   // the same size
    EXPECT_EQ(choose("roll"), std::pair(QStringLiteral("P0"), QStringLiteral("841.0")));     // its default
}
