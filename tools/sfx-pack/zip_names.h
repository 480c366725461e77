// Entry names as the extractor reads them. The extractor takes the bytes of
// a name as code page 437, as DOS did; today's tools store names in UTF-8
// (flagged by general purpose bit 11, given in a Unicode path extra field,
// or, on Unix, simply as the bytes of the host name). Such names are written
// in their code page 437 form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/catalogue.h"

// General purpose bit 11: the name and comment are UTF-8.
constexpr uint16_t UTF8_NAME_FLAG = 0x0800;

// A central header with what follows its fixed part.
struct EntryText {
    const CentralHeader* header;
    std::string_view name;
    std::string_view extra;
    std::string_view comment;
};

struct OemName {
    // False: the entry's headers stay byte for byte.
    bool rewritten = false;
    std::string name;     // code page 437
    std::string comment;  // code page 437 where it was UTF-8, else as stored
};

// The code page 437 form of an entry's name. False, with a message that
// names the entry, when the name is Unicode text holding a character that
// code page 437 lacks, or flagged UTF-8 without being so.
bool OemNameOf(const EntryText& entry, OemName* result, std::string* error);

// An extra field without its Unicode path fields: they describe the name as
// it was stored, and would contradict a rewritten one.
std::string WithoutUnicodePath(std::string_view extra);
