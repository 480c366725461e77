// Entry names as the extractor reads them. The extractor takes the bytes of
// a name as code page 437, as DOS did; today's tools store names in UTF-8
// (flagged by general purpose bit 11, given in a Unicode path extra field,
// or, on Unix, simply as the bytes of the host name). Such names are written
// in their code page 437 form.
#pragma once

#include <string>
#include <string_view>

#include "transliteration.h"
#include "zip_format.h"

// A central header with what follows its fixed part.
struct EntryText {
    const CentralHeader* header;
    std::string_view name;
    std::string_view extra;
    std::string_view comment;
};

// The entry whose central header, read into `header`, stands at `central`.
EntryText EntryTextAt(std::string_view zip, size_t central, const CentralHeader* header);

struct OemName {
    // False: the entry's name, comment and Unicode path fields stay as
    // they are (a name of plain ASCII). True: the name below, with a fresh
    // Unicode path field.
    bool rewritten = false;
    std::string name;     // code page 437
    std::string comment;  // code page 437 where it was UTF-8, else as stored
    // The Unicode text the name was written from, and how.
    std::string utf8;
    OemSpelling spelling;
};

// The code page 437 form of an entry's name; with `transliterate`,
// characters code page 437 lacks are spelt in ASCII. False, with a message
// that names the entry, when the name is Unicode text holding a character
// that has no such form, or flagged UTF-8 without being so.
bool OemNameOf(const EntryText& entry, bool transliterate, OemName* result, std::string* error);

// The entry's name for messages, in UTF-8.
std::string EntryName(const EntryText& entry);
