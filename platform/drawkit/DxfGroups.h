#pragma once
// The groups of an ASCII DXF file: a line holding a group code, then a line holding its value, and so on.
// Lines are cut as DXF readers have always cut them: after a line feed, or after 1023 bytes when a line is
// longer (the rest is the next line). The code line loses the blanks and tabs around it and is read as a
// decimal number (what precedes the first non-digit; 0 when none); the value line loses only its line end
// (CR and LF), so a text keeps its leading blanks. A code line without a value line after it ends the groups.
#include <QByteArrayView>
#include <functional>
#include <string>

class QIODevice;

namespace drawkit::dxf {

using GroupSink = std::function<void(unsigned code, const std::string& value)>;

// Reads the device from its position to its end, a piece at a time. Throws Error(CantOpenFile) when it
// cannot be read.
void readGroups(QIODevice& device, const GroupSink& sink);
void readGroups(QByteArrayView bytes, const GroupSink& sink);

}  // namespace drawkit::dxf
