/*
 * Reads and writes per-user settings as registry values, with each section mapped to its own key
 * by KeyOf.
 */
#include "pellion/Profile.h"

#include "platform/system/Registry.h"

namespace pellion {

using sys::RegRoot;
using sys::Registry;

QString CPellionProfile::KeyOf(const QString& section)
{
    return "Software/Harlune/Pellion/" + section;
}

// Integers are stored as unsigned 32-bit values and cast back, so -1 is written as 4294967295 and
// reads as -1 again; the fallback applies when the read yields nothing.
int CPellionProfile::GetInt(const QString& section, const QString& key, int fallback)
{
    const auto v = Registry::readDword(RegRoot::CurrentUser, KeyOf(section), key);
    return v ? int(*v) : fallback;
}

bool CPellionProfile::WriteInt(const QString& section, const QString& key, int value)
{
    return Registry::writeDword(RegRoot::CurrentUser, KeyOf(section), key, quint32(value));
}

QString CPellionProfile::GetString(const QString& section, const QString& key, const QString& fallback)
{
    return Registry::readString(RegRoot::CurrentUser, KeyOf(section), key).value_or(fallback);
}

bool CPellionProfile::WriteString(const QString& section, const QString& key, const QString& value)
{
    return Registry::writeString(RegRoot::CurrentUser, KeyOf(section), key, value);
}

}  // namespace pellion
