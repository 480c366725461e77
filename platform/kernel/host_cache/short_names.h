// DOS 8.3 names of host files.
//
// A host name that is already a valid 8.3 name is its own short name, in
// upper case. Every other name gets an alias: up to six valid characters of
// its base name in upper case, "~" and a number, then up to three characters
// of its extension ("Read me first.text" -> "README~1.TEX"). Upper case is
// that of ASCII and Latin-1, by which names are matched; a letter whose
// capital or small form code page 437 lacks is not valid ("fenêtre.txt" ->
// "FEN_TR~1.TXT"), as its short form would also match its other form. Numbers are
// given in sorted order of the host names of a folder, skipping any that
// would repeat a name already there, so a folder's aliases are stable as
// long as its contents are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ShortEntry {
    std::string host;       // host name (UTF-8)
    std::string shortName;  // its 8.3 name (OEM bytes)
};

// The names in a host folder, without "." and "..", in byte order. `listed`,
// when given, says whether the folder could be read at all.
std::vector<std::string> ListFolder(const std::string& dir, bool* listed = nullptr);

// Every entry of a host folder with its short name (from the folder's index).
std::vector<ShortEntry> ShortNamesInFolder(const std::string& dir);

// The short name of entry `host` of folder `dir`; false when it is not there.
bool ShortNameInFolder(const std::string& dir, const std::string& host, std::string* shortName);

// Whether a UTF-8 name is a valid 8.3 name; its upper-case OEM form if so.
bool IsShortName(std::string_view utf8, std::string* upperOem);

// What an alias is made of: the name's base and extension cut to the
// characters an alias keeps.
struct AliasParts {
    std::string base;       // at most six characters
    std::string extension;  // at most three characters
};
AliasParts AliasPartsOf(std::string_view host);
// The alias with its "~" and number ("README~1.TEX").
std::string AliasWithNumber(const AliasParts& parts, int number);

// DOS names compare without regard to letter case (ASCII and Latin-1).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A name with its letters folded, so that two names are the same to
// SameNameIgnoringCase exactly when they are equal or have the same folded
// form. False for malformed UTF-8, which only matches itself.
bool FoldedName(std::string_view utf8, std::string* folded);
