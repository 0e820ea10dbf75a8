/*
 * Forwards reads and writes to a database field as chunks. Closing drops the field, after which
 * Read answers 0 and Write throws; seeking has no effect.
 */
#include "ordrane/ado/BlobFieldFile.h"

#include <cstring>

CBlobFieldFile::CBlobFieldFile(ado::FieldPtr field) : m_field(std::move(field)) {}

CBlobFieldFile::~CBlobFieldFile() = default;

unsigned CBlobFieldFile::Read(void* buffer, unsigned count)
{
    if (!m_field || !buffer)
        return 0;
    const qint64 size = m_field->actualSize();
    // The request is capped at the field's size: asking for 4096 bytes of a 1000-byte field
    // requests 1000.
    const qint64 wanted = std::min<qint64>(count, size);
    const QByteArray chunk = m_field->getChunk(wanted);
    if (chunk.isNull())
        return 0;
    // Bounding by both the chunk and the request keeps the copy within the count the caller gave,
    // whatever length came back.
    const qsizetype copied = std::min<qsizetype>(chunk.size(), wanted);
    std::memcpy(buffer, chunk.constData(), size_t(copied));
    return unsigned(copied);
}

void CBlobFieldFile::Write(const void* buffer, unsigned count)
{
    if (!m_field)
        throw ado::DbError(QStringLiteral("大字段已关闭"));
    // QByteArray copies the bytes, so the caller may reuse its buffer once this returns.
    m_field->appendChunk(QByteArray(static_cast<const char*>(buffer), qsizetype(count)));
}

void CBlobFieldFile::Close()
{
    m_field.reset();
}

qint64 CBlobFieldFile::Seek(qint64, unsigned)
{
    return 0;
}

bool CBlobFieldFile::Open(const char*, unsigned) { throw NotSupported(); }
CBlobFieldFile* CBlobFieldFile::Duplicate() const { throw NotSupported(); }
qint64 CBlobFieldFile::GetPosition() const { throw NotSupported(); }
void CBlobFieldFile::SetLength(qint64) { throw NotSupported(); }
qint64 CBlobFieldFile::GetLength() const { throw NotSupported(); }
void CBlobFieldFile::LockRange(qint64, qint64) { throw NotSupported(); }
void CBlobFieldFile::UnlockRange(qint64, qint64) { throw NotSupported(); }
void CBlobFieldFile::Abort() { throw NotSupported(); }
