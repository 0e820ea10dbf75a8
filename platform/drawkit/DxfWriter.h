#pragma once
// Writing a Database as an ASCII DXF file (AC1015 structure, labelled with the version asked for) with
// correct owner handles, through dxflib's group-code writer.
#include "platform/drawkit/Database.h"

#include <QByteArray>

namespace drawkit::dxf {

// Versions that can be written: 23 (AC1015), 24 and 25 (AC1018), 27 (AC1021), 29 (AC1024), 31 (AC1027).
bool canWrite(int version);
// Throws Error(InvalidInput) for a version that cannot be written.
QByteArray write(const Database& db, int version);
// Replaces the file only once the new content is complete. Throws Error(FileWriteError) when it cannot.
void writeFile(const Database& db, const QString& path, int version);

}  // namespace drawkit::dxf
