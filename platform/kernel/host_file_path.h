// The DOS path by which the program names a host file it did not open
// through DOS (its own file, for GetModuleFileName).
#pragma once

#include <string>

// A path on drive Z: that resolves to the same host file as `host` (an
// absolute host path) and has at most `maxLength` characters. Names that
// DOS cannot hold as they are (a character outside code page 437, a
// backslash), and as many long names as the length needs, are given by their
// 8.3 aliases. False when no such path exists.
bool DosPathOfHostFile(const std::string& host, size_t maxLength, std::string* dos);
