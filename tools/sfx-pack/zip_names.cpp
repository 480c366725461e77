#include "zip_names.h"

#include <zlib.h>

#include <cstdio>

#include "platform/kernel/codepages/codepages.h"
#include "messages.h"
#include "zip_bytes.h"
#include "zip_extra.h"

namespace {

constexpr int MADE_BY_UNIX = 3;

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    char32_t ch;
    while (pos < text.size()) {
        if (!DecodeUtf8(text, &pos, &ch)) {
            return false;
        }
    }
    return true;
}

// The UTF-8 name of a Unicode path field that belongs to the stored name:
// version 1, the CRC-32 of the stored name it was made for, and a name.
bool UnicodePathName(std::string_view extra, std::string_view storedName, std::string* utf8) {
    bool found = false;
    ForEachExtraField(extra, [&](uint16_t id, size_t start, size_t size) {
        if (found || id != UNICODE_PATH_ID || size <= 9) {
            return;
        }
        std::string_view field = extra.substr(start + 4, size - 4);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(storedName.data()), static_cast<uInt>(storedName.size()));
        std::string_view name = field.substr(5);
        if (static_cast<uint8_t>(field[0]) == UNICODE_PATH_VERSION && Read32(field, 1) == crc && IsValidUtf8(name)) {
            *utf8 = name;
            found = true;
        }
    });
    return found;
}

bool HasUnicodePath(std::string_view extra) {
    std::string_view field;
    return FindExtraField(extra, UNICODE_PATH_ID, &field);
}

std::string CharacterName(char32_t ch) {
    char name[32];
    std::snprintf(name, sizeof name, "the character U+%04X", static_cast<unsigned>(ch));
    return name;
}

enum class NameKind { Oem, Unicode, BrokenUtf8 };

// How the stored name is to be read; for Unicode, its text.
NameKind KindOfName(const EntryText& entry, std::string* utf8) {
    const CentralHeader& header = *entry.header;
    if (header.flags & UTF8_NAME_FLAG) {
        *utf8 = entry.name;
        return IsValidUtf8(entry.name) ? NameKind::Unicode : NameKind::BrokenUtf8;
    }
    if (UnicodePathName(entry.extra, entry.name, utf8)) {
        return NameKind::Unicode;
    }
    // Unix tools write the host name's bytes unflagged; on today's systems
    // these are UTF-8, and unzip on Unix reads them so.
    if ((header.versionMadeBy >> 8) == MADE_BY_UNIX && !IsAscii(entry.name) && IsValidUtf8(entry.name)) {
        *utf8 = entry.name;
        return NameKind::Unicode;
    }
    return NameKind::Oem;
}

// A code page 437 name beyond ASCII keeps its bytes, with a Unicode path
// field beside it: readers that take unflagged names in another character
// set then name the file as the extractor does.
bool KeepOemName(const EntryText& entry, OemName* result) {
    if (IsAscii(entry.name)) {
        return true;
    }
    result->name = entry.name;
    result->comment = entry.comment;
    result->utf8 = OemToUtf8(entry.name);
    result->rewritten = true;
    return true;
}

}  // namespace

EntryText EntryTextAt(std::string_view zip, size_t central, const CentralHeader* header) {
    size_t name = central + sizeof *header;
    size_t extra = name + header->nameLength;
    size_t comment = extra + header->extraLength;
    return {header, zip.substr(name, header->nameLength), zip.substr(extra, header->extraLength),
            zip.substr(comment, header->commentLength)};
}

bool OemNameOf(const EntryText& entry, bool transliterate, OemName* result, std::string* error) {
    result->rewritten = false;
    std::string utf8;
    switch (KindOfName(entry, &utf8)) {
        case NameKind::Oem: return KeepOemName(entry, result);
        case NameKind::BrokenUtf8:
            *error = "entry " + NameText(OemToUtf8(entry.name)) + ": the name is flagged UTF-8 but is not valid UTF-8";
            return false;
        case NameKind::Unicode: break;
    }
    // A name of plain ASCII reads the same either way; it is left alone
    // unless a Unicode path field goes with it.
    if (IsAscii(utf8) && utf8 == entry.name && !HasUnicodePath(entry.extra)) {
        return true;
    }
    if (!SpellInOem(utf8, transliterate, &result->spelling)) {
        *error = "entry " + NameText(utf8) + ": the name holds " + CharacterName(result->spelling.missing) +
                 ", which code page 437 lacks" + TransliterationHint(result->spelling.missing, transliterate);
        return false;
    }
    result->name = result->spelling.oem;
    result->utf8 = utf8;
    result->comment = entry.comment;
    std::string oemComment;
    if ((entry.header->flags & UTF8_NAME_FLAG) && Utf8ToOem(entry.comment, &oemComment)) {
        result->comment = oemComment;
    }
    result->rewritten = true;
    return true;
}

std::string EntryName(const EntryText& entry) {
    std::string utf8;
    return KindOfName(entry, &utf8) == NameKind::Unicode ? utf8 : OemToUtf8(entry.name);
}
