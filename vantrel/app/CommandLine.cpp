#include "vantrel/app/CommandLine.h"

namespace {

// The switch's name without its "-", "--" or "/"; empty for an argument that is no switch.
QString SwitchName(const QString& argument)
{
    if (argument.startsWith(QLatin1String("--")))
        return argument.mid(2).toLower();
    if (argument.size() > 1 && (argument.front() == QLatin1Char('-') || argument.front() == QLatin1Char('/')))
        return argument.mid(1).toLower();
    return {};
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments)
{
    CCommandLineInfo info;
    for (const QString& argument : arguments) {
        const QString name = SwitchName(argument);
        // A path such as "/home/a.vnt" starts like a switch; only the known names count as one.
        if (name == QLatin1String("register") || name == QLatin1String("regserver"))
            info.m_nShellCommand = CCommandLineInfo::AppRegister;
        else if (name == QLatin1String("unregister") || name == QLatin1String("unregserver"))
            info.m_nShellCommand = CCommandLineInfo::AppUnregister;
        else if (name == QLatin1String("embedding"))
            info.m_bRunEmbedded = true;
        else if (name == QLatin1String("automation"))
            info.m_bRunAutomated = true;
        else if (info.m_strFileName.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
            info.m_strFileName = argument;
            if (info.m_nShellCommand == CCommandLineInfo::FileNew)
                info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
    return info;
}
