// Standard output's end: what the modes wrote there must have reached it.
#pragma once

#include <cstdint>

// Flushes standard output. `status` when all was written; else a line on
// standard error that says why, and a status that is not 0.
int16_t FinishStandardOutput(int16_t status);
