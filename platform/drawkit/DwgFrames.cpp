/*
 * Builds the frames sent to the converter and decodes its answer stream, wherever the chunks
 * happen to be cut. Bytes first fill a nine-byte head, which is checked and sets the body's
 * length; the body then gathers until it has that length, and the whole frame is acted on. The map
 * of awaited requests ties these steps together, so a request must be registered before its
 * answer's bytes are taken. Once a fault is set, no further bytes are read.
 */
#include "platform/drawkit/DwgFrames.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace drawkit::dwg {
namespace {

QByteArray head(char kind, quint32 id, qsizetype size)
{
    QByteArray out(9, Qt::Uninitialized);
    out[0] = kind;
    qToLittleEndian(id, out.data() + 1);
    qToLittleEndian(quint32(size), out.data() + 5);
    return out;
}

// A body is gathered in pieces of at most this much room ahead, so a length the bytes never back costs nothing.
constexpr qsizetype kReserveStep = qsizetype(64) << 20;

}  // namespace

QByteArray requestHead(quint32 id, qsizetype size)
{
    Q_ASSERT(size <= kMaxDrawingBytes);
    return head('C', id, size);
}

QByteArray cancelFrame(quint32 id) { return head('X', id, 0); }

void AnswerReader::expect(quint32 id) { m_awaited[id]; }

void AnswerReader::forget(quint32 id)
{
    // The entry is marked, not erased, because headRead would treat the late answer as a breach of
    // protocol.
    if (const auto found = m_awaited.find(id); found != m_awaited.end())
        found->second.forgotten = true;
}

bool AnswerReader::take(const char* data, qsizetype size, std::vector<Answer>& done)
{
    while (size > 0 && m_fault.isEmpty()) {
        qsizetype n;
        if (m_headBytes < int(sizeof m_head)) {
            n = std::min<qsizetype>(qsizetype(sizeof m_head) - m_headBytes, size);
            std::memcpy(m_head + m_headBytes, data, size_t(n));
            m_headBytes += int(n);
            if (m_headBytes == int(sizeof m_head))
                headRead();
        } else {
            // For a 100 MiB body, a first piece of 64 KiB reserves 64 MiB; once that is full, the
            // next reservation is capped at 100 MiB.
            n = std::min(m_length - m_body.size(), size);
            if (m_body.capacity() < m_body.size() + n)
                m_body.reserve(std::min(m_length, m_body.size() + std::max(n, kReserveStep)));
            m_body.append(data, n);
        }
        // This also runs straight after a head, since a frame of length 0 is complete without any
        // body bytes.
        if (m_headBytes == int(sizeof m_head) && m_fault.isEmpty() && m_body.size() == m_length)
            frameRead(done);
        data += n;
        size -= n;
    }
    return m_fault.isEmpty();
}

void AnswerReader::headRead()
{
    m_kind = m_head[0];
    m_id = qFromLittleEndian<quint32>(m_head + 1);
    m_length = qFromLittleEndian<quint32>(m_head + 5);
    const auto awaited = m_awaited.find(m_id);
    if (awaited == m_awaited.end())
        return breakProtocol(QStringLiteral("an answer to request %1, which awaits none").arg(m_id));
    const bool line = m_kind == 'E' || (m_kind == 'W' && !awaited->second.warned);
    if (!line && m_kind != 'D')
        return breakProtocol(QStringLiteral("a frame of kind %1 here").arg(int(uchar(m_kind))));
    const qsizetype bound = line ? kMaxLineBytes : kMaxDxfBytes;
    if (m_length > bound)
        return breakProtocol(QStringLiteral("a frame of %1 bytes, over the %2 taken").arg(m_length).arg(bound));
    m_body.clear();
}

void AnswerReader::frameRead(std::vector<Answer>& done)
{
    m_headBytes = 0;
    // The lookup needs no check: headRead found this id, and entries are erased only below, when
    // an answer ends.
    const auto awaited = m_awaited.find(m_id);
    // A warning leaves the entry in place, as the 'D' or 'E' still to come needs it.
    if (m_kind == 'W') {
        awaited->second.warning = QString::fromUtf8(m_body).trimmed();
        awaited->second.warned = true;
        m_body.clear();
        return;
    }
    if (!awaited->second.forgotten) {
        Answer answer{m_id, m_kind == 'D', {}, awaited->second.warning, {}};
        if (answer.converted)
            answer.dxf = std::move(m_body);
        else
            answer.reason = QString::fromUtf8(m_body).trimmed();
        done.push_back(std::move(answer));
    }
    m_awaited.erase(awaited);
    m_body = QByteArray();
    ++m_answered;
}

void AnswerReader::breakProtocol(const QString& what)
{
    m_fault = what;
    m_body = QByteArray();
}

}  // namespace drawkit::dwg
