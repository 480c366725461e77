// The three ZIP records the extractor reads and sfx-pack writes (PKWARE
// APPNOTE layouts, little-endian), their signatures, the two compression
// methods the extractor decodes, and the largest self-extracting file.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/types.h"

inline constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
inline constexpr uint32_t CENTRAL_SIGNATURE = 0x02014B50;
// The extractor's code never names this one: its image must not hold these
// four bytes, or the search for the end record would take the image's copy
// for an archive (the catalogue scan keeps them inverted; the build checks).
inline constexpr uint32_t END_SIGNATURE = 0x06054B50;

// An entry of method 0 is copied and one of method 8 decoded; the extractor
// refuses any other by its name.
inline constexpr uint16_t METHOD_STORED = 0;
inline constexpr uint16_t METHOD_DEFLATED = 8;

// The extractor seeks with signed 32-bit offsets: no self-extracting file
// may be larger.
inline constexpr uint64_t MAX_SFX_FILE_SIZE = std::numeric_limits<int32_t>::max();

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
