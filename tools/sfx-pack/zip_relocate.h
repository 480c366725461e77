// Moves a ZIP archive behind a prefix: checks that the archive is whole,
// writes its Unicode entry names in code page 437 (zip_names.h) and shifts
// every offset of its central directory and end record.
#pragma once

#include <cstdint>
#include <string>

struct RelocatedZip {
    // The archive from its first local header to its end, offsets shifted.
    std::string data;
    // Bytes of the input in front of the first local header that were left
    // out (an earlier self-extractor's program, for instance).
    uint32_t droppedPrefix = 0;
};

// The archive as it reads when `prefixSize` bytes stand in front of it.
// False, with a message, for a damaged or ZIP64 archive, or a name that code
// page 437 cannot hold.
bool RelocateZip(const std::string& zip, uint32_t prefixSize, RelocatedZip* result, std::string* error);
