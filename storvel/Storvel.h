#pragma once
// Storvel: a source file, an optional companion ("known") file and 4 description bytes kept together in one
// OLE2 compound file. Paths are UTF-8. Every export returns 1 (GetCompoundFileDesc: the bytes read) on
// success and 0 on failure; none keeps state between calls or shows anything.
#include "storvel/StorvelExport.h"

extern "C" {

// Builds the container: stream "description" (the 4 bytes at `description`), storage "origin" with the
// source file, and storage "known" with the known file when `knownPath` is not NULL. Returns 0 when a file
// cannot be read or the container cannot be written; an existing container at that path is then untouched.
STORVEL_EXPORT int CreateCompoundFile(const char* containerPath, const void* description, const char* sourcePath,
                                      const char* knownPath);

// Copies the first stream of "description" (at most 4 bytes) to `description` when it is not NULL and
// returns the number of bytes read (4 for every container this library writes), or 0.
STORVEL_EXPORT int GetCompoundFileDesc(const char* containerPath, void* description);

// Writes the first stream of storage "origin" ("known") to outputPath. Returns 0, leaving outputPath as it
// was, when the container, the storage or its stream is missing or the output cannot be written.
STORVEL_EXPORT int GetOriginFile(const char* containerPath, const char* outputPath);
STORVEL_EXPORT int GetKnownFile(const char* containerPath, const char* outputPath);

}
