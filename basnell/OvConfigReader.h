#pragma once
// Reads and writes keys of a named configuration file (INI, GBK) that lies beside the library itself,
// such as the family's "ovcapp.cfg".
#include "basnell/BasnellExport.h"

#include <QString>

class BASNELL_EXPORT COvConfigReader {
public:
    explicit COvConfigReader(const QString& fileName);
    COvConfigReader(const COvConfigReader&) = default;
    COvConfigReader& operator=(const COvConfigReader&) = default;
    ~COvConfigReader() = default;

    // Stores the name and resolves the path again; always 1.
    int set_ConfigFileName(const QString& fileName);
    // The file beside the library. While it is unresolved, each call looks again; a missing file leaves the
    // path empty and tells the user with a message box.
    QString get_ConfigFileFullPath();
    // At most 255 GBK bytes; def when the key is missing; empty (not def) while the path is unresolved.
    QString ReadField(const QString& section, const QString& key, const QString& def);
    // Non-zero when the key was written; 0 without writing while the path is unresolved.
    int WriteField(const QString& section, const QString& key, const QString& value);

private:
    COvConfigReader() = delete;

    QString m_strConfigFileName;
    QString m_strConfigFileFullPath;
};
