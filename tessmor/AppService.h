#pragma once
// The host services Tessmor gives the drawing kit: the kit's own file search, then the folders of an
// installed AutoCAD (its current profile in the registry), the shared font folder of the maker's
// installation and the AutoCAD folder; and the font mapping file of the current profile. Every lookup reads
// the registry and the INI file afresh and degrades to an empty answer.
#include "platform/drawkit/HostServices.h"
#include "platform/system/Registry.h"

#include <optional>

namespace tessmor {

// A registry string cut to n-1 characters; a missing value gives the name of the key's first sub-key.
// nullopt when the key is missing or neither can be read.
std::optional<QString> readRegistryString(sys::RegRoot root, const QString& key, const QString& value, int n);

class AppService : public drawkit::HostServices {
public:
    QString findFile(const QString& name, const drawkit::Database* db, drawkit::FindHint hint) override;
    QString fontMapFileName() override;

    QString profileKey() const;
    QString profileGeneralValue(const QString& name) const;
    QString supportPath() const;
    QString acadInstallFolder() const;
    QString sharedFolder() const;

private:
    QString productKey() const;
    QString fileInProfileFolder(const QString& folderValue, const QString& name) const;
    QString firstAccessible(const QStringList& folders, const QString& name) const;
};

// The single instance, built on first use (the library's load) and handed to the kit.
AppService& appService();

}  // namespace tessmor
