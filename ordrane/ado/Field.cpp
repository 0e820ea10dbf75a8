/*
 * Turns a stored value into bytes and gives piecewise access to one column of the current row,
 * counting sizes and offsets in those bytes rather than in characters.
 */
#include "ordrane/ado/Field.h"

#include "platform/system/Gbk.h"

namespace ado {

QByteArray bytesOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return sys::toGbk(value.toString());
}

// Rows are told apart by index, and only at a chunk call: leaving a row and coming back between
// two calls goes unnoticed, so reading goes on where it stopped.
void Field::followRow()
{
    const int row = m_recordset->currentRow();
    if (row != m_row) {
        m_row = row;
        m_readOffset = 0;
        m_appending = false;
    }
}

qint64 Field::actualSize() const
{
    return bytesOf(value()).size();
}

QByteArray Field::getChunk(qint64 count)
{
    followRow();
    const QByteArray all = bytesOf(value());
    if (m_readOffset >= all.size() || count <= 0)
        return {};
    const QByteArray chunk = all.mid(m_readOffset, count);
    m_readOffset += chunk.size();
    return chunk;
}

void Field::appendChunk(const QVariant& chunk)
{
    followRow();
    const bool isBinary = type() == adLongVarBinary || type() == adVarBinary;
    // The old value is kept only while appending: on a field holding "AB", the chunks "C" and "D"
    // give "C", then "CD".
    QByteArray bytes = m_appending ? bytesOf(value()) : QByteArray();
    m_appending = true;
    if (!chunk.isValid() || chunk.isNull()) {
        setValue(QVariant());
        return;
    }
    setValue(QVariant());  // the row lets go of the bytes: they grow in place instead of being copied whole
    bytes += chunk.toByteArray();
    setValue(isBinary ? QVariant(bytes) : QVariant(sys::fromGbk(bytes)));
}

}  // namespace ado
