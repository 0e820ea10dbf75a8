#pragma once
// The frames spoken with the resident DWG converter (platform/dwg/dwg2dxf.mjs --serve). Every frame is a kind
// byte, the request's id and a length (both 32 bits, little-endian) and that many bytes. Requests: 'C' (the
// DWG to convert) and 'X' (no bytes: the caller has given the request up). Several requests are converted
// side by side; the answer to each is at most one 'W' (the warning line), then 'D' (the DXF) or 'E' (the
// one-line reason the drawing failed), all under its id. Every length is checked against its kind's bound
// before a byte of the frame is kept.
#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace drawkit::dwg {

// The largest DWG sent (the converter takes no larger request).
constexpr qsizetype kMaxDrawingBytes = qsizetype(512) << 20;
// The largest DXF taken (node's strings end below it) and the longest warning or reason.
constexpr qsizetype kMaxDxfBytes = qsizetype(1) << 30;
constexpr qsizetype kMaxLineBytes = 64 << 10;

// The head of the request to convert a drawing of `size` bytes (at most kMaxDrawingBytes), which its bytes
// follow; the request that gives one up.
QByteArray requestHead(quint32 id, qsizetype size);
QByteArray cancelFrame(quint32 id);

// One drawing's whole answer.
struct Answer {
    quint32 id = 0;
    bool converted = false;
    QByteArray dxf;    // converted
    QString warning;   // the converter's warning line, or empty
    QString reason;    // not converted: the converter's reason
};

// The converter's answers to the requests it was sent, taken as their bytes come. An answer for no request
// awaited, a second warning, an unknown kind or a length past its bound puts the converter out of protocol.
class AnswerReader {
public:
    // A request sent: its answer is awaited.
    void expect(quint32 id);
    // A request given up: its answer is still read, and dropped.
    void forget(quint32 id);
    bool awaits(quint32 id) const { return m_awaited.count(id) != 0; }
    // How many answers were read whole, dropped ones included.
    quint64 answered() const { return m_answered; }

    // Takes the next bytes; the answers they complete (of requests not given up) are added to `done`. False
    // once out of protocol (`fault()` says why); nothing more is taken then.
    bool take(const char* data, qsizetype size, std::vector<Answer>& done);
    const QString& fault() const { return m_fault; }

private:
    struct Awaited {
        QString warning;
        bool warned = false, forgotten = false;
    };
    void headRead();
    void frameRead(std::vector<Answer>& done);
    void breakProtocol(const QString& what);

    std::map<quint32, Awaited> m_awaited;
    char m_head[9] = {};
    int m_headBytes = 0;
    char m_kind = 0;
    quint32 m_id = 0;
    qsizetype m_length = 0;
    QByteArray m_body;
    QString m_fault;
    quint64 m_answered = 0;
};

}  // namespace drawkit::dwg
