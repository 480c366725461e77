// What sfx-pack tells at the end of a packing: warnings about settings that
// do not fit the archive, and one summary line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

struct PackSummary {
    // The entries' names in code page 437, as the extractor reads them.
    std::vector<std::string> names;
    // ZIP input: beside each name, the target of a symbolic link made on
    // Unix (its first HOST_LINK_TARGET_SIZE bytes at most), none for other
    // entries.
    std::vector<std::optional<std::string>> linkTargets;
    uint64_t inputBytes = 0;
    uint64_t outputBytes = 0;
    // ZIP input: entries converted to deflate, and entries that had ZIP64
    // records.
    size_t converted = 0;
    size_t zip64 = 0;
};

// Warns about a --launch program that the archive does not hold, a
// --folder that the extractor's folder page refuses, and an archive without
// entries.
void WarnAboutSettings(const PackOptions& options, const PackSummary& summary);

// "sfx-pack: OUTPUT: N entries, X bytes in, Y bytes out" on standard
// error, unless --quiet; then a note for each setting that sfx-pack chose
// itself: the proposed folder, files replaced without a question.
void PrintSummary(const PackOptions& options, const PackSummary& summary);
