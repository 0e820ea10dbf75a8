// Start-up and the registration switches, run in-process as main runs them.
#include "vantrel/app/tests/AppFixture.h"

#include "vantrel/app/MainFrame.h"
#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/ShellRegistration.h"
#include "vantrel/core/VantrelDoc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

using namespace apptest;

namespace {

bool AnyVisibleWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

TEST(Startup, MissingResourceBundleEndsWithItsMessage)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    CVantrelApp app(ProgramFolder(QStringLiteral("nobundle"), false), QStringLiteral("/opt/vantrel/vantrel"));

    EXPECT_NE(RunVantrel(app, {}), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Can't load VantrelRes.rcc"));
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Vantrel"));
    EXPECT_EQ(prompts.asked[0].style & sys::MB_ICONMASK, unsigned(sys::MB_ICONERROR));
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_FALSE(AnyVisibleWindow());
}

TEST(Startup, RegisterWritesTheDesktopFilesAndUnregisterRemovesThem)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    const QString program = QStringLiteral("/opt/my vantrel/vantrel");
    const QString folder = ProgramFolder(QStringLiteral("register"), true);
    QStringList files = {CShellRegistration::DesktopFile(), CShellRegistration::MimeFile(),
                         CShellRegistration::DbusServiceFile(), CShellRegistration::IconFile()};
    for (const QString& name : automation::InterfaceNames())
        files << CShellRegistration::DbusInterfaceFile(name);
    for (const QString& file : files)
        EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << file.toStdString();
    {
        CVantrelApp app(folder, program);
        EXPECT_EQ(RunVantrel(app, {QStringLiteral("-RegServer")}), 0);
        EXPECT_FALSE(AnyVisibleWindow());
    }
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QString desktop = QString::fromUtf8(testkit::readFile(files[0]));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=\"/opt/my vantrel/vantrel\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-vantrel-task;")));
    // The entry's icon by its theme name, the bundle's drawing where the icon theme looks for it.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=vantrel\n")));
    // The product's one name, and a comment in Chinese for the Chinese desktop; the entry as the desktop reads it.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nName=HarluneVantrel\nName[zh_CN]=HarluneVantrel\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nComment[zh_CN]=工程图纸的排版、打印与输出\n")));
    QByteArray validation;
    EXPECT_EQ(testkit::runTool(QStringLiteral("/usr/bin/desktop-file-validate"), {files[0]}, &validation), 0) << validation.data();
    EXPECT_EQ(testkit::readFile(files[3]), testkit::readFile(testkit::sourceDir() + "/vantrel/res/icons/vantrel.svg"));
    EXPECT_TRUE(QString::fromUtf8(testkit::readFile(files[1])).contains(QStringLiteral("<glob pattern=\"*.vnt\"/>")));
    const QString service = QString::fromUtf8(testkit::readFile(files[2]));
    EXPECT_TRUE(service.contains(QStringLiteral("Name=com.harlune.Vantrel\n")));
    EXPECT_TRUE(service.contains(QStringLiteral("Exec=\"/opt/my vantrel/vantrel\" -Automation")));
    for (const QString& name : automation::InterfaceNames()) {
        const QString file = CShellRegistration::DbusInterfaceFile(name);
        EXPECT_TRUE(file.endsWith(QStringLiteral("/dbus-1/interfaces/") + name + QStringLiteral(".xml")));
        if (testkit::haveTool(QStringLiteral("xmllint"))) {
            EXPECT_EQ(testkit::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0) << file.toStdString();
        }
        EXPECT_TRUE(testkit::readFile(file).contains("<interface name=\"" + name.toUtf8() + "\">"));
    }
    {
        CVantrelApp app(folder, program);
        EXPECT_EQ(RunVantrel(app, {QStringLiteral("/unregister")}), 0);
        EXPECT_FALSE(AnyVisibleWindow());
    }
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(prompts.asked.empty());
}

