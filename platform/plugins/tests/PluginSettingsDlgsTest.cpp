// The plug-ins' settings dialogs through their entry points, driven by control id; the PLT no-rotation
// flag as the packing sees it.
#include "platform/framework/ArrangeHelper.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/PluginSettingsDlgs.h"
#include "platform/plugins/SceneViewPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the next modal dialog, then presses its button `button` ("1" OK, "2" Cancel or close).
void OnNextDialog(std::function<void(QDialog&)> act, const char* button, QString* opened = nullptr)
{
    // The zero timer fires on the first pass of an event loop, which is the one the modal dialog
    // runs. So this has to be called before the entry point that opens the dialog; called after
    // it, nothing would press the button and the entry would not return.
    QTimer::singleShot(0, [act, button, opened] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test: the button is then not pressed
        // and the caller goes on to its own checks.
        ASSERT_NE(dialog, nullptr);
        // Written while the dialog's loop runs, so `opened` must point to a string that outlives
        // the entry call.
        if (opened)
            *opened = dialog->objectName();
        act(*dialog);
        // The buttons carry their control ids as object names, as the other controls do. click()
        // runs the connected handlers before it returns, so whatever `act` set is already in the
        // controls by then.
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

// Controls are found by object name, the decimal form of their id. The result is null when the id
// is absent or the control is not a T, and the callers use it unchecked.
template <class T>
T* Child(QDialog& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// Installs the dialogs before each test and takes them out afterwards. The settings and the dialog
// hooks are static, so whatever a test leaves in them would reach the next one.
class PluginSettingsDlgs : public ::testing::Test {
protected:
    PluginSettingsDlgs() { plugins::InstallSettingsDialogs(); }
    ~PluginSettingsDlgs() override
    {
        // Back to defaults, since answers depend on what the dialog opens with: were a resolution
        // of 300 left over, setting 300 again would be no change and the entry would answer 0
        // instead of 1.
        DWGUserPreference::m_cDwgSettingConfig = CDwgSettingConfig{};
        DWGUserPreference::m_cDwgOutputConfig = CDwgOutputConfig{};
        PDFUserPreference::m_cPdfSettingConfig = CPdfSettingConfig{};
        DWGUserPreference::SetSettingDialog({});
        DWGUserPreference::SetOutputSettingDialog({});
        PDFUserPreference::SetSettingDialog({});
        OVGUserPreference::SetSettingDialog({});
    }
};

// One settings dialog with a change to try on it. `edit` and `changed` must name the same value,
// and it must differ from the default, or the checks for "nothing stored" fail at once.
struct DialogCase {
    const char* name;
    std::function<int(const QString&)> entry;
    int dialogId;
    std::function<void(QDialog&)> edit;  // one change a user makes
    // Looks at the static current settings only, so it stays false when the change went into a
    // named configuration.
    std::function<bool()> changed;       // whether the current settings hold it
};

// The naming rule and the resolution 300 are checked again by value in
// NamedConfigurationIsSavedUnderItsName; change them in both places.
const DialogCase kCases[] = {
    {"DWG reading", DWGUserPreference::ChangeSetting, CDwgSettingDlg::IDD,
     [](QDialog& d) { Child<QLineEdit>(d, CDwgSettingDlg::IDC_LAYERS)->setText(QStringLiteral("图框;TK")); },
     [] { return DWGUserPreference::m_cDwgSettingConfig.m_strFrameLayers == QStringLiteral("图框;TK"); }},
    {"DWG output", DWGUserPreference::ChangeDwgOutputSetting, CDwgOutputSetDlg::IDD,
     [](QDialog& d) { Child<QLineEdit>(d, CDwgOutputSetDlg::IDC_NAMING_RULE)->setText(QStringLiteral("拆-[图号]")); },
     [] { return DWGUserPreference::m_cDwgOutputConfig.m_strNamingRule == QStringLiteral("拆-[图号]"); }},
    {"PDF reading", PDFUserPreference::ChangeSetting, CPdfSettingDlg::IDD,
     [](QDialog& d) { Child<QSpinBox>(d, CPdfSettingDlg::IDC_RESOLUTION)->setValue(300); },
     [] { return PDFUserPreference::m_cPdfSettingConfig.m_nResolution == 300; }},
};

}  // namespace

// On the current settings: OK with a change answers 1 and stores it; OK with none, or Cancel after a
// change, answers 0 and stores nothing.
TEST_F(PluginSettingsDlgs, CurrentSettingsChangeOnlyOnOkWithAChange)
{
    // The order matters: the untouched and the cancelled runs need the settings still at their
    // defaults, and the last run leaves the change in place.
    for (const DialogCase& c : kCases) {
        QString opened;
        OnNextDialog([](QDialog&) {}, "1", &opened);
        EXPECT_EQ(c.entry(CInforProject::kLastSettings), 0) << c.name << ": nothing changed";
        EXPECT_EQ(opened, QString::number(c.dialogId)) << c.name;
        OnNextDialog(c.edit, "2");
        EXPECT_EQ(c.entry(QStringLiteral(" lastsettings")), 0) << c.name << ": cancelled";
        EXPECT_FALSE(c.changed()) << c.name;
        OnNextDialog(c.edit, "1");
        // The name differs from the constant's spelling by a leading blank and by case, and must
        // still mean the current settings. Taken for a configuration of its own, it would also
        // answer 1, but changed() below would stay false.
        EXPECT_EQ(c.entry(QStringLiteral(" LASTSETTINGS")), 1) << c.name;
        EXPECT_TRUE(c.changed()) << c.name;
    }
}

// A named configuration is loaded and saved under its name; the current settings stay as they were.
TEST_F(PluginSettingsDlgs, NamedConfigurationIsSavedUnderItsName)
{
    const QString name = QStringLiteral("机械");
    for (const DialogCase& c : kCases) {
        // The dialog opens on the named configuration, and OK saves the edit there. The current
        // settings are still at their defaults, which is what the changed() check relies on.
        OnNextDialog(c.edit, "1");
        EXPECT_EQ(c.entry(name), 1) << c.name;
        EXPECT_FALSE(c.changed()) << c.name << ": the current settings are not the named one";
        OnNextDialog([](QDialog&) {}, "1");
        EXPECT_EQ(c.entry(name), 0) << c.name << ": the saved change opens again";
    }
    // Fresh objects start from the defaults, which are not these values, so what they hold after
    // Load can only come from what the OKs above saved.
    CDwgOutputConfig output;
    ASSERT_TRUE(output.Load(name));
    EXPECT_EQ(output.m_strNamingRule, QStringLiteral("拆-[图号]"));
    CPdfSettingConfig pdf;
    ASSERT_TRUE(pdf.Load(name));
    EXPECT_EQ(pdf.m_nResolution, 300);
}

TEST_F(PluginSettingsDlgs, DwgOutputFieldsFollowTheirBoxesAndReachTheConfiguration)
{
    // The checks inside the lambda run while the dialog is open; the stored values are checked
    // after the entry has returned.
    OnNextDialog(
        [](QDialog& d) {
            auto* folder = Child<QLineEdit>(d, CDwgOutputSetDlg::IDC_FOLDER);
            EXPECT_FALSE(folder->isEnabled());
            // setChecked emits its signal at once, so the folder field must be enabled by the very
            // next line, without another pass of the event loop.
            Child<QCheckBox>(d, CDwgOutputSetDlg::IDC_SPECIFIED)->setChecked(true);
            EXPECT_TRUE(folder->isEnabled());
            // The blanks at both ends are there to be trimmed: the configuration is expected to
            // hold the path without them.
            folder->setText(QStringLiteral(" /tmp/拆图 "));
            Child<QCheckBox>(d, CDwgOutputSetDlg::IDC_SUB_FOLDER)->setChecked(true);
            Child<QLineEdit>(d, CDwgOutputSetDlg::IDC_SUB_NAME)->setText(QStringLiteral("dwg"));
            // This box and the suffix field arrive as m_bAppendVersion and m_strVersionSuffix.
            Child<QCheckBox>(d, CDwgOutputSetDlg::IDC_UNIQUE)->setChecked(true);
            Child<QLineEdit>(d, CDwgOutputSetDlg::IDC_SUFFIX)->setText(QStringLiteral("_v"));
            Child<QCheckBox>(d, CDwgOutputSetDlg::IDC_TIME)->setChecked(true);
            Child<QCheckBox>(d, CDwgOutputSetDlg::IDC_OPEN_FOLDER)->setChecked(true);
        },
        "1");
    // An ASSERT, because without a stored change the comparisons below would only look at
    // defaults.
    ASSERT_EQ(DWGUserPreference::ChangeDwgOutputSetting(CInforProject::kLastSettings), 1);
    const CDwgOutputConfig& c = DWGUserPreference::m_cDwgOutputConfig;
    EXPECT_EQ(c.m_bSpecifiedFolder, 1);
    EXPECT_EQ(c.m_strSpecifiedFolder, QStringLiteral("/tmp/拆图"));
    EXPECT_EQ(c.m_bSubFolder, 1);
    EXPECT_EQ(c.m_strSubFolderName, QStringLiteral("dwg"));
    EXPECT_EQ(c.m_bAppendVersion, 1);
    EXPECT_EQ(c.m_strVersionSuffix, QStringLiteral("_v"));
    EXPECT_EQ(c.m_bAppendTime, 1);
    EXPECT_EQ(c.m_bOpenOutputFolder, 1);
    EXPECT_EQ(c.m_nFileOutputMode, 0) << "DWG output writes one file per view port";
}

// A binding edge or resolution the boxes cannot show exactly is kept unless the user changes it.
TEST_F(PluginSettingsDlgs, ValuesLeftAsTheyOpenedKeepTheirStoredPrecision)
{
    // Set directly in the current settings, which the dialogs then open on. If OK read the boxes
    // back regardless, the rounded or limited value would differ from the stored one: the answer
    // would be 1 and the stored value lost.
    DWGUserPreference::m_cDwgSettingConfig.m_dBindingEdgeWidth = 25.04;
    PDFUserPreference::m_cPdfSettingConfig.m_nResolution = 1200;
    OnNextDialog([](QDialog&) {}, "1");
    EXPECT_EQ(DWGUserPreference::ChangeSetting(CInforProject::kLastSettings), 0);
    OnNextDialog([](QDialog&) {}, "1");
    EXPECT_EQ(PDFUserPreference::ChangeSetting(CInforProject::kLastSettings), 0);
    // Exact equality is meant, even for the double: the value must not have passed through the box
    // at all.
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.m_dBindingEdgeWidth, 25.04);
    EXPECT_EQ(PDFUserPreference::m_cPdfSettingConfig.m_nResolution, 1200);
}

TEST_F(PluginSettingsDlgs, OvgDialogShowsWhatThePluginReadsAndStoresNothing)
{
    QString text;
    // The label's text is copied out while the dialog is still open, since the label need not
    // exist after the entry returns.
    OnNextDialog([&](QDialog& d) { text = Child<QLabel>(d, COvgSettingDlg::IDC_TEXT)->text(); }, "2");
    EXPECT_EQ(OVGUserPreference::ChangeSetting(), 0);
    EXPECT_TRUE(text.contains(QStringLiteral(".osd")));
    EXPECT_TRUE(text.contains(QStringLiteral(".ovg")));
}

// The packing turns a lying plot-file drawing to fit the strip until the PLT settings forbid it; other
// drawings still turn.
TEST(PltNoRotation, PlotFileDrawingsAreNeverTurnedWhileSet)
{
    CInforProject store;
    // Both drawings get the same size, so only the class of the view port can make the packing
    // treat them differently. At 600 by 400 they are wider than the 500 given to InitSetting
    // below; turned, they are 400 wide.
    const auto add = [&](CViewPort* viewPort) {
        viewPort->m_paperSize = {600, 400};
        return CInforDbObjectID(store.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "a", 1)));
    };
    const CInforDbObjectID plot = add(new CPLTViewPort);
    const CInforDbObjectID dxf = add(new CDWGViewPort);
    const auto turned = [](const CInforDbObjectID& id) { return HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(0))->IsRotated(); };
    for (int noRotate : {0, 1}) {
        // The flag is static and must be set before Arrange. With 0 both drawings are expected
        // turned, with 1 only the DXF one.
        PLTUserPreference::m_cPltSettingConfig.m_bNoRotate = noRotate;
        // The first round leaves both windows turned. Without this reset the second round would
        // start with the plot already turned, and its check could not tell that from a turn made
        // by the packing.
        for (const CInforDbObjectID& id : {plot, dxf})
            HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(1))->SetRotated(0, 0);
        CArrangeHelper helper;
        helper.InitSetting({500, 65535}, 5, 5, 3200);
        helper.Arrange({plot, dxf}, 0, 1);
        EXPECT_EQ(turned(plot), noRotate == 0) << noRotate;
        EXPECT_TRUE(turned(dxf)) << noRotate;
    }
    // This test has no fixture to restore the settings, so the flag is cleared by hand for the
    // tests that follow in the same process.
    PLTUserPreference::m_cPltSettingConfig.m_bNoRotate = 0;
}
