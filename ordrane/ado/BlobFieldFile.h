#pragma once
// A file-shaped byte stream over one long field of a record set's current row. Only reading and writing
// chunks are supported; the file operations that make no sense for a field throw NotSupported.
#include "ordrane/OrdraneExport.h"
#include "ordrane/ado/Field.h"

#include <stdexcept>

class ORDRANE_EXPORT CBlobFieldFile {
public:
    // The framework's "not supported" exception.
    class NotSupported : public std::logic_error {
    public:
        NotSupported() : std::logic_error("CBlobFieldFile: operation not supported") {}
    };

    explicit CBlobFieldFile(ado::FieldPtr field);
    virtual ~CBlobFieldFile();

    // Copies up to count bytes (never more than the field holds) and answers how many were copied.
    virtual unsigned Read(void* buffer, unsigned count);
    // Appends count bytes as one chunk; database errors reach the caller as ado::DbError.
    virtual void Write(const void* buffer, unsigned count);
    virtual void Close();                                    // releases the field; writes nothing
    virtual qint64 Seek(qint64 offset, unsigned from);       // ignored: 0
    virtual void Flush() {}
    virtual bool Open(const char* name, unsigned flags);     // NotSupported
    virtual CBlobFieldFile* Duplicate() const;               // NotSupported
    virtual qint64 GetPosition() const;                      // NotSupported
    virtual void SetLength(qint64 length);                   // NotSupported
    virtual qint64 GetLength() const;                        // NotSupported
    virtual void LockRange(qint64 position, qint64 count);   // NotSupported
    virtual void UnlockRange(qint64 position, qint64 count); // NotSupported
    virtual void Abort();                                    // NotSupported

private:
    ado::FieldPtr m_field;
};
