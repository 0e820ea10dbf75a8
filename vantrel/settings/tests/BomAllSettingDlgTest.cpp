#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/BomAllSettingDlg.h"
#include "vantrel/settings/FrameListEditDlg.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using settingstest::Child;
using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;

namespace {

const QString kName = QStringLiteral("全设");

QStringList FormNames(const CPredefineDrawingFormList& forms)
{
    QStringList names;
    for (const CPredefineDrawingForm& form : forms.m_forms)
        names << form.m_strName;
    return names;
}

QStringList StoredFormNames(const QString& name)
{
    CPredefineDrawingFormList forms;
    forms.m_forms.clear();
    forms.Load(name);
    return FormNames(forms);
}

class BomAllSettingDlgTest : public ::testing::Test {
protected:
    BomAllSettingDlgTest()
    {
        CPredefineDrawingFormList forms;
        forms.m_forms = {CPredefineDrawingForm{QStringLiteral("A3"), 297, 420}};
        EXPECT_TRUE(forms.Save(kName));
        CPrintSettingConfig print;
        print.m_strPrinterName = QStringLiteral("office");
        EXPECT_TRUE(print.Save(kName));
    }
    ~BomAllSettingDlgTest() override
    {
        for (const QString& name : {kName, QStringLiteral("新的")})
            QDir(NamedConfigFolder(name)).removeRecursively();
        MainUserPreference::m_cPredefineDrawingFormList.Initial();
    }

    // A configuration whose only candidate paper is unchecked: its PLT page asks before it closes.
    static void UncheckedCandidate(const QString& name)
    {
        CCandidatePaperList papers;
        papers.m_papers = {CCandidatePaper{}};
        papers.m_papers[0].m_strPrinterName = QStringLiteral("office");
        papers.m_papers[0].m_bEnabled = 0;
        ASSERT_TRUE(papers.Save(name));
    }
    static CFrameListEditDlg& FramePage(CBomAllSettingDlg& dialog)
    {
        return *static_cast<CFrameListEditDlg*>(dialog.Tabs().widget(CBomAllSettingDlg::kFrames));
    }
    static void AddForm(CBomAllSettingDlg& dialog)
    {
        Child<QPushButton>(FramePage(dialog), CFrameListEditDlg::IDC_ADD)->click();
    }

