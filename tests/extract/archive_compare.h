// Extracted trees held against the archives they came from.
#pragma once

#include <string>
#include <vector>

#include "../pack/pack_support.h"

// Compares the extracted tree with the archive as Python's zipfile reads it:
// every entry's content (an entry whose name ends in a slash or backslash,
// or that has the folder bit, is a folder), the DOS date and time as the
// host's local time, read-only as the lack of write permission, and hidden,
// system and archive as the layer keeps them (where the file system has
// extended attributes). "" when all agree, else what differs.
std::string CompareWithArchive(const ScratchFolder& folder, const std::string& zip, const std::string& dest);

// Every path below `root`, relative to it, sorted.
std::vector<std::string> ListTree(const std::string& root);
