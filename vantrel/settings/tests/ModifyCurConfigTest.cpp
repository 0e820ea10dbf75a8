/*
 * Runs the dialog for editing a configuration and applying it to the current task against a real
 * document and real configuration files. The fixture starts from an empty user folder and saves
 * the new document's settings as X and Y, with X as the project's current one. Modify picks an
 * entry and acts on the modal all-settings dialog; the edit then waits in the outer dialog until
 * its OK applies it to the task. Results are read from the task's objects, the difference mask and
 * the files on disk.
 */
#include "platform/framework/SettingConfig.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/settings/BomAllSettingDlg.h"
#include "vantrel/settings/ModifyCurConfig.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/settings/BomTableSetDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

using settingstest::Child;
using settingstest::OnNextModal;

namespace {

const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");

class ModifyCurConfigTest : public ::testing::Test {
protected:
    ModifyCurConfigTest()
    {
        // Emptied before and after each test, since folders left by another run would appear as
        // extra entries in the combo box.
        QDir(GetUserConfigFolder()).removeRecursively();
        RegisterCoreClasses();
        doc.CreateLayoutView();
        EXPECT_TRUE(doc.OnNewDocument());
        doc.Project().SetCurrentIndustry(kX);
        // Both are written from the same fresh document, so at the start neither differs from the
        // task; the tests create the differences they need.
        EXPECT_EQ(doc.SyncConfigsTo(kX), 0);
        EXPECT_EQ(doc.SyncConfigsTo(kY), 0);
    }
    ~ModifyCurConfigTest() override { QDir(GetUserConfigFolder()).removeRecursively(); }

