#pragma once
// One column of a record set's current row, with ADO's chunked access to long fields: successive
// GetChunk calls continue where the previous one ended; the first AppendChunk replaces the value and later
// ones append to it (a null chunk empties it).
#include "ordrane/ado/Recordset.h"

#include <QByteArray>
#include <memory>

namespace ado {

class Field {
public:
    Field(RecordsetPtr recordset, int column) : m_recordset(std::move(recordset)), m_column(column) {}

    const Column& column() const { return m_recordset->column(m_column); }
    int type() const { return column().type; }
    int attributes() const { return column().attributes(); }
    QVariant value() const { return m_recordset->value(m_column); }
    void setValue(const QVariant& value) { m_recordset->setValue(m_column, value); }
    // Size in bytes of the current value (text as GBK); throws DbError without a current row.
    qint64 actualSize() const;
    // Up to count bytes from where the last chunk ended; a null QByteArray when nothing is left.
    QByteArray getChunk(qint64 count);
    // A null chunk (QVariant()) empties the field; bytes (QByteArray) are appended.
    void appendChunk(const QVariant& chunk);

private:
    void followRow();

    RecordsetPtr m_recordset;
    int m_column;
    int m_row = -1;  // the row the chunk positions belong to
    qint64 m_readOffset = 0;
    bool m_appending = false;
};

using FieldPtr = std::shared_ptr<Field>;

// The bytes of a stored value: binary as it is, text as GBK (what the system's ANSI peers store).
QByteArray bytesOf(const QVariant& value);

}  // namespace ado
