#pragma once
// The compound-file operations the container needs, over libgsf's OLE2 reader and writer.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

typedef struct _GsfInfile GsfInfile;
typedef struct _GsfOutfile GsfOutfile;
typedef struct _GsfOutput GsfOutput;

namespace storvel {

// Drops a GObject reference.
struct GObjectUnref {
    void operator()(void* object) const;
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// The element name of a member stream: the path's last component (either separator), cut to the format's
// 31 UTF-16 characters without splitting a surrogate pair. Readers never rely on it.
QString memberName(const QString& path);

// A compound file opened for reading; isOpen() is false when the path names none.
class CompoundFileReader {
public:
    explicit CompoundFileReader(const QString& path);
    bool isOpen() const { return bool(m_root); }

    // Copies the first stream (in the storage's enumeration order) of root storage `storage` to `out`;
    // false when the storage or a stream in it is missing, or a read or write fails.
    bool copyFirstStream(const char* storage, QIODevice& out) const;

    // The first `maxBytes` bytes (fewer when it is shorter) of root stream `name`; nothing when it is missing.
    std::optional<QByteArray> readRootStream(const char* name, qsizetype maxBytes) const;

private:
    GObjectPtr<GsfInfile> m_root;
};

// Builds a compound file into an open file descriptor (not taken over); finish() writes the directory.
class CompoundFileWriter {
public:
    explicit CompoundFileWriter(int fd);
    bool addStream(const char* name, const QByteArray& bytes);
    // Storage `storage` holding one stream named after the file with the file's bytes; false when the file
    // cannot be read completely.
    bool addStorageWithFile(const char* storage, const QString& filePath);
    bool finish();

private:
    GObjectPtr<GsfOutput> m_sink;
    GObjectPtr<GsfOutfile> m_root;
};

}  // namespace storvel
