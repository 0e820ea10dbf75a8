#pragma once
// Builds task-file bytes piece by piece with zlib and byte arithmetic of its own, so tests can make files
// the writer never would: damaged ones and the oddities older files carry.
#include <QByteArray>
#include <QList>

#include <optional>

class VntBuilder {
public:
    VntBuilder& header(const QByteArray& line = "%VNT- 1\n");
    // One record; its offset and handle become an entry of the next xref(). `bound` and `lineClass` default
    // to what the writer would put in the record line.
    VntBuilder& record(quint64 handle, const QByteArray& itemXml, const QByteArray& lineClass = "CObject",
                       std::optional<qint64> bound = {});
    // A record line and bytes as given.
    VntBuilder& rawRecord(quint64 handle, const QByteArray& line, const QByteArray& compressed);
    VntBuilder& raw(const QByteArray& bytes);
    // The xref line ("xref <records> 4 2 1 8" unless given) and one entry per record.
    VntBuilder& xref(const QByteArray& line = {});
    // "startxref <offset of the xref line>" unless given.
    VntBuilder& trailer(const QByteArray& text = {});
    // "startxref <offset>\n" pointing just past itself, for a table that is to end the file.
    VntBuilder& startxrefAhead();

    const QByteArray& bytes() const { return m_bytes; }
    qint64 xrefOffset() const { return m_xref; }

private:
    struct Entry {
        qint32 offset;
        quint64 handle;
    };
    QByteArray m_bytes;
    QList<Entry> m_entries;
    qint64 m_xref = -1;
};

// <Item><ClassName>cls</ClassName><Object>inner</Object></Item> with a declaration.
QByteArray itemXml(const QByteArray& className, const QByteArray& inner = {});
QByteArray zlibBytes(const QByteArray& raw);
