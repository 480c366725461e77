// Writes a checked archive anew for its place behind the extractor: entry
// names in their code page 437 form, every offset following the bytes that
// moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntryPlace {
    size_t central;  // position of the entry's central header in the input
    size_t local;    // actual position of its local header in the input
};

// An archive whose records have all been checked.
struct CheckedZip {
    const std::string* zip;
    size_t firstLocal;    // the archive proper starts here
    size_t centralStart;  // the central directory, then the end record
    size_t endPosition;
    std::vector<ZipEntryPlace> entries;  // in central directory order
};

// The archive from its first local header to its end, as it reads when
// `prefixSize` bytes stand in front of it. False, with a message, for a name
// that code page 437 cannot hold.
bool RebuildZip(const CheckedZip& archive, uint32_t prefixSize, std::string* out, std::string* error);
