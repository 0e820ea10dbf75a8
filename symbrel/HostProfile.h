#pragma once
// The host application's profile, where the dialogs keep their common characters and text histories.
// A host may install its own; the default is a per-user INI file in the configuration folder.
#include "symbrel/SymbrelExport.h"

#include <QString>

namespace symbrel {

class SYMBREL_EXPORT HostProfile {
public:
    virtual ~HostProfile() = default;
    virtual QString getString(const QString& section, const QString& key, const QString& def) = 0;
    virtual bool writeString(const QString& section, const QString& key, const QString& value) = 0;
};

// "<configuration folder>/<application name, else symbrel>.ini" through the platform's INI files.
class SYMBREL_EXPORT IniHostProfile : public HostProfile {
public:
    IniHostProfile();
    explicit IniHostProfile(const QString& file) : m_file(file) {}
    QString getString(const QString& section, const QString& key, const QString& def) override;
    bool writeString(const QString& section, const QString& key, const QString& value) override;
    const QString& file() const { return m_file; }

private:
    QString m_file;
};

// The process-wide profile; setHostProfile(nullptr) restores the INI default. Not owned.
SYMBREL_EXPORT HostProfile& hostProfile();
SYMBREL_EXPORT void setHostProfile(HostProfile* profile);

}  // namespace symbrel
