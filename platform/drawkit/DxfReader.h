#pragma once
// Reading DXF drawings (ASCII, R12 to AC1027) into a Database. The file is split into group codes
// (DxfGroups.h); the reader builds tables, blocks and entities from them, keeping the file's handles.
#include "platform/drawkit/Database.h"

#include <QByteArray>
#include <memory>

namespace drawkit::dxf {

// Throws Error(NotADrawing) when the bytes hold no DXF drawing (a DWG file among them).
std::unique_ptr<Database> read(const QByteArray& data);
// Throws Error(CantOpenFile) when the file cannot be read, else as read(). Records the file name.
std::unique_ptr<Database> readFile(const QString& path);

}  // namespace drawkit::dxf
