/*
 * Drives the file output dialog through its numbered controls and checks what it shows on opening
 * and what it writes into the given configuration on accept. A print configuration gives the PLT
 * dialog, a PDF configuration the PDF one. Radio button 1302 means a file per drawing and 1303 one
 * file for the whole task; together with the row of location list 1304 they decide which other
 * controls are shown or enabled.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Folders.h"
#include "vantrel/settings/PageSetDlg.h"
#include "vantrel/settings/PltOutputSetingsDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using settingstest::Child;

// Mode 1, one file for the task, disables the location list but still shows the stored location in
// it, and enables the task file name box.
TEST(PltOutputSetingsDlg, OpensTheStoredLocationAndStoresTheChosenOne)
{
    CPrintSettingConfig print;
    print.m_nFileOutputMode = 1;
    print.m_bSpecifiedFolder = 1;
    print.m_bSubFolder = 1;
    print.m_strSpecifiedFolder = QStringLiteral("/out");
    CPltOutputSetingsDlg dialog(true, print, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "PLT文件输出设置");
    // With both folder flags set the specified folder wins and row 2 is shown. Accepting stores
    // that row, which is why the sub folder flag is 0 afterwards.
    EXPECT_EQ(Child<QListWidget>(dialog, 1304)->currentRow(), 2);
    EXPECT_FALSE(Child<QListWidget>(dialog, 1304)->isEnabled());
    EXPECT_TRUE(Child<QComboBox>(dialog, 1306)->isEnabled());
    EXPECT_EQ(Child<QComboBox>(dialog, 1306)->currentText(), "与文档名相同");
    EXPECT_EQ(Child<QLineEdit>(dialog, 1451)->text(), "[项目号]-[文件号]-[版次]-[工程名称]");
    dialog.accept();
    EXPECT_EQ(print.m_bSpecifiedFolder, 1);
    EXPECT_EQ(print.m_bSubFolder, 0);
    // The text shown for an unset name is a placeholder meaning "same as the document name" and is
    // stored as an empty name.
    EXPECT_EQ(print.m_strTaskFileName, "");
    EXPECT_EQ(print.m_strSpecifiedFolder, "/out");
}

TEST(PltOutputSetingsDlg, TheDrawingsOwnFolderOpensWithTheSubFolderShown)
{
    CPdfConvertConfig pdf;
    CPltOutputSetingsDlg dialog(false, pdf, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "PDF文件输出设置");
    EXPECT_EQ(Child<QRadioButton>(dialog, 1302)->text(), "为每张图纸单独输出PDF文件");
    EXPECT_EQ(Child<QRadioButton>(dialog, 1303)->text(), "整个打印任务输出为PDF");
    auto* list = Child<QListWidget>(dialog, 1304);
    auto* subFolder = Child<QLineEdit>(dialog, 1310);
    EXPECT_TRUE(subFolder->isVisibleTo(&dialog));
    EXPECT_FALSE(Child<QCheckBox>(dialog, 1058)->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, 1308)->text(), sys::folders::documents());
    // Row 2 is the specified folder: the folder edit replaces the sub folder edit and the version
    // box becomes available.
    list->setCurrentRow(2);
    EXPECT_FALSE(subFolder->isVisibleTo(&dialog));
    EXPECT_TRUE(Child<QLineEdit>(dialog, 1308)->isVisibleTo(&dialog));
    EXPECT_TRUE(Child<QCheckBox>(dialog, 1058)->isEnabled());
    list->setCurrentRow(0);
    EXPECT_FALSE(subFolder->isVisibleTo(&dialog));
    Child<QRadioButton>(dialog, 1303)->click();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dialog, 1451)->isVisibleTo(&dialog));
    // Only the exact placeholder text counts as unset. With "(2)" added it is a name like any
    // other and is stored as typed.
    Child<QComboBox>(dialog, 1306)->setEditText(QStringLiteral("与文档名相同(2)"));
    dialog.accept();
    EXPECT_EQ(pdf.m_nFileOutputMode, 1);
    EXPECT_EQ(pdf.m_strTaskFileName, "与文档名相同(2)");
    EXPECT_EQ(pdf.m_strSpecifiedFolder, "");  // the documents folder only shown, never chosen
    EXPECT_EQ(pdf.m_strNamingRule, "[项目号]-[文件号]-[版次]-[工程名称]");
}

// Back to one file per drawing, the version box is offered whatever folder mode the list shows.
TEST(PltOutputSetingsDlg, OneFilePerDrawingOffersTheVersionBox)
{
    CPrintSettingConfig print;
    CPltOutputSetingsDlg dialog(true, print, nullptr);
    auto* version = Child<QCheckBox>(dialog, 1058);
    EXPECT_EQ(Child<QListWidget>(dialog, 1304)->currentRow(), 0);
    EXPECT_FALSE(version->isEnabled());
    Child<QRadioButton>(dialog, 1303)->click();
    EXPECT_FALSE(version->isEnabled());
    // This click enables the version box without looking at the list, which still stands on row 0.
    // The next row change applies the list's own rule again.
    Child<QRadioButton>(dialog, 1302)->click();
    EXPECT_TRUE(version->isEnabled());
    Child<QListWidget>(dialog, 1304)->setCurrentRow(1);
    EXPECT_FALSE(version->isEnabled());
}

TEST(PltOutputSetingsDlg, CancelChangesNothing)
{
    // The clicks stay in the controls until accept. Compare gives 0 when nothing differs from the
    // copy taken before.
    CPrintSettingConfig print;
    const CPrintSettingConfig before = print;
    CPltOutputSetingsDlg dialog(true, print, nullptr);
    Child<QRadioButton>(dialog, 1303)->click();
    Child<QCheckBox>(dialog, 1311)->click();
    dialog.reject();
    EXPECT_EQ(print.Compare(before), 0u);
}

// Opened from the page settings dialog, the file output settings edit its working copy: cancelling the page
// settings dialog afterwards leaves the current settings as they were.
TEST(PltOutputSetingsDlg, EditsOnlyTheConfigurationItWasGiven)
{
    settingstest::ScopedPrinterCatalog printers({{"office", settingstest::PaperQueue({{297, 420}})}},
                                                QStringLiteral("office"));
    // This configuration is static and shared by the tests, so it is reset first; otherwise the
    // mode checked at the end could come from an earlier test.
    MainUserPreference::m_cPrintSettingConfig = CPrintSettingConfig{};
    CPageSetDlg page(nullptr);
    // Has to be set up before the click, because the click does not return until the modal dialog
    // is closed.
    settingstest::OnNextModal([](QDialog& output) {
        EXPECT_EQ(output.objectName(), "1301");
        output.findChild<QRadioButton*>("1303")->click();
        output.accept();
    });
    Child<QPushButton>(page, 1170)->click();
    // The accepted output settings reached only the page dialog's working copy, and rejecting the
    // page drops them.
    page.reject();
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.m_nFileOutputMode, 0);
}
