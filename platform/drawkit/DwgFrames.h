#pragma once
// The frames spoken with the resident DWG converter (platform/dwg/dwg2dxf.mjs --serve). A request is the
// DWG's length (32 bits, little-endian) and its bytes. The answer is frames of a kind byte, a length (32 bits,
// little-endian) and that many bytes: at most one 'W' (the warning line), then 'D' (the DXF) or 'E' (the
// one-line reason the drawing failed). Every length is checked against its kind's bound before a byte of
// the frame is kept.
#include <QByteArray>
#include <QString>

namespace drawkit::dwg {

// The largest DWG sent (the converter takes no larger request).
constexpr qsizetype kMaxDrawingBytes = qsizetype(512) << 20;
// The largest DXF taken (node's strings end below it) and the longest warning or reason.
constexpr qsizetype kMaxDxfBytes = qsizetype(1) << 30;
constexpr qsizetype kMaxLineBytes = 64 << 10;

// The request for one drawing (at most kMaxDrawingBytes).
QByteArray requestFrame(const QByteArray& dwg);

// The converter's answer to one request, taken as its bytes come.
class AnswerReader {
public:
    enum State { Reading, Converted, Failed, OutOfProtocol };

    // Takes the next bytes; bytes after a whole answer put it out of protocol.
    State take(const char* data, qsizetype size);
    State state() const { return m_state; }
    bool complete() const { return m_state != Reading; }

    const QByteArray& dxf() const { return m_body; }  // Converted
    const QString& warning() const { return m_warning; }
    // Failed: the converter's reason; OutOfProtocol: what was wrong.
    const QString& reason() const { return m_reason; }

private:
    void headRead();
    void frameRead();
    void breakProtocol(const QString& what);

    State m_state = Reading;
    char m_head[5] = {};
    int m_headBytes = 0;
    bool m_warned = false;
    char m_kind = 0;
    qsizetype m_length = 0;
    QByteArray m_body;
    QString m_warning, m_reason;
};

}  // namespace drawkit::dwg
