#pragma once
// The program's resource bundle: a binary Qt resource file in "Language/" beside the program holding every
// user text by string id (strings.json) and the icons. Loading it installs the texts for CResourceString.
#include <QHash>
#include <QString>
#include <memory>

class CResourceBundle {
public:
    static constexpr const char* kFileName = "VantrelRes.rcc";

    CResourceBundle() = default;
    ~CResourceBundle() { Unload(); }
    CResourceBundle(const CResourceBundle&) = delete;
    CResourceBundle& operator=(const CResourceBundle&) = delete;

    // "<module folder>/Language/VantrelRes.rcc".
    static QString PathIn(const QString& moduleFolder);
    // The resource path of an icon of the bundle ("output" -> the bundle's icons/output.svg).
    static QString IconPath(const QString& name);

    // Registers the file and reads its string table; false (nothing installed) when the file is missing,
    // is no resource file or holds no readable string table.
    bool Load(const QString& path);
    bool IsLoaded() const { return !m_path.isEmpty(); }
    // Removes the texts from CResourceString and unregisters the file. Safe when nothing was loaded.
    void Unload();

private:
    QString m_path;
    std::shared_ptr<const QHash<int, QString>> m_strings;
};
