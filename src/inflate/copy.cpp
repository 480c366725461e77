// Back-reference copies inside the output window.
#include <cstring>

#include "inflate/copy.h"

void CopyMatch(InflateState* state, uint32_t& pos, uint32_t from, uint32_t length)
{
    uint8_t* window = state->window;
    while (length > 0) {
        from &= WINDOW_SIZE - 1;
        // A chunk stops where the source or the destination reaches the end
        // of the window.
        uint32_t chunk = WINDOW_SIZE - (from > pos ? from : pos);
        if (chunk > length) chunk = length;
        length -= chunk;
        if (pos - from >= chunk) {
            // The source ends at or before the destination, or lies above it
            // (the window's previous pass): a block move reads every source
            // byte before it is overwritten.
            std::memmove(window + pos, window + from, chunk);
            pos += chunk;
            from += chunk;
        } else {
            // Distance shorter than the chunk: the copy reads bytes it has
            // just written, which repeats the pattern.
            for (uint32_t i = 0; i < chunk; i++) window[pos++] = window[from++];
        }
        if (pos == WINDOW_SIZE) {
            FlushWindow(state, WINDOW_SIZE);
            pos = 0;
        }
    }
}

void CopyNear(uint8_t* dst, uint32_t distance, uint32_t length)
{
    const uint8_t* src = dst - distance;
    if (length < 8) {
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
