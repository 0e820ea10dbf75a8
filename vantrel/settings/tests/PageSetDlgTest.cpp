/*
 * Drives the page settings dialog through its controls and checks what OK lets through to the
 * current settings and to a named configuration on disk. The dialog has a print face (button 1150)
 * and a PDF face (1151) that share some fields, and a list whose first entry stands for the
 * current settings. OK can refuse a paper size or margins, ask whether edits to a chosen
 * configuration are to be saved, and then store. The current settings and the remembered answer to
 * that question are static, so they pass from one dialog to the next and the fixture resets them
 * around each test.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/PageSetDlg.h"
#include "vantrel/settings/PrinterGroup.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using settingstest::Child;
using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;
using settingstest::Type;

namespace {

// Picks an entry as a user would: setCurrentIndex alone does not emit activated, so slots on that
// signal would miss the choice. A text that is not in the list gives index -1, which selects
// nothing.
void Choose(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
    emit combo->activated(combo->currentIndex());
}

// Answers the save prompt when one shows during the next call; asked tells whether it did. Pump events
// after that call, so the check runs before asked goes out of scope.
void AnswerPromptIfAny(bool& asked, std::function<void(QDialog&)> answer)
{
    // The timer fires as soon as an event loop runs. That is the prompt's own loop if one opens;
    // otherwise it is the caller's processEvents, where no modal dialog is found and asked stays
    // false.
    QTimer::singleShot(0, [&asked, answer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            answer(*dialog);
            // A prompt that the answer left open is rejected, as the call waiting for it would
            // otherwise not return.
            if (dialog->isVisible())
                dialog->reject();
        }
    });
}

// Names the second paper of the fixture's "office" queue, 297 by 420 mm, which appears there as
// P1.
CCandidatePaper Candidate(bool enabled)
{
    CCandidatePaper paper;
    paper.m_strPrinterName = QStringLiteral("office");
    paper.m_nPaperId = 8;
    paper.m_strPaperName = QStringLiteral("P1");
    paper.m_bEnabled = enabled;
    return paper;
}

// Current settings and named configurations as a fresh program has them; the printer "office" has A4
// and A3 (the defaults' paper) and takes custom sizes up to 297 x 1000 mm.
class PageSetDlgTest : public ::testing::Test {
protected:
    PageSetDlgTest()
    {
        QueueDescription office = PaperQueue({{210, 297}, {297, 420}});
        office.userSizes = true;
        // Given in points, so 297 mm becomes about 841.9.
        office.maxUserSizePt = QSizeF(297, 1000) * (72 / 25.4);
        printers = std::make_unique<ScopedPrinterCatalog>(
            QMap<QString, QueueDescription>{{"office", office}, {"PDFwriter", PaperQueue({{210, 297}})}},
            QStringLiteral("office"));
        ResetCurrentSettings();
        // Has to follow the reset, which replaces the whole object and would wipe the name.
        MainUserPreference::m_cPrintSettingConfig.m_strPrinterName = QStringLiteral("office");
    }
    ~PageSetDlgTest() override
    {
        ResetCurrentSettings();
        QDir(NamedConfigFolder(QStringLiteral("Y"))).removeRecursively();
    }
    static void ResetCurrentSettings()
    {
        MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig{};
        MainUserPreference::m_cPdfConvertConfig = CPdfConvertConfig{};
        MainUserPreference::m_cCandidatePaperList = CCandidatePaperList{};
        MainUserPreference::m_cProportionList = CProportionList{};
        MainUserPreference::m_nTaskType = 0;
        // Left over from another test, a remembered answer would suppress the question the next
        // test expects.
        CPageSetDlg::RememberedSaveAnswer() = 0;
    }
    // Configuration "Y": the current settings with one checked candidate.
    static void SaveY(int horzGap)
    {
        // A copy, so the new gap goes to "Y" alone and the current settings keep theirs. The gap
        // on screen then tells which of the two was loaded.
        CPrintSettingConfig print = MainUserPreference::m_cPrintSettingConfig;
        print.m_nHorzGap = horzGap;
        CCandidatePaperList papers;
        papers.m_papers = {Candidate(true)};
        ASSERT_TRUE(print.Save("Y") && MainUserPreference::m_cPdfConvertConfig.Save("Y") && papers.Save("Y"));
    }
    // Reads the configuration from disk on each call, so it shows what was saved and not what a
    // dialog or the current settings hold.
    static int GapOfY()
    {
        CPrintSettingConfig print;
        print.Load("Y");
        return print.m_nHorzGap;
    }

    std::unique_ptr<ScopedPrinterCatalog> printers;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(PageSetDlgTest, OpensTheFaceOfTheStoredTaskType)
{
    // Type 5 has no face of its own and opens the print face, like 0.
    for (const auto& [type, pdf] : {std::pair{0, false}, {1, true}, {5, false}}) {
        MainUserPreference::m_nTaskType = type;
        CPageSetDlg dialog(nullptr);
        EXPECT_EQ(Child<QToolButton>(dialog, 1151)->isChecked(), pdf) << type;
        EXPECT_EQ(Child<QToolButton>(dialog, 1150)->isChecked(), !pdf) << type;
        // isVisibleTo tells whether the control would show once the dialog does, so the dialog
        // need not be opened on screen.
        EXPECT_EQ(Child<QWidget>(dialog, 1154)->isVisibleTo(&dialog), pdf) << type;
        EXPECT_EQ(Child<QWidget>(dialog, 1159)->isVisibleTo(&dialog), !pdf) << type;
        EXPECT_EQ(Child<QComboBox>(dialog, 1038)->itemText(0), " LastSettings");
    }
}

TEST_F(PageSetDlgTest, FaceSwitchKeepsEditsUnlessANamedConfigurationIsChosen)
{
    SaveY(7);
    CPageSetDlg dialog(nullptr);
    auto* configs = Child<QComboBox>(dialog, 1038);
    // Index 0 is the current settings and -1 means not found, so a listed "Y" must be above 0.
    ASSERT_GT(configs->findText("Y"), 0);
    // Different gaps tell the sources apart: 5 is from the current settings, 7 from "Y", and 20
    // and 30 are typed.
    Type(dialog, 1175, "20");
    Child<QToolButton>(dialog, 1151)->click();
    Child<QToolButton>(dialog, 1150)->click();
    EXPECT_EQ(Child<QLineEdit>(dialog, 1175)->text(), "20");

    // The dialog loads on the index change itself, so no activated signal is needed here, unlike
    // in Choose.
    configs->setCurrentIndex(configs->findText("Y"));
    EXPECT_EQ(Child<QLineEdit>(dialog, 1175)->text(), "7");
    Type(dialog, 1175, "30");
    Child<QToolButton>(dialog, 1151)->click();
    Child<QToolButton>(dialog, 1150)->click();
    EXPECT_EQ(Child<QLineEdit>(dialog, 1175)->text(), "7");  // the configuration again, the edit dropped

    configs->setCurrentIndex(0);
    EXPECT_EQ(Child<QLineEdit>(dialog, 1175)->text(), "5");  // the current settings again
}

// The inset fields are shared by both faces; each face keeps its own insets and unit.
TEST_F(PageSetDlgTest, EachFaceKeepsItsInsetsAndItsUnit)
{
    // The faces start with opposite units, inches here and millimetres for print, and each is
    // switched to the other before OK. One unit shared by both could not end as 0 for print and 1
    // for PDF.
    MainUserPreference::m_cPdfConvertConfig.m_nUnit = 0;
    CPageSetDlg dialog(nullptr);
    Child<QPushButton>(dialog, 1534)->click();
    EXPECT_TRUE(Child<QWidget>(dialog, 1245)->isVisibleTo(&dialog));
    // Typed in millimetres just before the unit changes to inches; it must still be stored as 45
    // tenths of a millimetre.
    Type(dialog, 1245, "4.5");
    Child<QRadioButton>(dialog, 1153)->click();
    EXPECT_EQ(Child<QLabel>(dialog, 1246)->text(), "inch");
    Child<QToolButton>(dialog, 1151)->click();
    EXPECT_TRUE(Child<QRadioButton>(dialog, 1153)->isChecked());
    Type(dialog, 1245, "1");
    Child<QRadioButton>(dialog, 1152)->click();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const CPrintSettingConfig& print = MainUserPreference::m_cPrintSettingConfig;
    const CPdfConvertConfig& pdf = MainUserPreference::m_cPdfConvertConfig;
    EXPECT_EQ(print.m_nTrimTop, 45);
    EXPECT_EQ(print.m_nUnit, 0);
    EXPECT_EQ(pdf.m_nPdfTrimTop, 254);  // 1 inch typed, shown again as 25.4 mm
    EXPECT_EQ(pdf.m_nUnit, 1);
    // The face in view at OK becomes the task type, while the values of both faces are stored.
    EXPECT_EQ(MainUserPreference::m_nTaskType, 1);
}

TEST_F(PageSetDlgTest, OkRefusesPaperSizesThePrinterCannotTake)
{
    // The printer takes 297 by 1000 mm at most: 300 fails on the width, 1200 on the length, and
    // 250 by 200 fits but is wider than long. Negative sizes get the message for zero. Where both
    // sizes are wrong the width is reported, and a number too large for an int still counts as too
    // wide instead of wrapping around.
    struct Case {
        int face;
        QString width, length, message;
    } cases[] = {
        {0, "300", "400", "填入纸张的宽度太大，打印机无法支持，请重新输入宽度！"},
        {0, "200", "1200", "填入纸张的长度太大，打印机无法支持，请重新输入长度！"},
        {0, "250", "200", "纸张的宽度大于长度，请重新输入！"},
        {1, "0", "200", "纸张的宽度不能为零，请重新输入！"},
        {0, "99999999999", "99999999999", "填入纸张的宽度太大，打印机无法支持，请重新输入宽度！"},
        {1, "-100", "-100", "纸张的宽度不能为零，请重新输入！"},
        {0, "200", "-5", "纸张的长度不能为零，请重新输入！"},
    };
    for (const Case& c : cases) {
        prompts.asked.clear();
        CPageSetDlg dialog(nullptr);
        // Typed sizes belong to the custom paper entry, so it is chosen first. The face is
        // switched after typing, so in the PDF cases the size has to carry over from the print
        // face.
        Choose(Child<QComboBox>(dialog, 1162), QStringLiteral("最大自定义纸张"));
        Type(dialog, 1164, c.width);
        Type(dialog, 1166, c.length);
        Child<QToolButton>(dialog, c.face ? 1151 : 1150)->click();
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.message.toStdString();
        // One message for one OK: the checks stop at the first that fails.
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, c.message);
        EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nPaperSizeCode, 8);
    }
}

// Additional margins no page holds are refused on either face with a message; nothing is stored.
TEST_F(PageSetDlgTest, OkRefusesMarginsNoPageHolds)
{
    // 1700 and 1600 mm would each pass alone, but together they make 3300, over the limit of 3200.
    // The text "inf" has to be refused in the same way as an oversized number.
    const struct {
        int face;
        std::vector<std::pair<int, QString>> typed;  // field, text
    } rows[] = {
        {0, {{1183, "99999999999"}}},
        {0, {{1189, "inf"}}},
        {0, {{1192, "-50"}}},
        {0, {{1183, "1700"}, {1186, "1600"}}},  // together longer than the longest layout
        {1, {{1232, "99999999999"}}},
        {1, {{1238, "-50"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.front().second.toStdString());
        prompts.asked.clear();
        CPageSetDlg dialog(nullptr);
        Child<QToolButton>(dialog, row.face ? 1151 : 1150)->click();
        // setChecked gives a ticked box whatever state was stored, where a click would only
        // reverse it.
        Child<QCheckBox>(dialog, row.face ? 1230 : 1181)->setChecked(true);  // 使用附加页边距
        for (const auto& [field, text] : row.typed)
            Type(dialog, field, text);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, QStringLiteral("附加页边距不能小于零，上下或左右两边之和须小于 3200 mm，请重新输入！"));
        // Compared with a fresh object, which is what the fixture put into the current settings.
        EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nMarginTop, CPrintSettingConfig{}.m_nMarginTop);
    }
}

// A stored maximum layout length past its limit opens as the limit and is stored as it.
TEST_F(PageSetDlgTest, MaximumLayoutLengthPastItsLimitOpensAsTheLimit)
{
    MainUserPreference::m_cPrintSettingConfig.m_dMaxJoinLength = 999999999;
    CPageSetDlg dialog(nullptr);
    EXPECT_EQ(Child<QLineEdit>(dialog, 1516)->text(), "3200");
    // Nothing was typed, yet OK replaces the stored 999999999: the limit applies to loaded values
    // as well as typed ones.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_dMaxJoinLength, 3200);
}

TEST_F(PageSetDlgTest, NoPrinterInstalledRefusesThePdfFaceToo)
{
    printers.reset();
    ScopedPrinterCatalog none({});
    // The PDF face takes its width from the same paper fields. Without a printer they offer no
    // paper, so the width counts as 0 and OK gives the message for a zero width.
    MainUserPreference::m_nTaskType = 1;
    CPageSetDlg dialog(nullptr);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "纸张的宽度不能为零，请重新输入！");
}

TEST_F(PageSetDlgTest, SeveralPrintersWithoutACheckedPaperAskBeforeClosing)
{
    // Mode 1 brings up the table of candidate papers, which the test needs in order to uncheck the
    // single row.
    MainUserPreference::m_cPrintSettingConfig.m_nPaperMode = 1;
    MainUserPreference::m_cCandidatePaperList.m_papers = {Candidate(true)};
    // Starting from the PDF type makes the write visible: after the switch to the print face, 0
    // must be stored although the dialog is not accepted.
    MainUserPreference::m_nTaskType = 1;
    for (int answer : {sys::IDCANCEL, sys::IDOK}) {
        prompts.messageAnswers = {answer};
        CPageSetDlg dialog(nullptr);
        Child<QToolButton>(dialog, 1150)->click();
        Type(dialog, 1175, "9");
        auto* list = Child<QTableWidget>(dialog, 1168);
        ASSERT_TRUE(list->isVisibleTo(&dialog));
        list->item(0, 0)->setCheckState(Qt::Unchecked);
        // Shown because isVisible is what tells the two answers apart: Cancel keeps the dialog
        // open and OK closes it, but the result is not Accepted in either case.
        dialog.show();
        dialog.accept();
        EXPECT_EQ(prompts.asked.back().text, "没有选择任何打印机，确定要关闭设置窗口吗？");
        EXPECT_EQ(dialog.isVisible(), answer == sys::IDCANCEL);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Only the task type and the candidate papers were written.
        EXPECT_EQ(MainUserPreference::m_nTaskType, 0);
        EXPECT_FALSE(MainUserPreference::m_cCandidatePaperList.m_papers[0].m_bEnabled);
        EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, 5);
        // The dialog has overwritten both values, so they are put back for the second answer.
        MainUserPreference::m_nTaskType = 1;
        MainUserPreference::m_cCandidatePaperList.m_papers = {Candidate(true)};
    }
}

TEST_F(PageSetDlgTest, EditsOfANamedConfigurationAreSavedAsTheUserAnswers)
{
    SaveY(7);
    MainUserPreference::m_cCandidatePaperList.m_papers = {Candidate(true)};
    CProportionList scales;
    scales.m_proportions = {CDrawingProportion{QStringLiteral("1:7"), 1, 7}};
    ASSERT_TRUE(scales.Save("Y"));
    // The steps build on each other. Each new dialog opens "Y" as the step before left it, and the
    // tick made in the third outlasts its dialog, so the fourth saves 10 without a question.
    struct Step {
        QString gap;
        enum { kNone, kOk, kTickOk, kTickCancel } tips;
        int savedGap;
    } steps[] = {
        {"", Step::kNone, 7},           // nothing edited: no question, nothing saved
        {"8", Step::kOk, 8},            // asked, saved
        {"9", Step::kTickOk, 9},        // 不再提示 with 确定
        {"10", Step::kNone, 10},        // saved without asking
    };
    for (const Step& step : steps) {
        CPageSetDlg dialog(nullptr);
        auto* configs = Child<QComboBox>(dialog, 1038);
        configs->setCurrentIndex(configs->findText("Y"));
        // An empty gap means the field is left alone; typing an empty text would itself be an
        // edit.
        if (!step.gap.isEmpty())
            Type(dialog, 1175, step.gap);
        bool asked = false;
        // Has to be set up before accept(), which does not return while the question is open.
        AnswerPromptIfAny(asked, [&](QDialog& tips) {
            EXPECT_EQ(tips.objectName(), "360");
            EXPECT_EQ(tips.findChild<QLabel*>("1037")->text(), "是否将更改保存到 Y?");
            tips.findChild<QCheckBox*>("1038")->setChecked(step.tips == Step::kTickOk);
            tips.accept();
        });
        dialog.accept();
        QApplication::processEvents();
        EXPECT_EQ(asked, step.tips != Step::kNone) << step.gap.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(GapOfY(), step.savedGap);
    }
    // The whole configuration reached the current settings.
    EXPECT_EQ(MainUserPreference::m_cProportionList.m_proportions.size(), 1);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, 10);
}

// "不再提示" ticked with 取消: later edits are never saved, and never asked about.
TEST_F(PageSetDlgTest, NoMorePromptsWithCancelNeverSaves)
{
    SaveY(7);
    MainUserPreference::m_cCandidatePaperList.m_papers = {Candidate(true)};
    for (const char* gap : {"8", "9"}) {
        CPageSetDlg dialog(nullptr);
        auto* configs = Child<QComboBox>(dialog, 1038);
        configs->setCurrentIndex(configs->findText("Y"));
        Type(dialog, 1175, gap);
        bool asked = false;
        AnswerPromptIfAny(asked, [](QDialog& tips) {
            tips.findChild<QCheckBox*>("1038")->setChecked(true);
            tips.reject();
        });
        dialog.accept();
        QApplication::processEvents();
        // The first pass asks and the second must not, as the remembered answer outlives the
        // dialog that set it.
        EXPECT_EQ(asked, gap[0] == '8');
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Declining the save does not undo the edit: "Y" keeps 7 on disk, while the current
        // settings take 8 and then 9 and the dialog still ends as accepted.
        EXPECT_EQ(GapOfY(), 7);
        EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nHorzGap, QString(gap).toInt());
    }
}

// A fresh profile names no printer, and a server without a default gives none: there is no paper to start
// an empty list with. The user then chooses the printer and keeps the settings: no empty row (no printer, no
// size) is saved with them.
TEST_F(PageSetDlgTest, NoPrinterChosenMakesNoCandidateForAnEmptyList)
{
    printers.reset();
    ScopedPrinterCatalog noDefault({{"office", PaperQueue({{210, 297}, {297, 420}})}});
    // The fixture names "office" here, so the name is cleared to match a profile that has chosen
    // no printer.
    MainUserPreference::m_cPrintSettingConfig.m_strPrinterName.clear();
    CPageSetDlg dialog(nullptr);
    // Chosen after the dialog has opened, when the empty list has already been dealt with.
    Choose(Child<QComboBox>(dialog, 1159), QStringLiteral("office"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The list may stay empty, but a row that is there must name a printer and have a width.
    for (const CCandidatePaper& paper : MainUserPreference::m_cCandidatePaperList.m_papers) {
        EXPECT_FALSE(paper.m_strPrinterName.isEmpty());
        EXPECT_GT(paper.m_nWidth, 0);
    }
}

TEST_F(PageSetDlgTest, TheCandidateMadeForAnEmptyListIsKeptByOkOnly)
{
    // Cancel goes first because it leaves the list empty for the second pass. After OK the list
    // holds a row, and the next dialog would have no need to make one.
    for (bool ok : {false, true}) {
        CPageSetDlg dialog(nullptr);
        ok ? dialog.accept() : dialog.reject();
        const QList<CCandidatePaper>& papers = MainUserPreference::m_cCandidatePaperList.m_papers;
        ASSERT_EQ(papers.size(), ok ? 1 : 0);
        if (ok) {
            // The row is built from the current printer and paper: 2970 is the 297 mm width of A3
            // in tenths of a millimetre. It starts checked, so it counts as a chosen paper.
            EXPECT_EQ(papers[0].m_strPrinterName, "office");
            EXPECT_EQ(papers[0].m_nWidth, 2970);
            EXPECT_EQ(papers[0].m_nMediaType, 0);
            EXPECT_TRUE(papers[0].m_bEnabled);
        }
    }
}
