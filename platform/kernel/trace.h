// Inside the layer: the event trace (SFX_TRACE=FILE), one line per event,
// appended to the file, in UTF-8. Every layer above the kernel writes to it.
#pragma once

#include <string>
#include <string_view>

// Whether a trace file is set.
bool TraceEnabled();
// Appends one line (without its line end) to the trace.
void TraceLine(const std::string& line);
// A Windows-1252 text as a trace string: UTF-8 between double quotes, with
// \" \\ and \n escapes.
std::string TraceQuote(std::string_view ansiText);
// Closes the trace, so that the next line opens SFX_TRACE anew. Tests only.
void TraceResetForTests();
// Called when the process ends, before the trace's last line (the scripted
// user reports its unused lines there).
void TraceBeforeExit(void (*callback)());