    HlSmartPtr<CSettingConfig> TaskScales() { return doc.TaskConfig(CProportionList::GetThisClass()); }
    // Changes the scales held by the task but not the file of X, which makes the two differ in
    // exactly one kind.
    void AddTaskScale()
    {
        const HlSmartPtr<CProportionList> scales(TaskScales());
        scales->m_proportions.append({QStringLiteral("任务"), 1, 7});
    }
    // Runs 修改 on the entry; act sees the all-settings dialog, which is cancelled when act leaves it open.
    static void Modify(CModifyCurConfig& dialog, const QString& entry, std::function<void(CBomAllSettingDlg&)> act)
    {
        auto* combo = Child<QComboBox>(dialog, CModifyCurConfig::IDC_CONFIG);
        combo->setCurrentIndex(combo->findText(entry));
        // Queued before the click, because the click runs the modal dialog and returns only once
        // that dialog has closed. A failed ASSERT inside ends this callback, not the test.
        OnNextModal([act](QDialog& shown) {
            auto* settings = dynamic_cast<CBomAllSettingDlg*>(&shown);
            ASSERT_NE(settings, nullptr);
            act(*settings);
        });
        Child<QPushButton>(dialog, CModifyCurConfig::IDC_MODIFY)->click();
    }
    // A summary table added in the all-settings dialog, then OK.
    static void AddTable(CBomAllSettingDlg& settings)
    {
        CBomDefine table;
        table.m_strName = QStringLiteral("新表");
        // Goes straight into the working set without using a page, so the test depends only on
        // what OK does with it.
        settings.WorkingSet().m_cBomConfig.m_bomDefines.append(table);
        settings.accept();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // Fetches the task's object anew on each call, so it shows what the task holds now even if
    // applying an edit replaced the object.
    QStringList TaskTables()
    {
        QStringList names;
        for (const CBomDefine& table : HlSmartPtr<CBOMConfig>(doc.TaskConfig(CBOMConfig::GetThisClass()))->m_bomDefines)
            names << table.m_strName;
        return names;
    }

    // Members are built in order, so the one known printer queue is in place before the document
    // is constructed.
    settingstest::ScopedPrinterCatalog printers{
        QMap<QString, QueueDescription>{{"office", settingstest::PaperQueue({{210, 297}})}}, QStringLiteral("office")};
    CVantrelDoc doc;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

// A configuration's file that cannot be read is kept through 修改 and OK on every page and on this dialog:
// nothing was read from it and nothing was edited.
TEST_F(ModifyCurConfigTest, FilesThatCouldNotBeReadAreKept)
{
    for (const char* file : {"CPredefineDrawingFormList", "CCandidatePaperList", "CPrintSettingConfig", "CProportionList"}) {
        SCOPED_TRACE(file);
        const QString path = NamedConfigFolder(kY) + QLatin1Char('/') + QLatin1String(file) + QStringLiteral(".xml");
        const QByteArray whole = testkit::readFile(path);
        ASSERT_FALSE(whole.isEmpty());
        // Half of an XML file lacks its closing tags, so it cannot be parsed.
        const QByteArray cut = whole.left(whole.size() / 2);
        testkit::writeFile(path, cut);
        {
            CModifyCurConfig dialog(doc, nullptr);
            // Enough answers for the messages and the final question, so the edit is really
            // applied and the file is kept although each step said yes.
            prompts.messageAnswers = {sys::IDOK, sys::IDOK, sys::IDYES};
            Modify(dialog, kY, [](CBomAllSettingDlg& settings) { settings.accept(); });
            dialog.accept();
        }
        EXPECT_EQ(testkit::readFile(path), cut) << "the file is kept";
        // Restored so that each round has a single unreadable file.
        testkit::writeFile(path, whole);
    }
}

TEST_F(ModifyCurConfigTest, ListsTheTaskEntryAndEachConfigurationOnce)
{
    CModifyCurConfig dialog(doc, nullptr);
    auto* combo = Child<QComboBox>(dialog, CModifyCurConfig::IDC_CONFIG);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    EXPECT_EQ(entries, QStringList({"X", "Y", "当前配置(X)"}));
    EXPECT_EQ(combo->currentText(), "当前配置(X)");
    EXPECT_FALSE(combo->isEditable());
}

TEST_F(ModifyCurConfigTest, CompareConfigsNamesTheKindsThatDiffer)
{
    EXPECT_EQ(doc.CompareConfigs(kX), 0u);
    AddTaskScale();
    // The result is a mask with one bit per kind: the added scale sets 0x20.
    EXPECT_EQ(doc.CompareConfigs(kX), 0x20u);
    CPdfConvertConfig pdf;
    ASSERT_TRUE(pdf.Load(kX));
    pdf.m_strPrinterName = QStringLiteral("别的");
    ASSERT_TRUE(pdf.Save(kX));
    // The PDF settings were changed in the file of X, not in the task, and add 0x08: 0x20 + 0x08 =
    // 0x28. A change on either side counts as a difference.
    EXPECT_EQ(doc.CompareConfigs(kX), 0x28u);
}

// The task's own entry starts from the task's objects when its configuration is gone or differs.
TEST_F(ModifyCurConfigTest, TheTaskEntryReadsTheTaskOnlyWhenItsConfigurationDiffers)
{
    CModifyCurConfig dialog(doc, nullptr);
    const auto taskSource = [&](bool expected) {
        Modify(dialog, dialog.TaskEntry(), [expected](CBomAllSettingDlg& settings) {
            EXPECT_EQ(settings.IsTaskSource(), expected);
            EXPECT_TRUE(settings.IsInMemory());
            EXPECT_EQ(settings.ConfigurationName(), " LastSettings");  // nothing is saved under the entry
        });
    };
    // The task still equals the saved X, so the dialog starts from the configuration. The added
    // scale, and later the removed folder, make it start from the task's own objects.
    taskSource(false);
    AddTaskScale();
    taskSource(true);
    QDir(NamedConfigFolder(kX)).removeRecursively();
    taskSource(true);
    // Another configuration's entry does not read the task, even while the task differs from its
    // own configuration.
    Modify(dialog, kY, [](CBomAllSettingDlg& settings) { EXPECT_FALSE(settings.IsTaskSource()); });
    EXPECT_FALSE(QFileInfo::exists(NamedConfigFolder(dialog.TaskEntry())));
}

TEST_F(ModifyCurConfigTest, YesAppliesTheEditedConfigurationNoKeepsTheDialogOpen)
{
    CModifyCurConfig dialog(doc, nullptr);
    // Nothing reaches the task yet; the outer dialog keeps the edited set, and the next 修改 on the
    // same entry opens with it.
    Modify(dialog, kY, AddTable);
    // A second edit starts from the first.
    Modify(dialog, kY, [](CBomAllSettingDlg& settings) {
        settings.Tabs().setCurrentIndex(CBomAllSettingDlg::kSummary);
        auto* tables = dynamic_cast<CBomTableSetDlg*>(settings.Tabs().widget(CBomAllSettingDlg::kSummary));
        ASSERT_NE(tables, nullptr);
        ASSERT_FALSE(tables->WorkingConfig().m_bomDefines.isEmpty());
        EXPECT_EQ(tables->WorkingConfig().m_bomDefines.last().m_strName, "新表");
    });
    prompts.asked.clear();
    prompts.messageAnswers = {sys::IDNO};
    dialog.accept();
    EXPECT_EQ(prompts.asked.back().text, "是否将此配置应用于当前项目");
    // No stops the OK as a whole: the dialog stays open with its edit, so a second accept can ask
    // again.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(TaskTables().contains("新表"));

    prompts.messageAnswers = {sys::IDYES};
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(TaskTables().contains("新表"));
    // Applying Y's edit leaves the project without a configuration name, whereas applying the
    // task's own entry keeps X, as the next test shows.
    EXPECT_EQ(doc.Project().GetCurrentIndustry(), "");
}

TEST_F(ModifyCurConfigTest, TheTaskEntryAppliesWithoutAskingAndOkUneditedAppliesNothing)
{
    {
        CModifyCurConfig dialog(doc, nullptr);
        prompts.asked.clear();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Without an edit there is nothing to apply, so OK closes at once and asks nothing.
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_EQ(doc.Project().GetCurrentIndustry(), kX);
    }
    CModifyCurConfig dialog(doc, nullptr);
    Modify(dialog, dialog.TaskEntry(), AddTable);
    prompts.asked.clear();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The edit belongs to the task already, so there is no question to ask before it is applied.
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(TaskTables().contains("新表"));
    EXPECT_EQ(doc.Project().GetCurrentIndustry(), kX);
}
