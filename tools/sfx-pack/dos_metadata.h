// What an entry of the folder form records in DOS terms: its name in code
// page 437, its date and time in local time, its attributes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "transliteration.h"

// The archive name of a path relative to the packed folder ('/' between
// its parts; a folder's ends in '/'): code page 437, as the extractor and
// DOS read it; with `transliterate`, characters it lacks are spelt in
// ASCII. False, with the reason (the path is the caller's to name), when a
// character has no such form or cannot stand in a DOS or Windows name. A letter written as a
// letter and a combining accent counts as the accented letter.
bool DosEntryName(const std::string& relativeUtf8, bool transliterate, OemSpelling* name, std::string* error);

// A warning for a name the extractor will not give back as it is (empty
// when there is none): the extractor creates files under their Windows-1252
// names, which lack some code page 437 characters.
std::string DosNameWarning(const std::string& relativeUtf8);

// The name as DOS compares names: letters in upper case.
std::string DosComparisonKey(const std::string& relativeUtf8);

struct DosDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
};
// The modification time in local time, as the extractor gives it back.
DosDateTime DosDateTimeOf(const struct stat& info);

// The DOS attributes of an open file or folder, as the extractor restores
// them: read-only from the write bits (a folder's from user.DOSATTRIB),
// hidden, system and archive from user.DOSATTRIB where present; a file
// without it has the archive bit, as DOS gives a new file.
uint16_t DosAttributesOf(int fd, const struct stat& info);
