// The progress of a command-line run on standard error, when that is a
// terminal: one line, rewritten in place a few times a second.
#pragma once

#include <cstdint>

// Shows nothing unless `shown` (standard error is a terminal and --quiet
// was not given). `verb` is "extracted" or "tested".
void StartProgressLine(bool shown, const char* verb, int32_t totalFiles, uint64_t totalBytes);
// Files and bytes done so far; shown when the last showing is a while ago.
void UpdateProgressLine(int32_t files, uint64_t bytes);
// Clears the line, so that a message can stand on a line of its own.
void ClearProgressLine();
