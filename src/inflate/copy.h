// Back-reference copies in the output buffer.
#pragma once

#include <cstring>

#include "inflate/inflate_internal.h"

// Bytes a CopyMatch may write past the end of its copy.
constexpr uint32_t COPY_OVERRUN = 48;

// Copies `length` bytes (3 to 258) from `distance` bytes back (1 to 32768)
// to `pos` of the output buffer, with no flush; overlapping sources repeat
// their pattern. A distance that reaches before the stream's first byte
// (further back than `pos`, which happens only before the first flush)
// takes zeros for the bytes before it. Up to COPY_OVERRUN bytes past the
// copy may be overwritten: they lie above everything written so far.
void CopyFar(uint8_t* window, uint32_t pos, uint32_t distance, uint32_t length);

inline void Move8(uint8_t* dst, const uint8_t* src) {
    uint64_t word;
    std::memcpy(&word, src, 8);
    std::memcpy(dst, &word, 8);
}

inline void Move16(uint8_t* dst, const uint8_t* src) {
    uint8_t bytes[16];
    std::memcpy(bytes, src, 16);
    std::memcpy(dst, bytes, 16);
}

inline void CopyMatch(uint8_t* window, uint32_t pos, uint32_t distance, uint32_t length) {
    if (__builtin_expect(distance > pos, 0)) {
        CopyFar(window, pos, distance, length);
        return;
    }
    uint8_t* dst = window + pos;
    uint8_t* end = dst + length;
    const uint8_t* src = dst - distance;
    if (distance >= 16) {
        // Most matches are short: the first 32 bytes without a test. Each
        // move reads only bytes that are already final.
        Move16(dst, src);
        Move16(dst + 16, src + 16);
        for (dst += 32, src += 32; dst < end; dst += 32, src += 32) {
            Move16(dst, src);
            Move16(dst + 16, src + 16);
        }
        return;
    }
    if (distance >= 8) {
        Move8(dst, src);
        Move8(dst + 8, src + 8);
        for (dst += 16, src += 16; dst < end; dst += 8, src += 8) Move8(dst, src);
        return;
    }
    if (distance == 1) {
        uint64_t word = src[0] * uint64_t{0x0101010101010101};
        for (; dst < end; dst += 8) std::memcpy(dst, &word, 8);
        return;
    }
    // A pattern of period `distance` also repeats with any multiple of it:
    // after the first `stride` bytes, 8-byte moves never read a byte that
    // the same move writes.
    uint32_t stride = distance;
    while (stride < 8) stride += distance;
    for (uint32_t i = 0; i < stride; i++) dst[i] = src[i];
    for (dst += stride; dst < end; dst += 8) Move8(dst, dst - stride);
}
