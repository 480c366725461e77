// The record signatures of a ZIP archive and the largest self-extracting file
// the extractor reads, shared by the two ways sfx-pack writes an archive
// (copying one made elsewhere, and making one from a folder).
#pragma once

#include <cstdint>
#include <limits>

inline constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
inline constexpr uint32_t CENTRAL_SIGNATURE = 0x02014B50;
inline constexpr uint32_t END_SIGNATURE = 0x06054B50;
// The extractor seeks with signed 32-bit offsets.
inline constexpr uint64_t MAX_OUTPUT_SIZE = std::numeric_limits<int32_t>::max();