// What the desktop asks for the program of task files (`gio mime`, the applications folder's cache that file
// managers read) names the registered program, and no longer once it is unregistered. The desktop ignores an
// entry whose program does not exist, so the registered program is this test's own.
TEST(Startup, RegisterMakesTheProgramTheOpenerOfTaskFiles)
{
    REQUIRE_TOOL("gio");
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    const QString folder = ProgramFolder(QStringLiteral("opener"), true);
    const QString cache = QFileInfo(CShellRegistration::DesktopFile()).absolutePath() + QStringLiteral("/mimeinfo.cache");
    const auto opener = [] {
        QByteArray out;
        testkit::runTool(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("application/x-vantrel-task")}, &out);
        return out;
    };
    {
        CVantrelApp app(folder, QCoreApplication::applicationFilePath());
        ASSERT_EQ(RunVantrel(app, {QStringLiteral("-Register")}), 0);
    }
    EXPECT_TRUE(testkit::readFile(cache).contains("application/x-vantrel-task=vantrel.desktop;"));
    EXPECT_TRUE(opener().contains("Default application for \xe2\x80\x9c" "application/x-vantrel-task\xe2\x80\x9d: vantrel.desktop"))
        << opener().constData();
    {
        CVantrelApp app(folder, QCoreApplication::applicationFilePath());
        ASSERT_EQ(RunVantrel(app, {QStringLiteral("-Unregister")}), 0);
    }
    EXPECT_FALSE(testkit::readFile(cache).contains("vantrel.desktop"));
    EXPECT_FALSE(opener().contains("vantrel.desktop")) << opener().constData();
}

// The test process has no session bus: an automation start is a failed registration (code 1), a plain start
// goes on without automation and says so.
TEST(Startup, WithoutASessionBusAnAutomationStartFailsAndAPlainStartMakesATask)
{
    const QString folder = ProgramFolder(QStringLiteral("plain"), true);
    {
        CVantrelApp app(folder, QStringLiteral("/opt/vantrel/vantrel"));
        EXPECT_EQ(RunVantrel(app, {QStringLiteral("-Embedding")}), 1);
        EXPECT_FALSE(AnyVisibleWindow());
    }
    CVantrelApp app(folder, QStringLiteral("/opt/vantrel/vantrel"));
    ASSERT_EQ(app.InitInstance({}), CVantrelApp::Start::Run);
    EXPECT_EQ(app.MainFrame()->GetDocCount(), 1);
    EXPECT_TRUE(app.MainFrame()->OutputLinesFrom(0).contains(QLatin1String(CShellRegistration::kServiceName)));
    EXPECT_TRUE(QFileInfo::exists(CShellRegistration::DesktopFile()));  // every start keeps the open command
}

// The sample task opens with its drawings; a task file without print settings makes no task, and given on
// the command line it ends the program (its reason is written to the output pane).
TEST(Startup, TaskFileOnTheCommandLine)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    const QString folder = ProgramFolder(QStringLiteral("open"), true);
    const QString sources = testkit::sourceDir() + QStringLiteral("/vantrel/app/");
    QDir::setCurrent(testkit::sourceDir());  // the sample names its drawings from the repository root
    {
        CVantrelApp app(folder, QStringLiteral("/opt/vantrel/vantrel"));
        ASSERT_EQ(app.InitInstance({sources + QStringLiteral("samples/sample.vnt")}), CVantrelApp::Start::Run);
        ASSERT_EQ(app.MainFrame()->GetDocCount(), 1);
        EXPECT_EQ(app.MainFrame()->ActiveTask()->GetDrawingFileCount(), 2);
        EXPECT_EQ(app.MainFrame()->ActiveTask()->GetDrawingWindowCount(), 3);
        EXPECT_EQ(app.MainFrame()->ActiveTask()->GetTitle(), QStringLiteral("sample.vnt"));
    }
    CVantrelApp app(folder, QStringLiteral("/opt/vantrel/vantrel"));
    EXPECT_EQ(app.InitInstance({sources + QStringLiteral("tests/fixtures/no-print-settings.vnt")}),
              CVantrelApp::Start::Failed);
    EXPECT_EQ(app.MainFrame()->GetDocCount(), 0);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_TRUE(prompts.asked.empty());
}

}  // namespace
