// DOS paths to host paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/drives.h"
#include "platform/types.h"

// A DOS path taken apart: its drive and its names below the drive's root
// (decoded from OEM to UTF-8), with "." and empty names dropped and ".."
// applied.
struct DosPath {
    int drive;
    std::vector<std::string> components;
};

// Parses an OEM path against the current drive and the drives' current
// folders (`drives` holds DRIVE_COUNT entries). Pure: looks at no file and
// not at whether the drive is mapped. False for an empty path or a drive
// prefix that is not a letter.
bool ParseDosPath(std::string_view oem, int currentDrive, const Drive* drives, DosPath* out);

// A DOS path found on the host.
struct HostPath {
    int drive;
    HostComponents components;  // host names as found; a missing last one as typed
    std::string host;           // the full host path
    bool exists;                // whether the last component exists
};

// Resolves an OEM path through the drive table. Every folder on the way must
// exist; the last component need not. Each name is found as typed, else in
// other letter case, else as the short alias of a long name. Returns 0, or
// the DOS error 3 (path not found) for an unmapped drive, a missing folder on
// the way or a malformed path.
WORD ResolveDosPath(std::string_view oem, HostPath* out);

// Resolves the first `count` components of a parsed path, which must all
// be existing folders: 0 or DOS error 3.
WORD ResolveDosFolder(const DosPath& parsed, size_t count, HostPath* out);

// The host name in folder `dir` that the DOS name `name` (UTF-8) designates,
// or "" when there is none.
std::string FindHostName(const std::string& dir, const std::string& name);
