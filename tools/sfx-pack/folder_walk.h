// The walk of the folder form: every file and folder below the packed
// folder, in the order of the archive (names sorted byte by byte within a
// folder, a folder right before its contents).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exclude.h"

struct TreeEntry {
    // The path relative to the packed folder, UTF-8 as the host names it,
    // '/' between the parts; a folder's ends in '/'.
    std::string relative;
    // The path to open: the packed folder's path, '/', `relative`.
    std::string hostPath;
    bool folder = false;
    // Reached through a followed symbolic link: opened following links.
    bool throughLink = false;
    // The status the walk saw (of the link's target for a followed link).
    struct stat info {};
    // A folder's DOS attributes, read while it was open for the walk.
    uint16_t attributes = 0;
};

struct WalkOptions {
    bool followLinks = false;
    const ExcludePatterns* exclude = nullptr;
    // A file not to pack (the output itself, when it lies in the folder):
    // device and inode, or none when `skipFile` is false.
    bool skipFile = false;
    dev_t skipDevice = 0;
    ino_t skipInode = 0;
};

// False, with a message naming the path, when something in the folder
// cannot be packed: a symbolic link (unless followed to a file or folder
// inside the folder), a device, socket or FIFO, a file of 4 GiB or more, a
// folder that cannot be read.
bool WalkFolder(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries,
                std::string* error);

// Opens a file or folder the walk found, refusing anything that is no
// longer what it saw; -1 with a message otherwise.
int OpenWalkedEntry(const TreeEntry& entry, struct stat* info, std::string* error);
