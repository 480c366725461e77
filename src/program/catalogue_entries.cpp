/*
 * Reads the archive's entries one at a time from the central directory and turns their fields into
 * input for the entry writer and into printable text. The caller holds the position and hands it
 * back for the next entry. Each read seeks first, so the shared archiveFile offset need not be
 * kept between calls.
 */
#include "program/catalogue_entries.h"

#include <cstdio>

#include "archive/settings.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr DWORD FOLDER_ATTRIBUTE = 0x10;

std::string EscapeControls(const std::string& utf8) {
    std::string shown;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through instead of comparing as negative and
    // being escaped.
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace

void ReadCentralEntry(uint32_t* position, CatalogueEntry* entry) {
    entry->header = {};
    _lseek(archiveFile, static_cast<int32_t>(*position), 0);
    _read(archiveFile, &entry->header, sizeof entry->header);
    entry->name.assign(entry->header.nameLength, '\0');
    int16_t count = _read(archiveFile, entry->name.data(), entry->header.nameLength);
    // A short read keeps the bytes that came, a failed one leaves the name empty; the position
    // moves by the recorded lengths either way.
    entry->name.resize(count > 0 ? static_cast<size_t>(count) : 0);
    *position += uint32_t{sizeof entry->header} + entry->header.nameLength + entry->header.extraLength +
                 entry->header.commentLength;
    entry->dataOffset = 0;
}

void ReadCatalogueEntry(uint32_t* position, CatalogueEntry* entry) {
    ReadCentralEntry(position, entry);
    LocalHeader local = {};
    _lseek(archiveFile, static_cast<int32_t>(entry->header.localHeaderOffset), 0);
    _read(archiveFile, &local, sizeof local);
    // The local header's own lengths count here, as its extra field may differ from the central
    // one: 1000 + 30 + 8 + 28 gives 1066.
    entry->dataOffset = entry->header.localHeaderOffset + uint32_t{sizeof local} + local.nameLength + local.extraLength;
}

EntryData EntryDataOf(const CatalogueEntry& entry) {
    EntryData data;
    data.dataOffset = static_cast<int32_t>(entry.dataOffset);
    data.method = entry.header.method;
    data.compressedSize = static_cast<int32_t>(entry.header.compressedSize);
    data.uncompressedSize = entry.header.uncompressedSize;
    data.crc32 = entry.header.crc32;
    return data;
}

bool IsFolderEntry(const CatalogueEntry& entry) {
    bool endsInSeparator = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
    return endsInSeparator || (entry.header.externalAttributes & FOLDER_ATTRIBUTE) != 0;
}

std::string HostNameOf(const std::string& oemName) {
    std::string name = oemName;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return EscapeControls(OemToUtf8(name));
}

std::string HostTextOf(const char* ansi) { return EscapeControls(AnsiToUtf8(ansi)); }

std::string HostTextEscaped(const std::string& host) { return EscapeControls(host); }

std::string DosDateTimeText(uint16_t date, uint16_t time) {
    char text[32];
    // Date 0x58BF and time 0x6DA0 give 2024-05-31 13:45; the time's low five bits, the seconds,
    // are dropped.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980u + (date >> 9), (date >> 5) & 15u, date & 31u,
                  time >> 11, (time >> 5) & 63u);
    return text;
}
