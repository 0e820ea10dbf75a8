#pragma once
// The task file ("vnt"): a text header "%VNT- <version>", one record per stored object ("IObj <handle>
// <class> <compressed length> <inflate bound>", a zlib stream of the object's UTF-8 XML, CR LF), the
// cross-reference line "xref <count> 4 2 1 8", 15-byte little-endian entries (offset, two small values,
// handle) and "startxref <offset of the xref line>" as the last bytes.
// CVantrelProject::Save/Load/Write/Read drive these steps; the store's SaveObjects, SaveXrefSection and
// LoadObjects call the project's slots 4 to 6 in between.
#include "platform/xml/FlatTree.h"
#include "vantrel/core/ZlibChunks.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CDiggerContex;
class CInforProject;
class QIODevice;

// The state of one open task file, reachable from the context of every step while Save or Load runs.
struct TaskFileStream {
    QIODevice* file = nullptr;
    qint32 xrefOffset = -1;  // found by FindStartXref
    vnt::Deflater deflater;  // the records' zlib state, made once per file
    vnt::Inflater inflater;
    // The object record being read or written; their storage serves every record.
    QByteArray compressed, raw;
    qint64 inflated = 0;  // the XML of the records written or read so far
    qsizetype replaced = 0;  // characters XML cannot carry, written as U+FFFD
    xml::FlatTree record;
};

// The stream of the running Save or Load; null outside them.
TaskFileStream* TaskStreamOf(const CDiggerContex* context);

// Writes the "xref" line and lets the store write the entries; the line's offset, or -1.
qint64 WriteTaskXref(CInforProject& store, CDiggerContex* context);

// One text line: ends at LF, CR or CR LF (not stored), at the end of the file or after `limit` bytes.
QByteArray ReadTaskLine(QIODevice& file, int limit);

// The reading steps; each throws HlError with the file format's code.
void ReadTaskHeader(CInforProject& store, CDiggerContex* context);
void FindStartXref(CDiggerContex* context);
void ReadTaskXref(CInforProject& store, CDiggerContex* context);

// Error codes of the task file (texts through the code table, these as defaults).
namespace TaskFileError {
constexpr int kOpen = 2, kSave = 3, kObjectNotOpened = 7, kMarker = 8, kTailUnreadable = 9, kNoStartXref = 10,
              kNoXref = 11, kXrefIncomplete = 12, kEntryRefused = 13, kObjectUnreadable = 14,
              kBadXml = 16;
QString DefaultText(int code);
}  // namespace TaskFileError
