/*
 * Checks the dialogs that pick output types and the pages whose buttons open the settings of each
 * format. The plugins' own dialogs are replaced by lambdas that record the configuration name or
 * object they are given and return a result code. These hooks are global and the lambdas capture a
 * test's local variables, so a test that sets them has to clear them before it returns.
 */
#include "platform/framework/UserPreference.h"
#include "vantrel/settings/OutputTypePages.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(SelectOutputTypeDlg, FlagsFollowTheBoxesOnOkOnly)
{
    struct Case {
        const char* name;
        std::function<void(CSelectOutputTypeDlg&)> act;
        bool ok;
        int dwg, pdf, plt;
    } cases[] = {
        {"all then PLT off", [](CSelectOutputTypeDlg& d) {
             // 1041 ticks the three boxes and 1040 clears them, so a click on 1046 after 1041
             // takes away PLT alone.
             d.findChild<QPushButton*>("1041")->click();
             d.findChild<QCheckBox*>("1046")->click();
         }, true, 1, 1, 0},
        {"none ticked", [](CSelectOutputTypeDlg&) {}, true, 0, 0, 0},
        {"all then none", [](CSelectOutputTypeDlg& d) {
             d.findChild<QPushButton*>("1041")->click();
             d.findChild<QPushButton*>("1040")->click();
         }, true, 0, 0, 0},
        {"cancelled", [](CSelectOutputTypeDlg& d) { d.findChild<QPushButton*>("1041")->click(); }, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CSelectOutputTypeDlg dialog(nullptr);
        // The check runs on each new dialog, so ticks left by the case before must not carry over.
        for (const char* id : {"1046", "1047", "1048"})
            EXPECT_FALSE(dialog.findChild<QCheckBox*>(id)->isChecked()) << c.name;
        c.act(dialog);
        if (c.ok)
            dialog.accept();
        else
            dialog.reject();
        EXPECT_EQ(dialog.m_bDwg, c.dwg) << c.name;
        EXPECT_EQ(dialog.m_bPdf, c.pdf) << c.name;
        EXPECT_EQ(dialog.m_bPlt, c.plt) << c.name;
    }
}

TEST(ShowDWGSetDlg, ButtonsRunThePluginsDialogsForTheConfiguration)
{
    settingstest::FakeAllSettings all;
    all.name = QStringLiteral("机械");
    QStringList ran;
    // The comma operator appends the name first and then returns the number as the dialog's
    // result. One hook returns 1 and the other 0, and the later buttons must work after either.
    DWGUserPreference::SetSettingDialog([&](const QString& name) { return ran << "DWG " + name, 1; });
    PDFUserPreference::SetSettingDialog([&](const QString& name) { return ran << "PDF " + name, 0; });
    CShowDWGSetDlg page(all, nullptr);
    for (const char* id : {"1041", "1040", "1039", "1042"})
        page.findChild<QPushButton*>(id)->click();
    EXPECT_EQ(ran, QStringList({"DWG 机械", "PDF 机械"}));  // PLT and Orvane do nothing
    DWGUserPreference::SetSettingDialog({});
    PDFUserPreference::SetSettingDialog({});
}

// Edited in memory (a task's own configuration), the DWG button edits the working set's DWG settings: the
// task's plot style table shows there, and a change stays in the set for the task.
TEST(ShowDWGSetDlg, InMemoryTheWorkingSetsDwgSettingsAreEdited)
{
    settingstest::FakeAllSettings all;
    all.name = QStringLiteral("当前配置(机械)");
    all.inMemory = true;
    all.set.m_cDwgSettingConfig.m_strPlotStyleFile = QStringLiteral("/tables/task.stb");
    QStringList named, shown;
    // Both hooks are set so that the test can tell which one the page picks: named has to stay
    // empty while shown receives the task's file.
    DWGUserPreference::SetSettingDialog([&](const QString& name) { return named << name, 1; });
    DWGUserPreference::SetSettingObjectDialog([&](CDwgSettingConfig& config) {
        shown << config.m_strPlotStyleFile;
        // Written through the reference, so the working set holds the new table at once, without a
        // save.
        config.m_strPlotStyleFile = QStringLiteral("/tables/mono.ctb");
        return 1;
    });
    CShowDWGSetDlg page(all, nullptr);
    page.findChild<QPushButton*>("1041")->click();
    EXPECT_TRUE(named.isEmpty()) << "nothing is loaded or saved under a name";
    EXPECT_EQ(shown, QStringList({"/tables/task.stb"}));
    EXPECT_EQ(all.set.m_cDwgSettingConfig.m_strPlotStyleFile, "/tables/mono.ctb");
    DWGUserPreference::SetSettingDialog({});
    DWGUserPreference::SetSettingObjectDialog({});
}

// The output page edits the PLT and PDF pages' own objects, which those pages store at the all-settings OK.
TEST(OtherSetDlg, ButtonsEditThePagesSettings)
{
    settingstest::FakeAllSettings all;
    all.name = QStringLiteral("机械");
    QStringList ran;
    DWGUserPreference::SetOutputSettingDialog([&](const QString& name) { return ran << name, 1; });
    COtherSetDlg page(&all, nullptr);
    page.findChild<QPushButton*>("1041")->click();
    EXPECT_EQ(ran, QStringList({"机械"}));
    DWGUserPreference::SetOutputSettingDialog({});
    for (const char* id : {"1040", "1060"}) {
        // Set up before the click, because the click does not return until the modal dialog it
        // opens is closed. The handler presses a choice and accepts, which lets the click end.
        settingstest::OnNextModal([](QDialog& output) {
            EXPECT_EQ(output.objectName(), "1301");
            output.findChild<QRadioButton*>("1303")->click();
            output.accept();
        });
        page.findChild<QPushButton*>(id)->click();
    }
    EXPECT_EQ(all.print.m_nFileOutputMode, 1);
    EXPECT_EQ(all.pdf.m_nFileOutputMode, 1);
    // Still 0: a write that went past the pages' objects into the current settings would show
    // here.
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nFileOutputMode, 0);
}
