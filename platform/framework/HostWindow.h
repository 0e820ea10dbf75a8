#pragma once
// What the framework needs of the application's main window: the output pane and the status-bar progress.
// The GUI installs its main frame here; tests install a recorder. Calls may come from any thread, and the
// window does what a sent message did: it has handled the call when the call returns.
#include "platform/framework/Report.h"

#include <QString>

// Numeric ids of the progress messages (WM_USER + 263 to 266), kept for the main frame's handlers.
enum ProgressMeterMessage : int {
    WM_PROGRESS_METER_START = 0x400 + 263,
    WM_PROGRESS_METER_STOP = 0x400 + 264,
    WM_PROGRESS_METER_STEP = 0x400 + 265,
    WM_PROGRESS_METER_LIMIT = 0x400 + 266,
};

class CHostMainWindow {
public:
    virtual ~CHostMainWindow() = default;
    // Writes every record of the report to the output pane, in order (OutputLine.h gives the format).
    virtual void OutPutMsg(const CReport* report) = 0;
    // One progress message: wParam is the step count of WM_PROGRESS_METER_LIMIT, label the text of START.
    virtual void SendMeterMessage(int message, long long wParam, const QString& label) = 0;
    // Takes the window's input away while a print job runs (its progress dialog stays usable) and gives it
    // back. A window that takes no input (a console, a recorder) ignores it.
    virtual void EnableMainWindow(bool /*enable*/) {}
};

// The process's main window, or null before it exists and after it is gone. Not owned.
CHostMainWindow* HostMainWindow();
void SetHostMainWindow(CHostMainWindow* window);
