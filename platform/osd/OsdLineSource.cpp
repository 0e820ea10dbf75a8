#include "platform/osd/OsdLineSource.h"

#include "platform/system/Gbk.h"

namespace osd {

namespace {

// A UTF-8 file (with its BOM) is read as the GBK text the records are written in.
QByteArray asGbk(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return sys::toGbk(QString::fromUtf8(bytes.mid(3)));
    return bytes;
}

}  // namespace

COsdLineSource::COsdLineSource(QByteArray bytes)
    : m_data(asGbk(bytes))
{
    m_data.replace("\r\n", "\n");
}

bool COsdLineSource::Next(QByteArray& line, int maxBytes)
{
    if (AtEnd())
        return false;
    qsizetype end = m_data.indexOf('\n', m_pos);
    end = end < 0 ? m_data.size() : end + 1;
    if (end - m_pos > maxBytes)
        end = m_pos + maxBytes;
    line = m_data.mid(m_pos, end - m_pos);
    m_pos = end;
    const qsizetype nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    return true;
}

}  // namespace osd
