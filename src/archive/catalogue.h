// The catalogue of the ZIP archive inside the program's own file, and the
// three ZIP records the program reads (PKWARE APPNOTE layouts, little-endian).
#pragma once

#include <bit>
#include <cstdint>

#include "platform/types.h"

// Number of central headers found (0 to 65535), 0 when no archive was found.
extern int32_t entryCount;
// Sum of the entries' uncompressed sizes, wrapping at 2^32; read as signed.
extern int32_t totalBytes;
// Absolute file offset of the first central header, 0 without entries.
extern uint32_t centralDirOffset;

// The records are read straight from the file into these structs, so they
// are packed and the host must store integers little-endian as ZIP does.
static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
// End of central directory record; the archive comment follows it.
struct EndRecord {
    DWORD signature;
    WORD diskNumber;
    WORD centralDirDisk;
    WORD diskEntries;
    WORD totalEntries;
    DWORD centralDirSize;
    DWORD centralDirOffset;
    WORD commentLength;
};

// Central directory file header; name, extra field and comment follow it.
struct CentralHeader {
    DWORD signature;
    WORD versionMadeBy;
    WORD versionNeeded;
    WORD flags;
    WORD method;
    WORD modTime;
    WORD modDate;
    DWORD crc32;
    DWORD compressedSize;
    DWORD uncompressedSize;
    WORD nameLength;
    WORD extraLength;
    WORD commentLength;
    WORD diskStart;
    WORD internalAttributes;
    DWORD externalAttributes;
    DWORD localHeaderOffset;
};

// Local file header; name and extra field follow it, then the entry data.
struct LocalHeader {
    DWORD signature;
    WORD versionNeeded;
    WORD flags;
    WORD method;
    WORD modTime;
    WORD modDate;
    DWORD crc32;
    DWORD compressedSize;
    DWORD uncompressedSize;
    WORD nameLength;
    WORD extraLength;
};
#pragma pack(pop)
static_assert(sizeof(EndRecord) == 22);
static_assert(sizeof(CentralHeader) == 46);
static_assert(sizeof(LocalHeader) == 30);

// Finds the end record by searching back from the end of archiveFile and
// walks the central directory as far as it holds whole headers, at most the
// record's count. Expects entryCount and totalBytes at 0.
void ScanCatalogue();
