// Back-reference copies inside the output window.
#pragma once

#include "inflate/inflate_internal.h"

// Copies `length` bytes from window position `from` (taken modulo the window
// size) to `pos`, in chunks that never pass the end of the window, flushing
// the window whenever it fills.
void CopyMatch(InflateState* state, uint32_t& pos, uint32_t from, uint32_t length);

// Copies `length` bytes from `distance` bytes back, both wholly inside the
// window, with no flush; overlapping sources repeat their pattern. Writes
// nothing past dst + length.
void CopyNear(uint8_t* dst, uint32_t distance, uint32_t length);
