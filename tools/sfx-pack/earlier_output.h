// What stands at OUTPUT before the folder form replaces it. A file inside
// the folder being packed is the user's data, not a place to write to;
// the one exception is an earlier self-extracting file, which packing the
// folder again into the same name is meant to replace.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "folder_walk.h"
#include "messages.h"

// True when `path` is a self-extracting file: an extractor image (an ELF
// program whose first image size record lies inside the image it measures)
// with something behind the image.
bool IsSelfExtractingFile(const std::string& path);

// True when the name `path` itself (its last part not followed, should it
// be a link) lies inside `folder` or below.
bool NameLiesInside(const std::string& path, const std::string& folder);

// What stands at OUTPUT before the folder is walked.
struct ExistingOutput {
    std::string path;
    // OUTPUT leads to a regular file (`info`), which may be a
    // self-extracting file.
    bool exists = false;
    bool earlier = false;
    // OUTPUT's own name is a symbolic link.
    bool link = false;
    // OUTPUT's name with its folder resolved: the name the new file takes.
    std::string ownName;
    struct stat info {};
};

ExistingOutput ExistingOutputAt(const std::string& output);

// Sets OUTPUT apart from the walked entries. The new file takes OUTPUT's
// own name: an earlier self-extracting file of the folder under that name
// is replaced, so it leaves `entries` (its paths go to `leftOut`). Any
// other way OUTPUT is a file of the folder adds a fault: under its own
// name a file of the user's, under another (a symbolic or hard link) a
// file that would stay in the folder as it is, and be packed, while its
// other name is replaced.
void SetOutputApart(const ExistingOutput& output, const std::string& folder, std::vector<TreeEntry>* entries,
                    std::vector<std::string>* leftOut, Faults* faults);
