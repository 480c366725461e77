// What sfx-pack knows of ZIP beyond the extractor's records, signatures
// and methods (archive/zip_records.h): the ZIP64 records, flags, more
// methods, extra fields and versions, shared by the two ways sfx-pack writes
// an archive (copying one made elsewhere, and making one from a folder). The
// ZIP64 records are read here only, to be written as plain records.
#pragma once

#include <cstdint>

#include "archive/zip_records.h"

inline constexpr uint32_t ZIP64_END_SIGNATURE = 0x06064B50;
inline constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064B50;
inline constexpr uint32_t DATA_DESCRIPTOR_SIGNATURE = 0x08074B50;

// General purpose bits: 0 the entry is encrypted; 3 its CRC and sizes
// follow the data in a data descriptor; 11 its name and comment are UTF-8.
inline constexpr uint16_t ENCRYPTED_FLAG = 0x0001;
inline constexpr uint16_t DATA_DESCRIPTOR_FLAG = 0x0008;
inline constexpr uint16_t UTF8_NAME_FLAG = 0x0800;

// WinZip's AES encryption: the real method is in the 0x9901 extra field.
inline constexpr uint16_t METHOD_AES = 99;

// Extra field ids: ZIP64 sizes and offsets, Info-ZIP's Unicode path (the
// name in UTF-8), WinZip's AES encryption.
inline constexpr uint16_t ZIP64_EXTRA_ID = 0x0001;
inline constexpr uint16_t UNICODE_PATH_ID = 0x7075;
inline constexpr uint8_t UNICODE_PATH_VERSION = 1;
inline constexpr uint16_t AES_EXTRA_ID = 0x9901;

// A 32-bit size or offset, or a 16-bit count or disk number, of this value
// stands for one in the ZIP64 records.
inline constexpr uint32_t ZIP64_MARK_32 = 0xFFFFFFFF;
inline constexpr uint16_t ZIP64_MARK_16 = 0xFFFF;

// Version needed to extract: 1.0 stored files, 2.0 folders and deflate.
inline constexpr uint16_t VERSION_STORED = 10;
inline constexpr uint16_t VERSION_DEFLATE = 20;

#pragma pack(push, 1)
// ZIP64 end of central directory record; its size field counts the bytes
// behind itself.
struct Zip64EndRecord {
    uint32_t signature;
    uint64_t recordSize;
    uint16_t versionMadeBy;
    uint16_t versionNeeded;
    uint32_t diskNumber;
    uint32_t centralDirDisk;
    uint64_t diskEntries;
    uint64_t totalEntries;
    uint64_t centralDirSize;
    uint64_t centralDirOffset;
};

// Right in front of the end record: where the ZIP64 end record is.
struct Zip64Locator {
    uint32_t signature;
    uint32_t endRecordDisk;
    uint64_t endRecordOffset;
    uint32_t totalDisks;
};
#pragma pack(pop)
static_assert(sizeof(Zip64EndRecord) == 56);
static_assert(sizeof(Zip64Locator) == 20);
