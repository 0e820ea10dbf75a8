/*
 * Drives the page-size dialog through its child widgets and checks three lists: the dialog's
 * working copy, the list its opener passed in and the current settings in MainUserPreference. The
 * fixture installs a fake printer catalog and scripted prompts before a test builds its dialog,
 * because default papers and margins are looked up in those queues. Edits land in the working
 * copy; accept carries them to the settings, reject drops them. The last test does without the
 * fixture and covers the margin dialog.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/AddMarginDlg.h"
#include "vantrel/settings/SetPageSizeDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;

namespace {

// Builds one list entry. Width and length are in tenths of a millimetre, so a 210 x 297 mm sheet
// is passed as 2100 and 2970.
CCandidatePaper Paper(const char* printer, int id, const char* name, int width, int length)
{
    CCandidatePaper paper;
    paper.m_strPrinterName = QString::fromUtf8(printer);
    paper.m_nPaperId = id;
    paper.m_strPaperName = QString::fromUtf8(name);
    paper.m_nWidth = width;
    paper.m_nLength = length;
    return paper;
}

class SetPageSizeDlgTest : public ::testing::Test {
protected:
    SetPageSizeDlgTest()
    {
        QueueDescription office = PaperQueue({{210, 297}, {297, 420}});
        // The bands are in points: 10 pt is 10 / 72 * 25.4, about 3.5 mm, which is why the OK test
        // can expect a margin above 3.
        for (QueuePaper& paper : office.papers)
            paper.bands = {10, 20, 10, 20};
        office.userSizes = true;
        office.maxUserSizePt = QSizeF(297, 1000) * (72 / 25.4);
        printers = std::make_unique<ScopedPrinterCatalog>(
            QMap<QString, QueueDescription>{{"office", office}, {"plotter", PaperQueue({{594, 841}})}},
            QStringLiteral("office"));
        papers.m_papers = {Paper("office", 256, "最大自定义纸张", 2970, 10000), Paper("office", 9, "P0", 2100, 2970),
                           Paper("plotter", 258, "P0", 5940, 8410)};
    }
    // The settings list is static and outlives the fixture, so a list stored by accept would
    // otherwise reach the next test, and one test relies on finding it empty.
    ~SetPageSizeDlgTest() override { MainUserPreference::m_cCandidatePaperList.m_papers.clear(); }

    template <class T>
    static T* Child(QWidget& dialog, int id)
    {
        return dialog.findChild<T*>(QString::number(id));
    }
    static void Click(CSetPageSizeDlg& dialog, int row, int column)
    {
        auto* list = Child<QTableWidget>(dialog, CSetPageSizeDlg::IDC_LIST);
        // visualItemRect answers in viewport coordinates, so the click has to go to the viewport
        // and not to the table itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, column)).center());
    }

    std::unique_ptr<ScopedPrinterCatalog> printers;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
    CCandidatePaperList papers;
};

}  // namespace

TEST_F(SetPageSizeDlgTest, RowZeroEditsAtTheFirstClickOtherRowsAtTheSecond)
{
    CSetPageSizeDlg dialog(papers, nullptr);
    // Child widgets report isVisible only once their window is shown, and the checks on the
    // in-place editors rest on that.
    dialog.show();
    auto* list = Child<QTableWidget>(dialog, CSetPageSizeDlg::IDC_LIST);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(2, CSetPageSizeDlg::kWidth)->text(), "594");
    EXPECT_EQ(dialog.DefaultPrinter(), "office");

    Click(dialog, 0, CSetPageSizeDlg::kWidth);  // the custom paper's width: typed
    auto* size = Child<QLineEdit>(dialog, CSetPageSizeDlg::IDC_SIZE);
    ASSERT_TRUE(size->isVisible());
    // 297.55 mm is 2975.5 tenths; the half tenth is dropped, which leaves 2975.
    size->setText(QStringLiteral("297.55"));
    QTest::keyClick(size, Qt::Key_Return);  // commits, and never closes the dialog
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(size->isVisible());
    EXPECT_EQ(dialog.WorkingPapers().m_papers[0].m_nWidth, 2975);

    Click(dialog, 1, CSetPageSizeDlg::kWidth);  // a listed paper's size cannot be typed
    // The second click matters: on rows after the first, a single click would open no editor
    // anyway.
    Click(dialog, 1, CSetPageSizeDlg::kWidth);
    EXPECT_FALSE(size->isVisible());

    Click(dialog, 2, CSetPageSizeDlg::kPrinter);
    auto* printer = Child<QComboBox>(dialog, CSetPageSizeDlg::IDC_PRINTER);
    EXPECT_FALSE(printer->isVisible());
    Click(dialog, 2, CSetPageSizeDlg::kPrinter);
    ASSERT_TRUE(printer->isVisible());
    printer->setCurrentIndex(printer->findText("office"));
    QTest::keyClick(printer, Qt::Key_Return);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[2].m_strPrinterName, "office");
    EXPECT_EQ(dialog.WorkingPapers().m_papers[2].m_nPaperId, 9);  // the new printer's default paper
    EXPECT_EQ(list->item(2, CSetPageSizeDlg::kPaper)->text(), "P0");

    // One click is enough here because row 2 is already the current row after the printer edit.
    Click(dialog, 2, CSetPageSizeDlg::kPaper);
    auto* paper = Child<QComboBox>(dialog, CSetPageSizeDlg::IDC_PAPER);
    ASSERT_TRUE(paper->isVisible());
    EXPECT_EQ(paper->itemText(paper->count() - 1), "最大自定义纸张");
    paper->setCurrentIndex(paper->count() - 1);
    QTest::keyClick(paper, Qt::Key_Return);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[2].m_nPaperId, 256);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[2].m_nWidth, 2970);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[2].m_nLength, 10000);
}

TEST_F(SetPageSizeDlgTest, AddDeleteAndReset)
{
    CSetPageSizeDlg dialog(papers, nullptr);
    auto* list = Child<QTableWidget>(dialog, CSetPageSizeDlg::IDC_LIST);
    Child<QPushButton>(dialog, CSetPageSizeDlg::IDC_ADD)->click();
    ASSERT_EQ(dialog.WorkingPapers().m_papers.size(), 4);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[3].m_strPrinterName, "office");
    EXPECT_EQ(dialog.WorkingPapers().m_papers[3].m_nWidth, 2100);
    EXPECT_EQ(dialog.WorkingPapers().m_papers[3].m_nMediaType, 0);

    list->selectRow(1);
    // In single selection each selectRow would replace the one before; this mode lets rows 1, 2
    // and 3 be selected together.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->selectRow(2);
    list->selectRow(3);
    Child<QPushButton>(dialog, CSetPageSizeDlg::IDC_DELETE)->click();
    ASSERT_EQ(dialog.WorkingPapers().m_papers.size(), 3);  // only the first selected row
    EXPECT_EQ(dialog.WorkingPapers().m_papers[1].m_strPrinterName, "plotter");

    // The answers are used in order: the first reset is declined and leaves 3 rows, the second is
    // confirmed and empties the list.
    prompts.messageAnswers = {sys::IDNO, sys::IDYES};
    Child<QPushButton>(dialog, CSetPageSizeDlg::IDC_RESET)->click();
    EXPECT_EQ(dialog.WorkingPapers().m_papers.size(), 3);
    Child<QPushButton>(dialog, CSetPageSizeDlg::IDC_RESET)->click();
    EXPECT_EQ(prompts.asked.back().text, "此操作将恢复默认打印机设置,自定义的设置将被移除.确认恢复吗?");
    EXPECT_TRUE(dialog.WorkingPapers().m_papers.isEmpty());
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, CSetPageSizeDlg::IDC_DELETE)->isEnabled());
}

TEST_F(SetPageSizeDlgTest, OkMeasuresEveryPaperAndKeepsTheList)
{
    {
        // This variant takes no list and starts from the current settings, which are empty here,
        // so it shows no row although papers holds three.
        CCurSetPageSizeDlg dialog(nullptr);
        EXPECT_EQ(Child<QTableWidget>(dialog, CSetPageSizeDlg::IDC_LIST)->rowCount(), 0);
    }
    CSetPageSizeDlg dialog(papers, nullptr);
    auto* list = Child<QTableWidget>(dialog, CSetPageSizeDlg::IDC_LIST);
    list->item(1, CSetPageSizeDlg::kEnabled)->setCheckState(Qt::Unchecked);
    dialog.accept();
    ASSERT_EQ(MainUserPreference::m_cCandidatePaperList.m_papers.size(), 3);
    EXPECT_EQ(MainUserPreference::m_cCandidatePaperList.m_papers[1].m_bEnabled, 0);
    EXPECT_EQ(MainUserPreference::m_cCandidatePaperList.m_papers[0].m_bEnabled, 1);
    // The office papers were measured: 10 pt side bands give margins; the plotter prints to the edges.
    EXPECT_GT(papers.m_papers[1].m_dPrinterMargins[0], 3);
    EXPECT_EQ(papers.m_papers[2].m_dPrinterMargins[0], 0);
}

// The list edited is a copy: Cancel leaves the opener's list and the current settings as they were.
TEST_F(SetPageSizeDlgTest, CancelKeepsNothing)
{
    MainUserPreference::m_cCandidatePaperList = papers;
    const CCandidatePaperList before = papers;
    for (bool current : {false, true}) {
        std::unique_ptr<CSetPageSizeDlg> dialog =
            current ? std::make_unique<CCurSetPageSizeDlg>(nullptr) : std::make_unique<CSetPageSizeDlg>(papers, nullptr);
        // The working list goes from 3 rows to 4, to 0 after the reset and to 1 again, so the
        // cancel has real changes to discard.
        Child<QPushButton>(*dialog, CSetPageSizeDlg::IDC_ADD)->click();
        prompts.messageAnswers = {sys::IDYES};
        Child<QPushButton>(*dialog, CSetPageSizeDlg::IDC_RESET)->click();
        Child<QPushButton>(*dialog, CSetPageSizeDlg::IDC_ADD)->click();
        EXPECT_EQ(dialog->WorkingPapers().m_papers.size(), 1) << current;
        dialog->reject();
        EXPECT_EQ(papers.Compare(before), 0u) << current;
        EXPECT_EQ(MainUserPreference::m_cCandidatePaperList.Compare(before), 0u) << current;
    }
}

TEST(AddMarginDlg, ShowsThePrinterMarginsByTheirSlots)
{
    const std::array<double, 8> margins{1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5};  // left, right, bottom, top pairs
    // The third and fourth values are top (7) and bottom (8), whereas the printer margins put
    // bottom before top. Within each pair of printer margins the first is for portrait and the
    // second for landscape, so left is 1 and 1.5.
    CAddMarginDlg dialog(5, 6, 7, 8, margins, nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>("1289")->text(),
              "竖放时页边距\t\t上:4.00 mm\t\t下:3.00 mm\n\t\t\t左:1.00 mm\t\t右:2.00 mm\n\n"
              "横放时页边距\t\t上:4.50 mm\t\t下:3.50 mm\n\t\t\t左:1.50 mm\t\t右:2.50 mm");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1281")->text(), "7.00");
    // A unit may follow the number: "12.5mm" is read as 12.5, while the untouched top edit reads
    // back as 7.
    dialog.findChild<QLineEdit*>("1283")->setText(QStringLiteral("12.5mm"));
    dialog.accept();
    EXPECT_DOUBLE_EQ(dialog.m_dBottom, 12.5);
    EXPECT_DOUBLE_EQ(dialog.m_dTop, 7);
}
