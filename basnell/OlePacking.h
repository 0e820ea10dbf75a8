#pragma once
// Embedded objects (OLE compound files) of process documents, stored as a text block appended to the
// document:
//   BEGIN:OLE CR LF
//   ZipVersion:<z>;ReadVersion:<r> CR LF
//   OleLength:<n> CR LF            (raw form only)
//   payload
//   END:OLE CR LF
// Forms (z, r): (0, 2) the object's bytes as they stand; (0, 1) hex lines of 16 bytes, the last one padded with
// zero bytes; (1, 3) the family's Base64 text (see COvCode, which pads with zero bytes); (any, 0) hex lines,
// also as 16 comma-separated hex numbers. Blocks of other z are LZH-compressed by an outside codec that is not
// available here: reading one fails with -2, as does any other read version. This library writes uncompressed
// blocks only.
//
// An object read out of a document goes to the temporary folder (COvFile::GetTempPathA) as
// "<document file name>.ser", created new and readable by its owner only; when that name is taken the file
// gets a unique name "<document file name>.XXXXXX.ser". The caller deletes it when done.
//
// Paths are UTF-8. Packing a block of one document from two threads at once is the caller's to avoid
// (COleIO serialises its saves).
#include "basnell/BasnellExport.h"

#include <QString>

extern "C" {

// Raw form. 1 done (the object file is deleted); 0 when the document (which must exist) or the object file
// cannot be opened or the block cannot be written: the document is then left as it was and the object kept.
BASNELL_EXPORT int ZipSaveOleFile(const char* documentPath, const char* objectFilePath);
// Hex form (0, 1); results as ZipSaveOleFile.
BASNELL_EXPORT int ZipSaveOleFile_LowerthanSP23(const char* documentPath, const char* objectFilePath);
// Base64 form (1, 3); results as ZipSaveOleFile.
BASNELL_EXPORT int ZipSaveOleFile_Base64(const char* documentPath, const char* objectFilePath);

// Reads the first block at or after the byte offset (a negative offset searches nothing); the search ends at
// a line "ENDOFTEXT" (any case). Results: 2 the object file was written (*objectFilePath names it); 1 no
// block, but "<document>.ser" lies beside a document outside the temporary folder (*objectFilePath names
// it); 0 neither; -1 no object file could be created; -2 the block cannot be decoded (compressed, truncated).
// *objectFilePath is empty after 0, -1 and -2.
BASNELL_EXPORT int GenerateOleFile(const char* documentPath, QString* objectFilePath, int offset);

// Decodes the Base64 block in blockText (NUL-terminated, written to in place): the text between the first
// "ZipVersion:1;ReadVersion:3" and the "END:OLE" after it. Into *objectFilePath, or, when that is empty, into
// a new file "OVC.XXXXXX.ovg.ser" of the temporary folder, named there. 2 written; -2 failed.
BASNELL_EXPORT int GenerateOleFile_Base64(char* blockText, QString* objectFilePath);

}
