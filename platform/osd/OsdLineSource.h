#pragma once
// Lines of an OSD file as the Windows reader saw them: the file in text mode (CR LF read as LF) taken in
// pieces of at most max bytes ending at a line end, each piece a C string (cut at a NUL byte).
#include <QByteArray>

namespace osd {

class COsdLineSource {
public:
    explicit COsdLineSource(QByteArray bytes);

    // The next piece of at most maxBytes bytes, its line end included; false at the end of the file.
    bool Next(QByteArray& line, int maxBytes);
    bool AtEnd() const { return m_pos >= m_data.size(); }
    qsizetype Size() const { return m_data.size(); }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

}  // namespace osd
