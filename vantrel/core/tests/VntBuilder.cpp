/*
 * Assembles the bytes of a task file in memory, where each call appends to one buffer and returns
 * the builder for chaining. Records go through rawRecord(), which notes where each one starts;
 * xref() then writes those notes as a table and remembers its own offset for trailer(). The usual
 * order is therefore header, records, xref, trailer. Nothing is validated, so a caller can pass
 * damaged lines or bytes at any step.
 */
#include "VntBuilder.h"

#include <QtEndian>

#include <zlib.h>

VntBuilder& VntBuilder::header(const QByteArray& line) { return raw(line); }

VntBuilder& VntBuilder::record(quint64 handle, const QByteArray& xml, const QByteArray& lineClass,
                               std::optional<qint64> bound)
{
    const QByteArray compressed = zlibBytes(xml);
    // The default bound grows with the uncompressed size: 1600 bytes of XML give 1600 + 100 + 512
    // = 2212.
    const qint64 b = bound.value_or(xml.size() + xml.size() / 16 + 512);
    const QByteArray line = "IObj " + QByteArray::number(handle, 16).toUpper() + ' ' + lineClass + ' ' +
                            QByteArray::number(compressed.size()) + ' ' + QByteArray::number(b) + '\n';
    return rawRecord(handle, line, compressed);
}

VntBuilder& VntBuilder::rawRecord(quint64 handle, const QByteArray& line, const QByteArray& compressed)
{
    // The offset is taken before appending, so it points at the record line itself.
    m_entries.append({qint32(m_bytes.size()), handle});
    return raw(line + compressed + "\r\n");
}

VntBuilder& VntBuilder::raw(const QByteArray& bytes)
{
    m_bytes += bytes;
    return *this;
}

VntBuilder& VntBuilder::xref(const QByteArray& line)
{
    m_xref = m_bytes.size();
    m_bytes += line.isEmpty() ? "xref " + QByteArray::number(m_entries.size()) + " 4 2 1 8\n" : line;
    for (const Entry& e : m_entries) {
        // Each entry has 15 bytes: the offset in bytes 0 to 3, zeros in 4 to 6 and the handle in 7
        // to 14, both little-endian.
        char entry[15] = {};
        qToLittleEndian<qint32>(e.offset, entry);
        qToLittleEndian<quint64>(e.handle, entry + 7);
        m_bytes += QByteArray(entry, 15);
    }
    return *this;
}

VntBuilder& VntBuilder::trailer(const QByteArray& text)
{
    return raw(text.isEmpty() ? "startxref " + QByteArray::number(m_xref) : text);
}

VntBuilder& VntBuilder::startxrefAhead()
{
    qint64 target = m_bytes.size();
    QByteArray text;
    // With 95 bytes so far, the passes write 95, 108 and 109; the last is right, as 95 plus the 14
    // bytes of this line is 109.
    for (int pass = 0; pass < 3; ++pass) {  // the number's own digits move the target
        text = "startxref " + QByteArray::number(target) + '\n';
        target = m_bytes.size() + text.size();
    }
    return raw(text);
}

QByteArray itemXml(const QByteArray& className, const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Item>\n\t<ClassName>" + className +
           "</ClassName>\n\t<Object>" + inner + "</Object>\n</Item>\n";
}

QByteArray zlibBytes(const QByteArray& raw)
{
    // compress2 takes the buffer's capacity in size and replaces it with the length used, which
    // truncate() then needs.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(size));
    return out;
}
