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
