// Extraction: the driver, the entry writer, the folder services and the
// writer that receives decoded output.
#pragma once

#include "platform/types.h"

// Writes `count` decoded bytes (at most 32768) at `offset` of the output
// file, after accounting them as progress.
void WriteOutput(const BYTE* buffer, int32_t offset, uint32_t count);
// Accounts `count` bytes of decoded output: progress message, and a message
// pump after every 100,000 bytes or so.
void AddProgress(int32_t count);

// Bytes accounted since AddProgress last dispatched messages; carries over
// from one entry to the next.
extern int32_t bytesSinceYield;
// Set by WriteOutput when a write fails or comes out short. The entry writer
// clears it before each entry and fails the entry when it is set.
extern int16_t outputWriteFailed;
