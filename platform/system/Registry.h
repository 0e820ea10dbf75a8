#pragma once
// A file-backed stand-in for the Windows registry: three roots, keys with string and DWORD values, sub-keys
// listed in creation order, names compared without regard to case, "" as the key's default value.
// The store is one JSON file under $XDG_CONFIG_HOME; every change replaces it atomically.
#include <QString>
#include <QStringList>
#include <optional>

namespace sys {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

class Registry {
public:
    // The store's file (created on first write).
    static QString storePath();

    static bool keyExists(RegRoot root, const QString& key);
    static bool createKey(RegRoot root, const QString& key);  // with every missing key above it
    static bool deleteKey(RegRoot root, const QString& key);  // with its sub-keys; false when missing

    static std::optional<QString> readString(RegRoot root, const QString& key, const QString& name);
    static std::optional<quint32> readDword(RegRoot root, const QString& key, const QString& name);
    static bool writeString(RegRoot root, const QString& key, const QString& name, const QString& value);
    static bool writeDword(RegRoot root, const QString& key, const QString& name, quint32 value);
    static bool deleteValue(RegRoot root, const QString& key, const QString& name);

    static QStringList subKeys(RegRoot root, const QString& key);
    static QStringList valueNames(RegRoot root, const QString& key);
};

}  // namespace sys
