// Back-reference copies inside the output window.
#pragma once

#include <cstring>

#include "inflate/inflate_internal.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "short copies mask little-endian words");

// Copies `length` bytes from window position `from` (taken modulo the window
// size) to `pos`, in chunks that never pass the end of the window, flushing
// the window whenever it fills. Before the first flush, a source at or above
// `pos` lies before the stream's first byte and copies zeros. Returns the new
// window position.
uint32_t CopyMatch(InflateState* state, uint32_t pos, uint32_t from, uint32_t length);

// Copies `length` bytes from `distance` bytes back, both wholly inside the
// window, with no flush; overlapping sources repeat their pattern. The
// window must hold at least 8 bytes from dst. No byte past dst + length
// changes: those bytes may be the previous pass of the window, which a
// later distance of up to 32768 still reads.
inline void CopyNear(uint8_t* dst, uint32_t distance, uint32_t length)
{
    const uint8_t* src = dst - distance;
    if (length < 8) {
        if (distance >= length) {
            // Most matches are this short: one 8-byte move, whose bytes from
            // `length` on are the destination's own. The source's first
            // `length` bytes all lie before dst.
            uint64_t from;
            uint64_t to;
            std::memcpy(&from, src, 8);
            std::memcpy(&to, dst, 8);
            uint64_t taken = (uint64_t{1} << (8 * length)) - 1;
            to = (from & taken) | (to & ~taken);
            std::memcpy(dst, &to, 8);
            return;
        }
        for (uint32_t i = 0; i < length; i++) dst[i] = src[i];
        return;
    }
    // A pattern of period `distance` also repeats with any multiple of it:
    // after the first `stride` bytes, 8-byte moves never read a byte that
    // the same move writes.
    uint32_t stride = distance;
    uint32_t i = 0;
    if (stride < 8) {
        while (stride < 8) stride += distance;
        for (; i < stride && i < length; i++) dst[i] = src[i];
        src = dst - stride;
    }
    for (; i + 8 <= length; i += 8) std::memcpy(dst + i, src + i, 8);
    if (i == length) return;
    if (stride == distance) {
        // The last few bytes: one move that ends exactly at the end,
        // rewriting some bytes with the values they already hold. (With a
        // widened stride that move could reach before the source.)
        std::memcpy(dst + length - 8, src + length - 8, 8);
        return;
    }
    for (; i < length; i++) dst[i] = dst[i - distance];
}
