// Inside the layer: the event trace (SFX_TRACE=FILE), one line per event,
// appended to the file, in UTF-8.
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
