// The catalogue of the ZIP archive inside the program's own file, read with
// the records of zip_records.h.
#pragma once

#include <cstdint>

#include "archive/zip_records.h"
#include "platform/types.h"

// Number of central headers found, 0 when no archive was found or its
// directory is damaged.
extern int32_t entryCount;
// Sum of the entries' uncompressed sizes, wrapping at 2^32; read as signed.
extern int32_t totalBytes;
// Absolute file offset of the first central header, 0 without entries.
extern uint32_t centralDirOffset;

// Finds the end record by searching back from the end of archiveFile and
// walks the central directory: as far as the record's size of it reaches
// when that size is believable, else over the record's count of headers. A
// directory that is damaged (a header cut short or without its signature,
// or two entries whose data overlap or run into the directory) leaves the
// catalogue empty. Expects entryCount and totalBytes at 0.
void ScanCatalogue();
