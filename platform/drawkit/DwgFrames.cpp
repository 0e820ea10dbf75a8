#include "platform/drawkit/DwgFrames.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace drawkit::dwg {

QByteArray requestFrame(const QByteArray& dwg)
{
    Q_ASSERT(dwg.size() <= kMaxDrawingBytes);
    QByteArray frame(4, Qt::Uninitialized);
    qToLittleEndian(quint32(dwg.size()), frame.data());
    return frame + dwg;
}

AnswerReader::State AnswerReader::take(const char* data, qsizetype size)
{
    while (size > 0 && m_state == Reading) {
        qsizetype n;
        if (m_headBytes < int(sizeof m_head)) {
            n = std::min<qsizetype>(qsizetype(sizeof m_head) - m_headBytes, size);
            std::memcpy(m_head + m_headBytes, data, size_t(n));
            m_headBytes += int(n);
            if (m_headBytes == int(sizeof m_head))
                headRead();
        } else {
            n = std::min(m_length - m_body.size(), size);
            m_body.append(data, n);
            if (m_body.size() == m_length)
                frameRead();
        }
        data += n;
        size -= n;
    }
    if (size > 0 && m_state != OutOfProtocol)
        breakProtocol(QStringLiteral("bytes after the answer"));
    return m_state;
}

void AnswerReader::headRead()
{
    m_kind = m_head[0];
    m_length = qFromLittleEndian<quint32>(m_head + 1);
    const bool line = m_kind == 'E' || (m_kind == 'W' && !m_warned);
    if (!line && m_kind != 'D')
        return breakProtocol(QStringLiteral("a frame of kind %1 here").arg(int(uchar(m_kind))));
    const qsizetype bound = line ? kMaxLineBytes : kMaxDxfBytes;
    if (m_length > bound)
        return breakProtocol(QStringLiteral("a frame of %1 bytes, over the %2 taken").arg(m_length).arg(bound));
    m_body.clear();
    if (m_length == 0)
        frameRead();
}

void AnswerReader::frameRead()
{
    switch (m_kind) {
    case 'W':
        m_warning = QString::fromUtf8(m_body).trimmed();
        m_warned = true;
        m_headBytes = 0;
        break;
    case 'E':
        m_reason = QString::fromUtf8(m_body).trimmed();
        m_state = Failed;
        break;
    default:
        m_state = Converted;
    }
}

void AnswerReader::breakProtocol(const QString& what)
{
    m_state = OutOfProtocol;
    m_reason = what;
    m_body.clear();
}

}  // namespace drawkit::dwg
