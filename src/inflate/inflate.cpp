// The stream driver: blocks one after the other until the final one.
//
// The record and the window are made once for the whole run, not for every
// entry: an archive of many small files would otherwise spend more on them
// than on its data. The window is not cleared between entries either; a
// distance that reaches before a stream's first byte copies zeros (see
// CopyMatch), so no byte of an earlier entry can show through.
#include "inflate/inflate_internal.h"

namespace {

InflateState record;
uint8_t window[WINDOW_SIZE];

}  // namespace

int16_t inflateStopped;

int16_t Inflate()
{
    InflateState* state = &record;
    state->window = window;
    state->outputOffset = 0;
    state->windowPos = 0;
    state->bitCount = 0;
    state->bitBuf = 0;
    state->inputByte = 0;
    inflateStopped = 0;

    uint32_t lastFlag = 0;
    do {
        state->tableEntries = 0;
        if (InflateBlock(state, &lastFlag) != 0 || inflateStopped) return 0;
    } while (lastFlag == 0);

    FlushWindow(state, state->windowPos);
    return 1;
}
