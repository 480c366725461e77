// Writes a checked archive anew for its place behind the extractor: entry
// names in their code page 437 form (with a Unicode path field for other
// readers), ZIP64 entries as plain records, entries of methods the extractor
// does not read deflated, every offset following the bytes that moved.
// Entries that need none of this stay byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "pack_summary.h"

struct ZipEntryPlace {
    size_t central;  // position of the entry's central header in the input
    size_t local;    // actual position of its local header in the input
    // Sizes as the ZIP64 fields give them where the header marks them.
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    // The entry has ZIP64 fields, dropped from its new records.
    bool zip64 = false;
    // Its method is one the extractor does not read: it is converted.
    bool convert = false;
    // Bytes of the data descriptor behind its data (0 when there is none),
    // dropped when the entry is written anew.
    size_t descriptorSize = 0;
};

// An archive whose records have all been checked.
struct CheckedZip {
    const std::string* zip;
    size_t firstLocal;                   // the archive proper starts here
    size_t centralStart;                 // the central directory
    size_t endPosition;                  // the end record, its comment behind it
    std::vector<ZipEntryPlace> entries;  // in central directory order
};

struct RebuildOptions {
    bool transliterate = false;
    int level = DEFAULT_LEVEL;  // of the entries deflated anew
};

// The archive from its first local header to its end, as it reads when
// `prefixSize` bytes stand in front of it, with the names and what was
// converted in `summary`. False, with a message naming the
// entry, for a name that code page 437 cannot hold, two names that the
// transliteration makes one, or data that does not convert.
bool RebuildZip(const CheckedZip& archive, uint32_t prefixSize, const RebuildOptions& options, std::string* out,
                PackSummary* summary, std::string* error);
