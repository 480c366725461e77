// What stands at OUTPUT before the folder form replaces it. A file inside
// the folder being packed is the user's data, not a place to write to;
// the one exception is an earlier self-extracting file, which packing the
// folder again into the same name is meant to replace.
#pragma once

#include <string>

// True when `path` is a self-extracting file: an extractor image (an ELF
// program whose first image size record lies inside the image it measures)
// with something behind the image.
bool IsSelfExtractingFile(const std::string& path);

// True when the name `path` itself (its last part not followed, should it
// be a link) lies inside `folder` or below.
bool NameLiesInside(const std::string& path, const std::string& folder);
