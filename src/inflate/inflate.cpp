// The stream driver: blocks one after the other until the final one.
//
// The record and its output buffer are the user's, made once and used for
// stream after stream: an archive of many small files would otherwise spend
// more on them than on its data.
#include "inflate/inflate_internal.h"

int16_t Inflate(InflateStream* stream) {
    InflateState* state = &stream->state;
    state->stream = stream;
    state->window = stream->window;
    state->outputOffset = 0;
    state->windowPos = 0;
    state->windowStart = 0;
    state->bitCount = 0;
    state->bitBuf = 0;
    state->inputByte = 0;
    stream->stopped = 0;

    uint32_t lastFlag = 0;
    do {
        state->tableEntries = 0;
        if (InflateBlock(state, &lastFlag) != InflateResult::DONE || stream->stopped) return 0;
    } while (lastFlag == 0);

    FlushWindow(state, state->windowPos - state->windowStart);
    return 1;
}
