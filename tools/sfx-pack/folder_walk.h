// The walk of the folder form: every file and folder below the packed
// folder, in the order of the archive (names sorted byte by byte within a
// folder, a folder right before its contents).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exclude.h"
#include "messages.h"

struct TreeEntry {
    // The path relative to the packed folder, UTF-8 as the host names it,
    // '/' between the parts; a folder's ends in '/'.
    std::string relative;
    // The path to open: the packed folder's path, '/', `relative`.
    std::string hostPath;
    bool folder = false;
    // Reached through a followed symbolic link: opened following links.
    bool throughLink = false;
    // A symbolic link kept as a link (its target stays inside the packed
    // folder): `linkTarget` is what it holds, `info` its own status.
    bool link = false;
    std::string linkTarget;
    // The status the walk saw (of the link's target for a followed link).
    struct stat info {};
    // A folder's DOS attributes, read while it was open for the walk.
    uint16_t attributes = 0;
};

struct WalkOptions {
    bool followLinks = false;
    const ExcludePatterns* exclude = nullptr;
};

// Walks the whole folder, whatever it meets: everything that cannot be
// packed adds a message naming its path and why (and the option that would
// take it, if one would) to `faults`, and is not among `entries`: a
// symbolic link that is not kept as a link (its target relative and inside
// the folder at every step) nor followed to a file or folder inside the
// folder, a device, socket or FIFO, a file of 4 GiB or more, a folder that cannot be
// read, more entries than an archive holds.
void WalkFolder(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries, Faults* faults);

// Opens a file or folder the walk found, refusing anything that is no
// longer what it saw; -1 with a message otherwise.
int OpenWalkedEntry(const TreeEntry& entry, struct stat* info, std::string* error);
