// The DWG plug-in's output dialog names what `vnt-tool export --dwg` writes: the naming rule set there on
// the current settings goes to the registry at exit, a new task takes it, and the exported file bears it.
#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"
#include "platform/plugins/PluginSettingsDlgs.h"
#include "platform/testkit/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DwgOutputSetting, TheDialogsNamingRuleNamesTheExportedFile)
{
    QTemporaryDir dir;
    const QString drawing = testkit::sourceDir() + QStringLiteral("/tools/vnt-tool/samples/parts/bracket.dxf");
    plugins::InstallSettingsDialogs();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QString::number(CDwgOutputSetDlg::IDC_NAMING_RULE))->setText(QStringLiteral("拆分图"));
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    ASSERT_EQ(DWGUserPreference::ChangeDwgOutputSetting(CInforProject::kLastSettings), 1);
    ASSERT_TRUE(DWGUserPreference::writeToRegistry());
    DWGUserPreference::SetOutputSettingDialog({});

    QByteArray out;
    const auto tool = [&](const QStringList& args) { return testkit::runTool(QStringLiteral(VNT_TOOL_PATH), args, &out); };
    ASSERT_EQ(tool({"new", "--add", drawing, "--save", dir.filePath("t.vnt")}), 0) << out.constData();
    ASSERT_EQ(tool({"export", dir.filePath("t.vnt"), "--dwg", "--out", dir.filePath("out")}), 0) << out.constData();
    const QStringList files = QDir(dir.filePath("out")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << out.constData();
    EXPECT_EQ(QFileInfo(files[0]).completeBaseName(), QStringLiteral("拆分图")) << files[0].toStdString();
}
