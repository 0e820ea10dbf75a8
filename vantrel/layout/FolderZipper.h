#pragma once
// Packs a folder tree into a zip archive and unpacks one (project packages, configuration files).
// One object per operation.
#include "platform/system/InputFile.h"

#include <QString>

// What an archive may unpack to; an archive past any bound is refused before anything is written.
struct UnzipLimits {
    qint64 maxEntries = 100000;
    qint64 maxEntryBytes = qint64(1) << 32;    // inflated size of one entry
    qint64 maxTotalBytes = qint64(1) << 34;    // inflated size of all entries
    qint64 maxArchiveBytes = qint64(1) << 34;  // the archive file itself
};

// Why the last unpacking failed.
enum class UnzipProblem {
    kNone,
    kUnopened,       // no archive, or one that is no regular file or past maxArchiveBytes (see Refusal())
    kUnreadable,     // a damaged archive (truncated, bad data, a directory its end record does not describe)
    kUnsafeEntry,    // a name with "..", a drive or an absolute path, or a link
    kTooLarge,       // past the limits
    kWriteFailed,    // the folder or a file could not be written
};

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
    // Names may use '\'; names without the UTF-8 flag are GBK. One leading separator is taken as the
    // earlier program wrote it, on entries made by an MS-DOS host only. An archive holding a name with
    // "..", a drive or an absolute path, or a link, or more entries or inflated bytes than the limits allow,
    // or a central directory that is not the one its end record describes (entries, size), is refused
    // before anything is written. The archive is opened through the checked road (a regular file within
    // maxArchiveBytes). 1 when every entry was extracted (also for an empty archive),
    // 0 at the first failure, with Problem() telling why.
    int UnzipToFolder(const QString& folder, const QString& archive, const UnzipLimits& limits = {});
    UnzipProblem Problem() const { return m_problem; }
    // Why the archive was not opened (kUnopened): its path and the reason.
    const sys::InputFileError& Refusal() const { return m_refusal; }

private:
    bool AddFolderEntries(const QString& folder);
    bool addEntry(const QString& path, bool isFolder);

    int Fail(UnzipProblem problem);  // 0, the problem kept

    UnzipProblem m_problem = UnzipProblem::kNone;
    sys::InputFileError m_refusal;
    void* m_zip = nullptr;  // the archive being written
    QString m_baseFolder;   // absolute, without a trailing '/'
    QString m_rootName;     // "Job/" or empty
    QString m_skipPrefix;   // the archive's path: it and its temporary file are never packed
};
