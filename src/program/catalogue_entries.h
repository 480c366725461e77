// The catalogue's entries one by one, for the modes that look at every entry
// without extracting it (--list, --test).
#pragma once

#include <cstdint>
#include <string>

#include "archive/catalogue.h"
#include "extract/extract.h"

struct CatalogueEntry {
    CentralHeader header;
    std::string name;     // as stored: code page 437 bytes, '/' between folders
    uint32_t dataOffset;  // where the entry's data starts, behind its local header
};

// Reads the entry whose central header is at `*position` and moves
// `*position` to the next one. The catalogue scan has made sure that the
// headers lie whole in the file.
void ReadCatalogueEntry(uint32_t* position, CatalogueEntry* entry);
// The same from the central directory alone, for a pass that needs no
// data: `dataOffset` is left 0 and the local header is not read (in a
// large archive each one lies in another part of the file).
void ReadCentralEntry(uint32_t* position, CatalogueEntry* entry);

// Where its data lies and what it must come to, for the entry writer.
EntryData EntryDataOf(const CatalogueEntry& entry);

// A folder entry, as the driver tells one: its folder attribute, or a name
// that ends in a separator.
bool IsFolderEntry(const CatalogueEntry& entry);

// ---- The entries' texts on the host ---------------------------------------

// The name (OEM bytes) as the file is called on the host once extracted, in
// UTF-8 with '/' between folders; control characters are shown as \xNN so
// that a name cannot steer the terminal.
std::string HostNameOf(const std::string& oemName);
// A Windows-1252 text of the settings in UTF-8, control characters escaped.
std::string HostTextOf(const char* ansi);
// The host's own bytes (a link's target), control characters escaped.
std::string HostTextEscaped(const std::string& host);
// "2024-05-31 13:45" from a DOS date and time.
std::string DosDateTimeText(uint16_t date, uint16_t time);
