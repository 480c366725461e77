// Moves a ZIP archive behind a prefix: checks that the archive is whole and
// that the extractor can read every entry, then writes it anew for its place
// (zip_rebuild.h): entry names in code page 437, ZIP64 records as plain
// ones, entries of other methods deflated, every offset shifted.
#pragma once

#include <cstdint>
#include <string>

#include "zip_rebuild.h"

struct RelocatedZip {
    // The archive from its first local header to its end, offsets shifted.
    std::string data;
    // Bytes of the input in front of the first local header that were left
    // out (an earlier self-extractor's program, for instance), and behind
    // the end record (appended data, a signature).
    uint64_t droppedPrefix = 0;
    uint64_t droppedSuffix = 0;
};

// The archive as it reads when `prefixSize` bytes stand in front of it,
// with its names and what was converted in `summary`.
// False, with a message, for a damaged archive, one too large for plain ZIP
// records or for the extractor, an encrypted entry, an entry whose method
// can be neither read by the extractor nor converted, or a name that code
// page 437 cannot hold.
bool RelocateZip(const std::string& zip, uint32_t prefixSize, const RebuildOptions& options, RelocatedZip* result,
                 PackSummary* summary, std::string* error);
