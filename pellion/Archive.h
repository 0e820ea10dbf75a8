#pragma once
// The little-endian archive form of serialised objects: numbers, counted strings (8-bit GBK or UTF-16) and
// object class tags (a new class by name, later ones by index, 0 for no object). Reading never runs past
// the end: a short read sets the failed state and gives zeros.
#include "pellion/PellionExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pellion {

class PELLION_EXPORT CArchive {
public:
    // An archive that loads from bytes.
    explicit CArchive(QByteArray bytes);
    // An archive that stores; Data() gives what was stored.
    CArchive() = default;

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }
    // False once a read ran short or met a tag it cannot follow.
    bool Ok() const { return !m_bFailed; }
    bool AtEnd() const { return m_nPos >= m_data.size(); }
    const QByteArray& Data() const { return m_data; }

    float ReadFloat();
    quint16 ReadWord();
    quint32 ReadDword();
    qint32 ReadInt() { return qint32(ReadDword()); }
    QByteArray ReadBytes(qint64 count);
    QString ReadString();
    // The class name of the next object; empty for no object or a tag that names no class read before.
    QString ReadClassTag();

    void WriteFloat(float v);
    void WriteWord(quint16 v);
    void WriteDword(quint32 v);
    void WriteInt(qint32 v) { WriteDword(quint32(v)); }
    void WriteBytes(const QByteArray& bytes) { m_data += bytes; }
    void WriteString(const QString& text);
    void WriteClassTag(const QString& className);

private:
    bool Take(void* out, qint64 count);
    quint32 ReadLength();

    QByteArray m_data;
    qint64 m_nPos = 0;
    bool m_bStoring = true;
    bool m_bFailed = false;
    // Classes and objects in the order they appeared; index 0 stands for no object.
    QStringList m_loaded{QString()};
};

}  // namespace pellion
