// How sfx-pack speaks to the user: one line on standard error a message,
// "sfx-pack: KIND: TEXT". Messages carry names and texts from outside (file
// names, entry names, the options' texts), so each is made printable first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `text` with every control character (C0, DEL, C1) and every byte that is
// not part of valid UTF-8 written as an escape (\x1B, \u009B), so that no
// name reaches the terminal as a command: an ESC ] 0 ; ... BEL in a name
// would set the window title, an ESC [ 2 J clear the screen.
std::string Printable(std::string_view text);

// What sfx-pack says when memory runs out.
inline constexpr const char* OUT_OF_MEMORY =
    "out of memory: sfx-pack needs more memory than the system gives it (see ulimit -v); nothing was written";

// Prints "sfx-pack: KIND: TEXT", TEXT made printable; KIND is "error",
// "warning" or "note".
void PrintMessage(std::string_view kind, std::string_view text);

// A file or entry name (UTF-8) as messages show it, in double quotes.
std::string NameText(std::string_view utf8);

// "sfx-pack: warning: MESSAGE"; "sfx-pack: note: MESSAGE", left out with
// --quiet.
void Warn(const std::string& message);
void Note(bool quiet, const std::string& message);

// Everything found wrong with the input, one message each, in the order
// found: the folder form looks at the whole tree before it reports.
using Faults = std::vector<std::string>;

// Prints every fault as an error but the last, which goes to `error`, or,
// for more than one, a line that counts them. False, for a failed run.
bool ReportFaults(const Faults& faults, const std::string& what, std::string* error);
