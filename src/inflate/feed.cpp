// The input feed: the entry's compressed bytes, one at a time, read from the
// decoder's source 5000 bytes at a time.
#include "common/globals.h"
#include "inflate/inflate_internal.h"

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

void ReturnUnusedBytes(uint64_t& buf, uint32_t& count)
{
    while (count >= 8) {
        if (inputConsumed > inputLimit) {
            inputConsumed--;  // one of the zero bytes past the data
        } else if (inputPos > 0) {
            inputPos--;
            inputConsumed--;
        } else {
            break;
        }
        count -= 8;
    }
    buf &= (uint64_t{1} << count) - 1;
}
