// The output window's flush to the decoder's sink.
#include "inflate/inflate_internal.h"

void FlushWindow(InflateState* state, uint32_t count)
{
    InflateStream* stream = state->stream;
    stream->writeOutput(stream, state->window, state->outputOffset, count);
    state->outputOffset += static_cast<int32_t>(count);
}