    ScopedPrinterCatalog printers{QMap<QString, QueueDescription>{{"office", PaperQueue({{210, 297}})}},
                                  QStringLiteral("office")};
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(BomAllSettingDlgTest, NameLabelEightTabsAndAHiddenSignaturePage)
{
    {
        CBomAllSettingDlg unnamed(nullptr);
        unnamed.InitDialog();
        EXPECT_EQ(Child<QLabel>(unnamed, CBomAllSettingDlg::IDC_NAME)->text(), "");
    }
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.InitDialog();
    EXPECT_EQ(Child<QLabel>(dialog, CBomAllSettingDlg::IDC_NAME)->text(), "配置名称\t全设");
    QStringList texts;
    for (int i = 0; i < dialog.Tabs().count(); ++i)
        texts << dialog.Tabs().tabText(i);
    EXPECT_EQ(texts, QStringList({"图纸打印/PLT", "PDF转换", "图纸输出设置", "图纸处理设置", "图信息提取", "汇总表",
                                  "图纸幅面", "图纸比例"}));
    auto* signature = dialog.findChild<QDialog*>(QStringLiteral("1365"));
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(dialog.Tabs().indexOf(signature), -1);
    EXPECT_FALSE(signature->isVisibleTo(&dialog));
    EXPECT_EQ(FormNames(dialog.WorkingFrameSizes()), QStringList({"A3"}));
    EXPECT_EQ(FormNames(dialog.WorkingSet().m_cPredefineDrawingFormList), QStringList({"A3"}));
}

// The frame-size page is stored when the per-file-type or output page is shown, and reloaded when it is
// shown again after them; the other pages leave it alone.
TEST_F(BomAllSettingDlgTest, TabSwitchesStoreAndReloadTheFrameSizes)
{
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.InitDialog();
    QTabWidget& tabs = dialog.Tabs();
    QTableWidget& rows = FramePage(dialog).List();
    tabs.setCurrentIndex(CBomAllSettingDlg::kFrames);
    EXPECT_EQ(dialog.TabSwitchState(), 1);
    dialog.WorkingFrameSizes().m_forms.append(CPredefineDrawingForm{QStringLiteral("X"), 1, 1});

    tabs.setCurrentIndex(CBomAllSettingDlg::kPdf);
    tabs.setCurrentIndex(CBomAllSettingDlg::kFrames);
    EXPECT_EQ(rows.rowCount(), 1);  // not reloaded
    EXPECT_EQ(FormNames(dialog.WorkingFrameSizes()), QStringList({"A3", "X"}));  // not stored

    tabs.setCurrentIndex(CBomAllSettingDlg::kFileTypes);
    EXPECT_EQ(dialog.TabSwitchState(), 2);
    EXPECT_EQ(FormNames(dialog.WorkingFrameSizes()), QStringList({"A3"}));  // stored from the rows
    dialog.WorkingFrameSizes().m_forms.append(CPredefineDrawingForm{QStringLiteral("Z"), 1, 1});
    tabs.setCurrentIndex(CBomAllSettingDlg::kFrames);
    EXPECT_EQ(rows.rowCount(), 2);  // reloaded
    EXPECT_EQ(rows.item(1, 0)->text(), "Z");
}

// A configuration file that cannot be read is never replaced by OK, whichever page it belongs to and whether
// that page was shown or not: on the dialog that saves under the name, and on the dialog of 修改 (in memory, the
// set loaded as that dialog loads it).
TEST_F(BomAllSettingDlgTest, OkKeepsConfigurationFilesThatCouldNotBeRead)
{
    UncheckedCandidate(kName);
    CProportionList scales;
    ASSERT_TRUE(scales.Save(kName));
    for (const bool inMemory : {false, true})
    for (const char* file : {"CPredefineDrawingFormList", "CCandidatePaperList", "CPrintSettingConfig", "CProportionList"}) {
        SCOPED_TRACE(std::string(file) + (inMemory ? " in memory" : " saved under the name"));
        const QString path = NamedConfigFolder(kName) + QLatin1Char('/') + QLatin1String(file) + QStringLiteral(".xml");
        const QByteArray whole = testkit::readFile(path);
        ASSERT_FALSE(whole.isEmpty());
        const QByteArray cut = whole.left(whole.size() / 2);
        testkit::writeFile(path, cut);
        {
            CBomAllSettingDlg dialog(nullptr);
            dialog.m_strConfigName = kName;
            dialog.m_bInMemory = inMemory;
            for (CSettingConfig* config : dialog.WorkingSet().Objects())
                config->Load(kName);
            dialog.InitDialog();
            prompts.messageAnswers = {sys::IDOK};  // no printer checked: close anyway
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(testkit::readFile(path), cut) << "the file is kept";
        testkit::writeFile(path, whole);
    }
}

TEST_F(BomAllSettingDlgTest, OkSavesUnderTheNameAndCancelOfAnExistingConfigurationWritesNothing)
{
    {
        CBomAllSettingDlg dialog(nullptr);
        dialog.m_strConfigName = kName;
        dialog.InitDialog();
        AddForm(dialog);
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(StoredFormNames(kName), QStringList({"A3"}));

    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.m_bInMemory = true;
    for (CSettingConfig* config : dialog.WorkingSet().Objects())
        config->Load(kName);
    dialog.InitDialog();
    AddForm(dialog);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Saved under the name even in memory, and made the current list.
    EXPECT_EQ(StoredFormNames(kName), QStringList({"未知", "A3"}));
    EXPECT_EQ(FormNames(MainUserPreference::m_cPredefineDrawingFormList), QStringList({"未知", "A3"}));
    EXPECT_EQ(FormNames(dialog.WorkingSet().m_cPredefineDrawingFormList), QStringList({"未知", "A3"}));
    EXPECT_EQ(dialog.WorkingSet().m_cPrintSettingConfig.m_strPrinterName, "office");
    EXPECT_FALSE(dialog.IsInMemory());
}

TEST_F(BomAllSettingDlgTest, CancelOfANewConfigurationSavesItsPagesUnderItsName)
{
    const QString name = QStringLiteral("新的");
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = name;
    dialog.m_bNewConfig = true;
    dialog.InitDialog();
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    CBOMConfig bom;
    CInforDiggerConfig extraction;
    CPdfConvertConfig pdf;
    CProportionList scales;
    CPredefineDrawingFormList forms;
    CPrintSettingConfig print;
    int kind = 0;
    for (CSettingConfig* config : std::initializer_list<CSettingConfig*>{&bom, &extraction, &pdf, &scales, &forms, &print})
        EXPECT_TRUE(config->Load(name)) << kind++;
}

// OK asks the pages that can refuse first: the refusing PLT page keeps the dialog open on it, and no page
// has stored anything. Cancel of a new configuration is never held back by it.
TEST_F(BomAllSettingDlgTest, ARefusingPltPageKeepsOkOpenButNeverHoldsCancelBack)
{
    UncheckedCandidate(kName);
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.InitDialog();
    Child<QRadioButton>(*dialog.Tabs().widget(CBomAllSettingDlg::kPlt), 1156)->click();  // the printer group edited
    dialog.Tabs().setCurrentIndex(CBomAllSettingDlg::kFrames);
    AddForm(dialog);
    prompts.messageAnswers = {sys::IDCANCEL};
    dialog.accept();
    EXPECT_EQ(prompts.asked.back().text, "没有选择任何打印机，确定要关闭设置窗口吗？");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Tabs().currentIndex(), CBomAllSettingDlg::kPlt);
    EXPECT_EQ(StoredFormNames(kName), QStringList({"A3"}));

    // Two equal names refuse too, on the frame-size page, before the PLT page is asked.
    QTableWidget& rows = FramePage(dialog).List();
    rows.item(0, 0)->setText(QStringLiteral("A3"));
    prompts.asked.clear();
    dialog.accept();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "A3为已存在的幅面.请重新输入不同的名称.");
    EXPECT_EQ(dialog.Tabs().currentIndex(), CBomAllSettingDlg::kFrames);

    const QString fresh = QStringLiteral("新的");
    UncheckedCandidate(fresh);
    CBomAllSettingDlg created(nullptr);
    created.m_strConfigName = fresh;
    created.m_bNewConfig = true;
    created.InitDialog();
    Child<QRadioButton>(*created.Tabs().widget(CBomAllSettingDlg::kPlt), 1156)->click();
    prompts.asked.clear();
    created.reject();
    EXPECT_EQ(created.result(), QDialog::Rejected);
    EXPECT_TRUE(prompts.asked.empty()) << "Cancel checks nothing";
    EXPECT_FALSE(StoredFormNames(fresh).isEmpty());
}

// Without a default printer a new configuration is confirmed as it stands: the PLT page the user left alone
// keeps its stored values and refuses nothing; its Cancel asks nothing either.
TEST_F(BomAllSettingDlgTest, ANewConfigurationWithoutADefaultPrinterConfirms)
{
    ScopedPrinterCatalog noDefault{QMap<QString, QueueDescription>{{"office", PaperQueue({{210, 297}})}}};
    const QString fresh = QStringLiteral("新的");
    for (bool ok : {false, true}) {
        CBomAllSettingDlg created(nullptr);
        created.m_strConfigName = fresh;
        created.m_bNewConfig = true;
        created.show();
        ok ? created.accept() : created.reject();
        EXPECT_EQ(created.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(prompts.asked.empty()) << ok;
        CPrintSettingConfig stored;
        ASSERT_TRUE(stored.Load(fresh));
        EXPECT_EQ(std::pair(stored.m_strPrinterName, stored.m_nPaperWidth), std::pair(QString(), 2970));
    }
}

// OK checks every page before any stores: a summary table that cannot be saved leaves the print settings,
// which store after it, as they were.
TEST_F(BomAllSettingDlgTest, NothingIsStoredAheadOfAPageThatFails)
{
    testkit::writeFile(NamedConfigFolder(kName) + QStringLiteral("/BOMs"), "a file where the folder goes");
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.show();
    dialog.Tabs().setCurrentIndex(CBomAllSettingDlg::kSummary);
    settingstest::Type(*dialog.Tabs().widget(CBomAllSettingDlg::kPlt), 1175, QStringLiteral("9"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.asked.back().text, "配置“全设”的汇总表无法保存。");
    CPrintSettingConfig stored;
    ASSERT_TRUE(stored.Load(kName));
    EXPECT_EQ(stored.m_nHorzGap, CPrintSettingConfig{}.m_nHorzGap);
}

// A long scale wraps its description: the dialog stays within the screen. The frame-size columns fill
// their list, and the PLT page's gap fields keep a number's width.
TEST_F(BomAllSettingDlgTest, LooksFitTheScreen)
{
    CProportionList scales;
    scales.m_proportions = {CDrawingProportion{QStringLiteral("长"), 1e300, 1}};
    ASSERT_TRUE(scales.Save(kName));
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.show();
    dialog.Tabs().setCurrentIndex(CBomAllSettingDlg::kScales);
    QApplication::processEvents();
    // The widest page, not the scale, sets the width; it fits a 1280 pixel screen.
    const QWidget& scalePage = *dialog.Tabs().widget(CBomAllSettingDlg::kScales);
    const QWidget& pltPage = *dialog.Tabs().widget(CBomAllSettingDlg::kPlt);
    EXPECT_LE(scalePage.minimumSizeHint().width(), pltPage.minimumSizeHint().width());
    EXPECT_LE(scalePage.sizeHint().width(), pltPage.sizeHint().width());
    EXPECT_LE(dialog.width(), 1280);

    dialog.Tabs().setCurrentIndex(CBomAllSettingDlg::kFrames);
    QApplication::processEvents();
    QTableWidget& rows = FramePage(dialog).List();
    int columns = 0;
    for (int column = 0; column < rows.columnCount(); ++column)
        columns += rows.columnWidth(column);
    EXPECT_GE(columns, rows.viewport()->width() - 4);

    dialog.Tabs().setCurrentIndex(CBomAllSettingDlg::kPlt);
    QApplication::processEvents();
    for (int gap : {1175, 1178})
        EXPECT_LE(Child<QLineEdit>(*dialog.Tabs().widget(CBomAllSettingDlg::kPlt), gap)->width(), 100) << gap;
}

// In memory the pages start from the working set the caller filled, so a second edit starts from the first.
TEST_F(BomAllSettingDlgTest, InMemoryPagesStartFromTheWorkingSet)
{
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.m_bInMemory = true;
    dialog.WorkingSet().m_cPredefineDrawingFormList.m_forms = {CPredefineDrawingForm{QStringLiteral("B5"), 176, 250}};
    dialog.WorkingSet().m_cPrintSettingConfig.m_strPrinterName = QStringLiteral("内存");
    dialog.InitDialog();
    EXPECT_EQ(FramePage(dialog).List().item(0, 0)->text(), "B5");
    EXPECT_EQ(dialog.WorkingPrintSettings().m_strPrinterName, "内存");
}

TEST_F(BomAllSettingDlgTest, EscapeOnAPageEndsTheDialogNotThePage)
{
    CBomAllSettingDlg dialog(nullptr);
    dialog.m_strConfigName = kName;
    dialog.show();
    QWidget* page = dialog.Tabs().currentWidget();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(page->isVisibleTo(&dialog));
}
