// The file the layer wrote and closed last, kept open a moment longer. An
// extraction closes each file it has written, opens it again by its short
// name to date it, closes it, and gives it its attributes by name: served
// by the descriptor it still has, none of these opens or looks at it
// again. It is the file a path names only while the path is the one it was
// closed under and the folder that holds it still has the stamp it had
// then (any change to the folder's names, the layer's own or another's,
// gives it a new one).
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/kernel/dos_path.h"

// Stored attributes: none at all (what a new file has, read as archive).
#define NO_STORED_ATTRIBUTES (-1)

struct RecentFile {
    int fd = -1;
    std::string host;
    FolderStamp folder;  // the stamp of the folder that holds it, at the close
    struct stat status = {};
    int stored = NO_STORED_ATTRIBUTES;
};

// Keeps `fd`, open on the regular file `host` of status `status`, as the
// recent file; the one kept before is closed.
void KeepRecentFile(int fd, const std::string& host, const struct stat& status, int stored);
// The recent file when `path` (just resolved) still names it, else nullptr.
RecentFile* RecentFileAt(const HostPath& path);
// Hands the recent file over (to a handle): the layer no longer keeps it.
RecentFile TakeRecentFile();
// Closes the recent file: before anything might run it (a file open for
// writing cannot be started) and at the end.
void EndRecentFile();
