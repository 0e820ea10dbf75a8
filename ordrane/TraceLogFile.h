#pragma once
// The run log's file: opened for appending under an exclusive advisory lock (other writers of the same log
// are kept out, as the Windows share-deny-write opening did), rotated when it has grown too large.
#include <QByteArray>
#include <QString>

namespace ordrane {

// A log longer than this many bytes is copied to its backup and started afresh, when it is opened and before
// an entry is written.
inline constexpr qint64 kLogRotateAbove = 262144;

// The log path cut before its last "." followed by "_Bak.txt".
QString logBackupPath(const QString& logPath);

class TraceLogFile {
public:
    TraceLogFile() = default;
    ~TraceLogFile();
    TraceLogFile(const TraceLogFile&) = delete;
    TraceLogFile& operator=(const TraceLogFile&) = delete;

    // Opens (creating when missing) and locks the log; false when it cannot be opened or another process
    // holds it. A log above kLogRotateAbove is emptied only once its backup copy is complete.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Appends the bytes at once (no buffering, so a crash of the host loses no entry). Not thread-safe: the
    // run log serialises its writers.
    bool append(const QByteArray& bytes);

private:
    void rotateIfTooLong();

    int m_fd = -1;
    QString m_path;
};

}  // namespace ordrane
