// The input feed: the stream's compressed bytes, one at a time, read from
// the decoder's source INPUT_BUFFER_SIZE bytes at a time.
#include "inflate/inflate_internal.h"

void StartInflateFeed(InflateStream* stream, int32_t compressedSize) {
    stream->inputPos = 0;
    stream->inputFill = 0;
    stream->inputConsumed = 0;
    stream->inputLimit = compressedSize;
}

int16_t NextInputByte(InflateStream* stream, uint16_t* slot) {
    // 64-bit sums: inputLimit comes from the archive and may be near the
    // limits of its type.
    int64_t consumed = stream->inputConsumed;
    int64_t limit = stream->inputLimit;
    if (consumed >= limit + ZERO_PADDING) return 0;
    if (consumed >= limit) {
        stream->inputConsumed++;
        *slot = 0;
        return 8;
    }
    if (stream->inputPos >= stream->inputFill) {
        stream->inputFill = stream->readInput(stream, stream->inputBuffer, INPUT_BUFFER_SIZE);
        stream->inputPos = 0;
        // The source ends (or cannot be read) before the stream's data does:
        // the feed has run dry rather than hand out stale buffer bytes.
        if (stream->inputFill <= 0) return 0;
    }
    *slot = stream->inputBuffer[stream->inputPos];
    stream->inputPos++;
    stream->inputConsumed++;
    return 8;
}

void ReturnUnusedBytes(InflateStream* stream, uint64_t& buf, uint32_t& count) {
    while (count >= 8) {
        if (stream->inputConsumed > stream->inputLimit) {
            stream->inputConsumed--;  // one of the zero bytes past the data
        } else if (stream->inputPos > 0) {
            stream->inputPos--;
            stream->inputConsumed--;
        } else {
            break;
        }
        count -= 8;
    }
    buf &= (uint64_t{1} << count) - 1;
}
