// The output window's flush to the entry's file.
#include "inflate/inflate_internal.h"

void FlushWindow(InflateState* state, uint32_t count)
{
    WriteOutput(state->window, state->outputOffset, count);
    state->outputOffset += static_cast<int32_t>(count);
}
