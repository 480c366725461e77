// The output window's flush to the decoder's sink.
#include <cstring>

#include "inflate/inflate_internal.h"

void FlushWindow(InflateState* state, uint32_t count) {
    InflateStream* stream = state->stream;
    stream->writeOutput(stream, state->window + state->windowStart, state->outputOffset, count);
    state->outputOffset += static_cast<int32_t>(count);
}

uint32_t FlushIfFull(InflateState* state, uint32_t pos) {
    if (pos - state->windowStart < WINDOW_SIZE) return pos;
    FlushWindow(state, WINDOW_SIZE);
    state->windowStart += WINDOW_SIZE;
    if (state->windowStart + WINDOW_SIZE + WINDOW_SLACK <= WINDOW_BUFFER_SIZE) return pos;
    // Keep the 32768 bytes a distance may reach, and what was written past
    // the window's end, at the buffer's start.
    uint32_t keptFrom = state->windowStart - WINDOW_SIZE;
    std::memmove(state->window, state->window + keptFrom, pos - keptFrom);
    state->windowStart = WINDOW_SIZE;
    return pos - keptFrom;
}
