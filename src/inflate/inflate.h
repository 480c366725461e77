// The inflate decoder: turns one deflated entry (RFC 1951) read through the
// input feed into the entry's bytes, flushed window by window to WriteOutput.
#pragma once

#include <cstdint>

// Decodes the stream that the feed globals describe (inputFile, inputPos,
// inputFill, inputConsumed, inputLimit; see common/globals.h). Returns 1 when
// the final block was decoded and the window flushed, 0 on any failure; on a
// failure the output holds only the whole windows flushed before it.
int16_t Inflate();

// Hands out the next compressed byte of the entry in *slot and returns 8; past
// the entry's compressed size it hands out up to 10 zero bytes, then returns 0
// (exhausted) and leaves *slot alone. Refills inputBuffer 5000 bytes at a time.
int16_t NextInputByte(uint16_t* slot);
