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

// Moves n bytes, 1 to 8, with one 8-byte load and store: the bytes past n
// are stored back as the destination held them. Every one of the n source
// bytes must lie before dst, or be read before any is written.
inline void MoveMasked(uint8_t* dst, const uint8_t* src, uint32_t n)
{
    uint64_t from;
    uint64_t to;
    std::memcpy(&from, src, 8);
    std::memcpy(&to, dst, 8);
    uint64_t taken = ~uint64_t{0} >> (64 - 8 * n);
    to = (from & taken) | (to & ~taken);
    std::memcpy(dst, &to, 8);
}

// Room the window must have past the end of a CopyNear.
constexpr uint32_t COPY_NEAR_SLACK = 7;

// Copies `length` bytes from `distance` bytes back, both wholly inside the
// window, with no flush; overlapping sources repeat their pattern. The
// window must hold COPY_NEAR_SLACK more bytes past dst + length. No byte
// past dst + length changes: those bytes may be the previous pass of the
// window, which a later distance of up to 32768 still reads.
inline void CopyNear(uint8_t* dst, uint32_t distance, uint32_t length)
{
    const uint8_t* src = dst - distance;
    if (distance >= 8) {
        // Most matches: 8-byte moves, each reading only bytes already
        // final, the last one masked to the length.
        uint32_t i = 0;
        for (; i + 8 < length; i += 8) std::memcpy(dst + i, src + i, 8);
        MoveMasked(dst + i, src + i, length - i);
        return;
    }
    if (distance >= length) {
        MoveMasked(dst, src, length);
        return;
    }
    if (length < 8) {
        for (uint32_t i = 0; i < length; i++) dst[i] = src[i];
        return;
    }
    // A pattern of period `distance` also repeats with any multiple of it:
    // after the first `stride` bytes, 8-byte moves never read a byte that
    // the same move writes.
    uint32_t stride = distance;
    while (stride < 8) stride += distance;
    uint32_t i = 0;
    for (; i < stride && i < length; i++) dst[i] = src[i];
    src = dst - stride;
    for (; i + 8 <= length; i += 8) std::memcpy(dst + i, src + i, 8);
    for (; i < length; i++) dst[i] = dst[i - distance];
}
