// The inflate decoder: turns one deflated entry (RFC 1951) read through the
// input feed into the entry's bytes, flushed window by window to WriteOutput.
// The decoder reads and writes nothing itself: its user (the extraction, or
// a test's harness) provides the two functions at the end of this header.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Decodes the stream that the feed globals describe (inputPos, inputFill,
// inputConsumed, inputLimit; see common/globals.h). Returns 1 when the final
// block was decoded and the window flushed, 0 on any failure; on a failure
// the output holds only the whole windows flushed before it.
int16_t Inflate();

// Hands out the next compressed byte of the entry in *slot and returns 8; past
// the entry's compressed size it hands out up to 10 zero bytes, then returns 0
// (exhausted) and leaves *slot alone. Refills inputBuffer 5000 bytes at a time
// through ReadInput.
int16_t NextInputByte(uint16_t* slot);

// ---- Provided by the decoder's user ------------------------------------------

// The feed's source: reads up to `count` bytes of the stream, from where the
// last read ended, into `buffer`, and returns how many it placed there; 0 or
// less when the stream's bytes have run out or cannot be read, which ends the
// feed. The feed asks for more than the entry holds; bytes past inputLimit
// are read but never handed out.
int16_t ReadInput(BYTE* buffer, uint16_t count);

// The sink: `count` decoded bytes (at most 32768) that belong at `offset` of
// the output. The decoder flushes a full window each time it fills, at
// offsets 0, 32768, 65536..., then the rest (possibly 0 bytes) when the
// stream ends. The sink may set inflateStopped.
void WriteOutput(const BYTE* buffer, int32_t offset, uint32_t count);

// Set by the sink when the output must go no further (it passed the size
// the entry should have, or the run is being stopped): the decoder then
// ends with failure before it flushes again. Inflate clears it as it starts.
extern int16_t inflateStopped;
