// Whole-file reading, the all-or-nothing writing of sfx-pack, and the
// folders it writes into and runs from.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

bool ReadWholeFile(const std::string& path, std::string* data, std::string* error);

// Writes the parts one after the other into a temporary file in the
// folder of `path`, gives it the run bit and renames it to `path`; on
// failure nothing is left behind.
bool WriteExecutableFile(const std::string& path, std::initializer_list<std::string_view> parts, std::string* error);

// The folder part of `path` with its trailing slash; "./" for a bare name.
std::string FolderOf(const std::string& path);

// The folder of the running program, with a trailing slash.
std::string ProgramFolder();

// False, with a message, when the folder OUTPUT is to be written in does
// not exist or is not a folder.
bool CheckOutputFolder(const std::string& output, std::string* error);
