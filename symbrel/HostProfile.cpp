/*
 * Supplies the profile the dialogs read and write: the one a host installed, otherwise a shared
 * INI file.
 */
#include "symbrel/HostProfile.h"

#include "platform/system/Folders.h"
#include "platform/system/IniFile.h"

#include <QCoreApplication>

namespace symbrel {

IniHostProfile::IniHostProfile()
{
    const QString name = QCoreApplication::applicationName();
    m_file = sys::folders::config() + u'/' + (name.isEmpty() ? QStringLiteral("symbrel") : name) + QStringLiteral(".ini");
}

QString IniHostProfile::getString(const QString& section, const QString& key, const QString& def)
{
    return sys::ini::getString(m_file, section, key, def);
}

bool IniHostProfile::writeString(const QString& section, const QString& key, const QString& value)
{
    return sys::ini::writeString(m_file, section, key, value);
}

namespace {

HostProfile* g_profile = nullptr;

}  // namespace

HostProfile& hostProfile()
{
    if (g_profile)
        return *g_profile;
    // Built at the first call without an installed profile, so the application name must be set by
    // then; its path stays fixed afterwards.
    static IniHostProfile ini;
    return ini;
}

void setHostProfile(HostProfile* profile)
{
    // The pointer is only stored, so the profile must stay alive while installed.
    g_profile = profile;
}

}  // namespace symbrel
