#pragma once
// The application object: start-up in a fixed order (resource bundle, fonts, error table, user defaults,
// main frame with its engine and the recent tasks, the task file's desktop registration, the command line), shut-down writing
// the user defaults and the recent tasks back, and the live automation application objects.
#include "vantrel/app/AutoApp.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"
#include "vantrel/res/ResourceBundle.h"

#include <QStringList>
#include <memory>

class CAutomationServer;
class CBrowserEngine;
class CMainFrame;

class CVantrelApp {
public:
    enum class Start {
        Run,     // the main window is shown: run the event loop
        Done,    // a switch did its work (registration): end with code 0
        Failed,  // start-up failed: end with a non-zero code
    };

    // The module folder holds "Language/"; the program path is what the desktop files start.
    CVantrelApp(QString moduleFolder, QString programPath, CDiggerEngineOptions engineOptions = {});
    ~CVantrelApp();
    CVantrelApp(const CVantrelApp&) = delete;
    CVantrelApp& operator=(const CVantrelApp&) = delete;

    // The arguments after the program's name.
    Start InitInstance(const QStringList& arguments);
    // Writes the user defaults back and frees what start-up took; safe after any failed start-up.
    void ExitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CAutoAppList& AutoApps() { return m_autoApps; }
    void AddAutoApp(CAutoApp* app) { m_autoApps.AddAutoApp(app); }
    void RemoveAutoApp(CAutoApp* app) { m_autoApps.RemoveAutoApp(app); }

    // The text of the message shown when the resource bundle is missing.
    static QString MissingBundleText();

private:
    bool LoadResourceBundle();
    static void ReadUserPreferences();
    Start ProcessCommandLine(const QStringList& arguments);
    // Serves automation on the session bus. Without a bus, or with the name owned, a plain start goes on
    // without it (one information line) and a start by the automation switches fails.
    bool StartAutomation(bool automated);

    QString m_moduleFolder;
    QString m_programPath;
    CDiggerEngineOptions m_engineOptions;
    CResourceBundle m_bundle;
    CAutoAppList m_autoApps;
    // One per process: made before the frame, torn down after it.
    std::unique_ptr<CBrowserEngine> m_browserEngine;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAutomationServer> m_automation;
    bool m_bPreferencesRead = false;
    bool m_bRecentFilesRead = false;
};

// The program's main: start-up, the event loop, shut-down; the process's exit code.
int RunVantrel(CVantrelApp& app, const QStringList& arguments);
