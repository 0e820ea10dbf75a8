#pragma once
// Packs a folder tree into a zip archive and unpacks one (project packages, configuration files).
// One object per operation.
#include <QString>

class CFolderZipper {
public:
    CFolderZipper() = default;
    ~CFolderZipper();
    CFolderZipper(const CFolderZipper&) = delete;
    CFolderZipper& operator=(const CFolderZipper&) = delete;

    // Writes the archive anew: one entry per sub-folder ("Job/Drawing/") and file ("Job/Drawing/a.dwg"),
    // named by the folder's last component and the path inside it (no folder name when the folder path
    // ends with a separator), UTF-8 names, Unix modes. Symbolic links are not followed. The archive is
    // replaced only when complete: 1 when it was written, else 0 and the old archive stays.
    int ZipFolder(const QString& folder, const QString& archive);
    // Extracts every entry below the folder (created with its parents when missing), in archive order.
    // Names may use '\' and start with one separator; names without the UTF-8 flag are GBK. An archive
    // holding a name with "..", a drive or an absolute path, or a link, is refused before anything is
    // written. 1 when every entry was extracted (also for an empty archive), 0 at the first failure.
    int UnzipToFolder(const QString& folder, const QString& archive);

private:
    bool AddFolderEntries(const QString& folder);
    bool addEntry(const QString& path, bool isFolder);

    void* m_zip = nullptr;  // the archive being written
    QString m_baseFolder;   // absolute, without a trailing '/'
    QString m_rootName;     // "Job/" or empty
    QString m_skipPrefix;   // the archive's path: it and its temporary file are never packed
};
