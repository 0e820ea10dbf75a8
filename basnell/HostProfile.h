#pragma once
// The host application's own profile (what the host program keeps under its own name), which a few
// settings are read from. The host implements it over whatever store it uses.
#include "basnell/BasnellExport.h"

#include <QString>

class BASNELL_EXPORT CHostProfile {
public:
    virtual ~CHostProfile();
    // The value of key in section, or def when there is none.
    virtual int GetProfileInt(const QString& section, const QString& key, int def) = 0;
};
