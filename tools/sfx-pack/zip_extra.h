// The extra fields behind an entry's name: a run of fields, each an id, a
// size and that many bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "zip_bytes.h"

// Calls `visit(id, start, size)` for each whole field of `extra`, `start`
// and `size` taking in the four bytes of id and size.
template <typename Visit>
void ForEachExtraField(std::string_view extra, Visit visit) {
    size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        uint16_t id = Read16(extra, pos);
        size_t size = Read16(extra, pos + 2);
        if (pos + 4 + size > extra.size()) {
            return;
        }
        visit(id, pos, 4 + size);
        pos += 4 + size;
    }
}

// The data of the first field with that id; false when there is none.
bool FindExtraField(std::string_view extra, uint16_t id, std::string_view* data);

// The extra field without the fields of those ids; bytes behind the last
// whole field are kept as they were.
std::string WithoutExtraFields(std::string_view extra, std::initializer_list<uint16_t> ids);

// A name of plain ASCII reads alike in every reader.
bool IsAscii(std::string_view text);

// Info-ZIP's Unicode path field for a code page 437 name: version 1, the
// CRC-32 of the name as stored, the name in UTF-8. Empty for a name of
// plain ASCII, which every reader reads alike.
std::string UnicodePathField(std::string_view oemName);
