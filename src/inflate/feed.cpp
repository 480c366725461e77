// The input feed: the entry's compressed bytes, one at a time, read from the
// decoder's source 5000 bytes at a time.
#include "common/globals.h"
#include "inflate/inflate_internal.h"

// Zero bytes handed out past the compressed data, so that the last codes of
// a stream can be looked up with the full lookup width.
constexpr int32_t ZERO_PADDING = 10;

int16_t NextInputByte(uint16_t* slot)
{
    // 64-bit sums: inputLimit comes from the archive and may be near the
    // limits of its type.
    if (static_cast<int64_t>(inputConsumed) >= static_cast<int64_t>(inputLimit) + ZERO_PADDING) return 0;
    if (inputConsumed >= inputLimit) {
        inputConsumed++;
        *slot = 0;
        return 8;
    }
    if (inputPos >= inputFill) {
        inputFill = ReadInput(inputBuffer, INPUT_BUFFER_SIZE);
        inputPos = 0;
        // The source ends (or cannot be read) before the entry's data does:
        // the feed has run dry rather than hand out stale buffer bytes.
        if (inputFill <= 0) return 0;
    }
    *slot = inputBuffer[inputPos];
    inputPos++;
    inputConsumed++;
    return 8;
}
