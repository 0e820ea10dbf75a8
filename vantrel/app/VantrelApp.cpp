/*
 * Takes the process from start-up through the event loop to shut-down. RunVantrel calls
 * InitInstance, whose Start result decides whether the event loop runs and what exit code comes
 * back, and then ExitInstance. Start-up records how far it got in two flags and the owning
 * pointers, and ExitInstance goes by these, so it can follow a start that stopped half way.
 */
#include "vantrel/app/VantrelApp.h"

#include "platform/framework/UserPreference.h"
#include "platform/plugins/PluginSettingsDlgs.h"
#include "platform/system/Prompt.h"
#include "vantrel/app/AfterModalLoops.h"
#include "vantrel/app/AutomationServer.h"
#include "vantrel/app/CommandLine.h"
#include "vantrel/app/DesktopFonts.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/ShellRegistration.h"
#include "vantrel/app/ToolbarCustomizer.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/settings/ErrorWarningCodes.h"

#include <QApplication>

CVantrelApp::CVantrelApp(QString moduleFolder, QString programPath, CDiggerEngineOptions engineOptions)
    : m_moduleFolder(std::move(moduleFolder)),
      m_programPath(std::move(programPath)),
      m_engineOptions(std::move(engineOptions))
{
}

// RunVantrel has normally called ExitInstance already; the second call finds both flags cleared,
// so neither the preferences nor the recent list is written twice.
CVantrelApp::~CVantrelApp() { ExitInstance(); }

QString CVantrelApp::MissingBundleText()
{
    // Built from literals, because it is shown when the bundle itself could not be loaded.
    return QStringLiteral("Can't load ") + QLatin1String(CResourceBundle::kFileName);
}

bool CVantrelApp::LoadResourceBundle()
{
    if (m_bundle.Load(CResourceBundle::PathIn(m_moduleFolder)))
        return true;
    sys::prompts().messageBox(MissingBundleText(), QStringLiteral("Vantrel"), sys::MB_OK | sys::MB_ICONERROR);
    return false;
}

void CVantrelApp::ReadUserPreferences()
{
    MainUserPreference::readFromRegistry();
    DWGUserPreference::readFromRegistry();
    PDFUserPreference::readFromRegistry();
    PLTUserPreference::readFromRegistry();
    OVGUserPreference::readFromRegistry();
    plugins::InstallSettingsDialogs();
}

CVantrelApp::Start CVantrelApp::InitInstance(const QStringList& arguments)
{
    if (!LoadResourceBundle())
        return Start::Failed;
    ApplyDesktopFonts();
    RegisterErrorWarningCodes();
    RegisterCoreClasses();
    ReadUserPreferences();
    // Set only after the defaults have been read: a start that ends earlier must not write unread
    // values over the stored ones in ExitInstance.
    m_bPreferencesRead = true;
    m_browserEngine = std::make_unique<CBrowserEngine>();
    m_frame = std::make_unique<CMainFrame>(m_autoApps, m_moduleFolder, *m_browserEngine, m_engineOptions);
    // At this point the preferences flag is set but the recent-files flag is not, so a failure
    // here still writes the preferences back and leaves the stored recent list alone.
    if (!m_frame->InitialParallelDiggerManager()) {
        m_frame.reset();
        return Start::Failed;
    }
    m_frame->ReadRecentFiles();
    m_frame->Toolbars().RestoreState();
    m_bRecentFilesRead = true;
    // Every start keeps the task file's open command pointing at this program.
    CShellRegistration(m_programPath).RegisterFileTypes();
    return ProcessCommandLine(arguments);
}

CVantrelApp::Start CVantrelApp::ProcessCommandLine(const QStringList& arguments)
{
    const CCommandLineInfo info = ParseCommandLine(arguments);
    const CShellRegistration registration(m_programPath);
    // InitInstance has registered the file types just before the command line is read, so this
    // switch also takes back what the same run did.
    if (info.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        registration.UnregisterFileTypes();
        registration.UnregisterServer();
        m_bRecentFilesRead = false;  // an unregistering run leaves the profile's list alone
        return Start::Done;
    }
    if (info.m_nShellCommand == CCommandLineInfo::AppRegister) {
        registration.RegisterServer();
        return Start::Done;
    }
    const bool automated = info.m_bRunEmbedded || info.m_bRunAutomated;
    if (!StartAutomation(automated))
        return Start::Failed;
    // A task that does not open ends the start before the window is shown, and RunVantrel returns
    // 1.
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen && !m_frame->OpenTask(info.m_strFileName))
        return Start::Failed;
    // Started by an automation client: the client makes its tasks, and nobody is there to answer the offer.
    // Reopened recovery copies stand in for the new task.
    const bool recovered = !automated && m_frame->OfferRecoveryCopies();
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !automated && !recovered)
        m_frame->NewTask();
    m_frame->show();
    return Start::Run;
}

bool CVantrelApp::StartAutomation(bool automated)
{
    m_automation = std::make_unique<CAutomationServer>(QDBusConnection::sessionBus(), *m_frame, m_autoApps);
    if (m_automation->Start())
        return true;
    // Dropped at once, so that m_automation is set only when the service did start.
    m_automation.reset();
    if (automated)
        return false;  // a failed registration: nobody is served
    m_frame->OutPutMsg(QStringLiteral("没有会话总线或者%1已被占用，本次运行不提供自动化服务。")
                           .arg(QLatin1String(CShellRegistration::kServiceName)),
                       -1);
    return true;
}

void CVantrelApp::ExitInstance()
{
    if (m_bPreferencesRead) {
        // The OVG plug-in's defaults are read at start-up but never written.
        MainUserPreference::writeToRegistry();
        DWGUserPreference::writeToRegistry();
        PDFUserPreference::writeToRegistry();
        PLTUserPreference::writeToRegistry();
        DWGUserPreference::OnBeforeExitApp();
        PDFUserPreference::OnBeforeExitApp();
        PLTUserPreference::OnBeforeExitApp();
        m_bPreferencesRead = false;
    }
    // The list is written through the frame, so this has to come before the frame is reset.
    if (m_bRecentFilesRead && m_frame)
        m_frame->WriteRecentFiles();
    m_bRecentFilesRead = false;
    m_autoApps.ReleaseAll();
    // Torn down in the reverse order of creation: the server was made with the frame, and the
    // frame with the browser engine.
    m_automation.reset();  // every object off the bus, the name given up
    m_frame.reset();
    m_browserEngine.reset();
    m_bundle.Unload();
}

int RunVantrel(CVantrelApp& app, const QStringList& arguments)
{
    CVantrelApp::Start start = CVantrelApp::Start::Failed;
    // An exception leaves start at Failed: after the message the exit code is 1, and ExitInstance
    // still releases what the finished steps took.
    try {
        start = app.InitInstance(arguments);
    } catch (const std::exception& e) {
        sys::prompts().messageBox(QString::fromUtf8(e.what()), QStringLiteral("Vantrel"),
                                  sys::MB_OK | sys::MB_ICONERROR);
    }
    // Done and Run both begin with 0; for Run the event loop's own result then replaces it.
    int code = start == CVantrelApp::Start::Failed ? 1 : 0;
    if (start == CVantrelApp::Start::Run) {
        CAfterModalLoops::SetOuterLoopLevel(1);  // the loop QApplication::exec runs
        code = QApplication::exec();
    }
    app.ExitInstance();
    return code;
}
