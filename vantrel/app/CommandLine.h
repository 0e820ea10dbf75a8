#pragma once
// The program's command line: a task file to open, and the switches "Register"/"Regserver",
// "Unregister"/"Unregserver", "Embedding" and "Automation", each after "-", "--" or "/" in any case.
#include <QString>
#include <QStringList>

struct CCommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, AppRegister, AppUnregister };

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
};

// The arguments after the program's name. The first argument that is no switch is the task file;
// unknown switches are ignored.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);
