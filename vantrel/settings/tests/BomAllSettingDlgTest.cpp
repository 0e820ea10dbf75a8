#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/BomAllSettingDlg.h"
#include "vantrel/settings/FrameListEditDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QDir>
#include <QLabel>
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
    prompts.messageAnswers = {sys::IDCANCEL};
    created.reject();
    EXPECT_EQ(created.result(), QDialog::Rejected);
    EXPECT_FALSE(StoredFormNames(fresh).isEmpty());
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
