// The destination folder proposed when --folder is not given: a folder of
// its own on drive C:, named after OUTPUT, so that the files of the archive
// never land loose among the user's own in a drive's root.
#pragma once

#include <string>

// "C:\" and OUTPUT's name without its extension as a DOS name that every
// version of DOS and Windows makes: at most 8 characters, letters in upper
// case, accents dropped, other characters that such names cannot hold as
// "_" ("projet final.run" gives C:\PROJET_F). ARCHIVE when nothing of the
// name is left.
std::string DefaultFolder(const std::string& output);
