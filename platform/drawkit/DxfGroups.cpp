#include "platform/drawkit/DxfGroups.h"

#include "platform/drawkit/Errors.h"

#include <QIODevice>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace drawkit::dxf {
namespace {

constexpr qsizetype kLongestLine = 1023;  // a longer line is cut after this many bytes
constexpr qsizetype kDevicePiece = 1 << 16;     // what a device is read by

// Cuts the input into lines, each with its line feed when it has one.
class LineCutter {
public:
    explicit LineCutter(QByteArrayView bytes) : m_held(bytes) {}
    explicit LineCutter(QIODevice& device) : m_device(&device), m_buffer(std::make_unique_for_overwrite<char[]>(size_t(kDevicePiece))) {}

    // The next line; empty when the input has ended.
    std::string_view next()
    {
        for (;;) {
            const qsizetype reach = std::min(m_held.size(), kLongestLine);
            const qsizetype feed = m_held.first(reach).indexOf('\n');
            if (feed >= 0)
                return take(feed + 1);
            if (reach == kLongestLine)
                return take(reach);
            if (!readMore()) {
                m_ended = true;
                return take(m_held.size());
            }
        }
    }

    // Whether the input ended within the last line given (it had no line feed) or before it.
    bool ended() const { return m_ended; }

private:
    std::string_view take(qsizetype count)
    {
        const std::string_view line(m_held.data(), size_t(count));
        m_held = m_held.sliced(count);
        return line;
    }

    // Moves the line begun to the buffer's start and reads the device on after it; false at its end.
    bool readMore()
    {
        if (!m_device)
            return false;
        char* start = m_buffer.get();
        if (!m_held.empty())
            std::memmove(start, m_held.data(), size_t(m_held.size()));
        const qint64 read = m_device->read(start + m_held.size(), kDevicePiece - m_held.size());
        if (read < 0)
            throw Error(ErrorCode::CantOpenFile);
        m_held = QByteArrayView(start, m_held.size() + read);
        return read > 0;
    }

    QIODevice* m_device = nullptr;
    std::unique_ptr<char[]> m_buffer;
    QByteArrayView m_held;  // read and not yet given
    bool m_ended = false;
};

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view codeText(std::string_view line)
{
    while (!line.empty() && (isLineEnd(line.back()) || isBlank(line.back())))
        line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

std::string_view valueText(std::string_view line)
{
    while (!line.empty() && isLineEnd(line.back()))
        line.remove_suffix(1);
    return line;
}

// The code as a C library number read gives it: the decimal digits (with a sign) at the text's start.
unsigned codeOf(const std::string& text) { return unsigned(int(std::strtol(text.c_str(), nullptr, 10))); }

void readLines(LineCutter& lines, const GroupSink& sink)
{
    std::string code, value;
    while (!lines.ended()) {
        code.assign(codeText(lines.next()));  // copied before the next line may move the buffer
        if (lines.ended())
            return;
        const std::string_view valueLine = lines.next();
        if (valueLine.empty())
            return;
        value.assign(valueText(valueLine));
        sink(codeOf(code), value);
    }
}

}  // namespace

void readGroups(QIODevice& device, const GroupSink& sink)
{
    LineCutter lines(device);
    readLines(lines, sink);
}

void readGroups(QByteArrayView bytes, const GroupSink& sink)
{
    LineCutter lines(bytes);
    readLines(lines, sink);
}

}  // namespace drawkit::dxf
