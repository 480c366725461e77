// The stream driver: blocks one after the other until the final one.
#include <cstring>

#include "inflate/inflate_internal.h"

int16_t Inflate()
{
    InflateState* state = static_cast<InflateState*>(InflateAlloc(sizeof(InflateState)));
    if (state == nullptr) return 0;
    state->window = static_cast<uint8_t*>(InflateAlloc(WINDOW_SIZE));
    if (state->window == nullptr) {
        InflateFree(state);
        return 0;
    }
    // A distance that reaches before the first byte of output copies zeros,
    // never stale memory.
    std::memset(state->window, 0, WINDOW_SIZE);
    state->outputOffset = 0;
    state->windowPos = 0;
    state->bitCount = 0;
    state->bitBuf = 0;
    state->inputByte = 0;

    uint32_t lastFlag = 0;
    do {
        state->tableEntries = 0;
        if (InflateBlock(state, &lastFlag) != 0) {
            InflateFree(state->window);
            InflateFree(state);
            return 0;
        }
    } while (lastFlag == 0);

    FlushWindow(state, state->windowPos);
    InflateFree(state->window);
    InflateFree(state);
    return 1;
}
