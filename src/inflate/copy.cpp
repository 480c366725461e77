// Back-reference copies inside the output window.
#include <cstring>

#include "inflate/copy.h"

uint32_t CopyMatch(InflateState* state, uint32_t pos, uint32_t from, uint32_t length)
{
    uint8_t* window = state->window;
    while (length > 0) {
        from &= WINDOW_SIZE - 1;
        // A chunk stops where the source or the destination reaches the end
        // of the window.
        uint32_t chunk = WINDOW_SIZE - (from > pos ? from : pos);
        if (chunk > length) chunk = length;
        length -= chunk;
        if (from >= pos && state->outputOffset == 0) {
            // Nothing has been flushed yet, so the window from pos on holds
            // no byte of this stream (from equals pos for a distance of
            // 32768): the distance reaches before its first byte, which
            // reads as zeros.
            std::memset(window + pos, 0, chunk);
            pos += chunk;
            from += chunk;
        } else if (pos - from >= chunk) {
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
    return pos;
}
