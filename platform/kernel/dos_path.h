// DOS paths to host paths.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/drives.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/types.h"

// A DOS path taken apart: its drive and its names below the drive's root
// (decoded from OEM to UTF-8), with "." and empty names dropped and ".."
// applied.
struct DosPath {
    int drive;
    std::vector<std::string> components;
};

// Whether an OEM path holds a control character (below 20h: ESC, CR, LF...),
// which DOS refuses in every name.
bool HoldsControlCharacter(std::string_view oem);

// Parses an OEM path against the current drive and the drives' current
// folders (`drives` holds DRIVE_COUNT entries). Pure: looks at no file and
// not at whether the drive is mapped. False for an empty path, a drive
// prefix that is not a letter or a control character in a name.
bool ParseDosPath(std::string_view oem, int currentDrive, const Drive* drives, DosPath* out);

// A DOS path found on the host.
struct HostPath {
    int drive;
    HostComponents components;  // host names as found; a missing last one as typed
    std::string host;           // the full host path
    bool exists;                // whether the last component exists
    // What was seen on the way, so that callers need not look again:
    // folders[i] is the stamp of the folder that holds component i (the
    // drive's root first), where it was seen; `status` is the last
    // component's, when it exists, was seen and is not a symbolic link.
    std::vector<FolderStamp> folders;
    bool statusKnown = false;
    struct stat status = {};
};

// Resolves an OEM path through the drive table. Every folder on the way must
// exist; the last component need not. Each name is found as typed, else in
// other letter case, else as the short alias of a long name. Returns 0, or
// the DOS error 3 (path not found) for an unmapped drive, a missing folder on
// the way or a malformed path (a control character in it among them).
WORD ResolveDosPath(std::string_view oem, HostPath* out);

// The same for a caller that wants the names only: the last component is
// looked up in its folder's index alone, and its status is not seen.
WORD ResolveDosNames(std::string_view oem, HostPath* out);

// Resolves the first `count` components of a parsed path, which must all
// be existing folders: 0 or DOS error 3.
WORD ResolveDosFolder(const DosPath& parsed, size_t count, HostPath* out);

// The host name in folder `dir` that the DOS name `name` (UTF-8) designates,
// or "" when there is none.
std::string FindHostName(const std::string& dir, const std::string& name);

// The last name of a resolved path in the folder that holds it, held open:
// see NameInFolder. `dir` is -1 when that folder can no longer be gone
// through (a link stands where it was).
NameInFolder NameOf(const HostPath& path);

// The folder part of a resolved path that has components, and its stamp as
// seen on the way (looked at now when it was not and the folder has an
// index): what the notes of a change to the folder take.
std::string ParentOf(const HostPath& path, FolderStamp* stamp);
