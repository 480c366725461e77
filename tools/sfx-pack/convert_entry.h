// Entries compressed with a method the extractor does not read (bzip2,
// LZMA, zstd, xz, PPMd), decoded with libarchive's ZIP reader and deflated
// again with libdeflate.
//
// libarchive, because its ZIP reader alone decodes all five as ZIP stores
// them (LZMA behind its ZIP header, the PPMd variant H of 7-Zip and WinZip,
// which no other Debian library decodes), it is the reader behind bsdtar and
// a Debian package kept up to date, and it takes an entry from memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "work_queue.h"
#include "zip_format.h"

// The name of a compression method, "Deflate64 (method 9)".
std::string MethodName(uint16_t method);

// True for the methods that ConvertEntry decodes.
bool IsConvertibleMethod(uint16_t method);

struct EntryData {
    uint16_t method;
    uint16_t flags;
    uint32_t crc;
    uint32_t size;
    std::string_view data;  // as stored, compressedSize bytes
};

struct ConvertedData {
    uint16_t method = METHOD_DEFLATED;  // or stored, when deflate does not shrink it
    std::string data;
};

// Decodes the entry and deflates it at `level`, in pieces on `workers`. False, with a message, when
// the data does not decode, or decodes to other bytes than its size and
// CRC-32 say.
bool ConvertEntry(const EntryData& entry, int level, WorkQueue* workers, ConvertedData* result, std::string* error);
