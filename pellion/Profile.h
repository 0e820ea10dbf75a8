#pragma once
// The control module's application profile: per-user values in sections, kept in the registry store under
// CurrentUser "Software/Harlune/Pellion/<section>".
#include "pellion/PellionExport.h"

#include <QString>

namespace pellion {

class PELLION_EXPORT CPellionProfile {
public:
    static int GetInt(const QString& section, const QString& key, int fallback);
    static bool WriteInt(const QString& section, const QString& key, int value);
    static QString GetString(const QString& section, const QString& key, const QString& fallback);
    static bool WriteString(const QString& section, const QString& key, const QString& value);
    static QString KeyOf(const QString& section);
};

}  // namespace pellion
