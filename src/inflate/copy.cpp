// Back-reference copies that reach before the stream's first byte.
#include "inflate/copy.h"

void CopyFar(uint8_t* window, uint32_t pos, uint32_t distance, uint32_t length) {
    // Nothing has been flushed yet, so the buffer's start is the stream's
    // first byte: what lies before it reads as zeros, and the copy goes on
    // from the first byte, repeating what it writes.
    uint32_t zeros = distance - pos < length ? distance - pos : length;
    std::memset(window + pos, 0, zeros);
    for (uint32_t i = zeros; i < length; i++) window[pos + i] = window[pos + i - distance];
}
