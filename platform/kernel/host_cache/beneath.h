// Opens below a folder the layer holds, never leaving it and never going
// through a symbolic link: whatever someone else puts on the way meanwhile
// (a link to elsewhere, a folder moved in), the open either stays beneath
// the folder held or fails.
#pragma once

#include <string>

// Opens `relative` (names separated by '/', none of them "..") below the
// folder open as `dir`, with `flags` (O_NOFOLLOW and O_CLOEXEC added): by
// openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS where the system has
// it, else one name at a time, each folder on the way opened without
// following a link. A link anywhere on the way fails with ELOOP (or
// ENOTDIR, by the walk); -1 with errno set on failure.
int OpenBeneath(int dir, const std::string& relative, int flags);

// The path at which what is open as `fd` stands now, as the system names
// it (/proc/self/fd): the folders that hold it as they are at this moment,
// wherever they were moved. False where there is no /proc.
bool CurrentPathOf(int fd, std::string* path);

// Tests: the walk one name at a time even where openat2 would do.
void OpenBeneathByWalkOnly(bool only);
