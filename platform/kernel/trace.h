// Inside the layer: the event trace (SFX_TRACE=FILE), one line per event,
// appended to the file, in UTF-8. Every layer above the kernel writes to it.
#pragma once

#include <string>
#include <string_view>

// Whether a trace file is set.
bool TraceEnabled();
// Appends one line (without its line end) to the trace.
void TraceLine(const std::string& line);
// A UTF-8 text as a trace string, between double quotes. So that an event
// stays on one line and a reader gets the exact text back, \" and \\ stand
// for the quote and the backslash, \n \r \t for line feed, carriage return
// and tab, and \xHH (two lower-case hex digits) for every other byte from
// 00h to 1Fh and for 7Fh.
std::string TraceQuoteUtf8(std::string_view utf8);
// A Windows-1252 text as a trace string: its UTF-8 form, quoted as above.
std::string TraceQuote(std::string_view ansiText);
// Closes the trace, so that the next line opens SFX_TRACE anew. Tests only.
void TraceResetForTests();
// Called when the process ends, before the trace's last line (the scripted
// user reports its unused lines there).
void TraceBeforeExit(void (*callback)());
