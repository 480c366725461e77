#include "dos_metadata.h"

#include <cstdio>
#include <string_view>

#include "platform/kernel/attributes.h"
#include "platform/kernel/codepages.h"
#include "platform/kernel/dos_services.h"

namespace {

std::string CodePoint(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

// Characters that Windows refuses in a name ('/' separates the parts; a
// backslash would become one on extraction).
bool IsForbiddenInDosName(char32_t ch) {
    return ch < 0x20 || ch == 0x7F || std::u32string_view(U"\\:*?\"<>|").find(ch) != std::u32string_view::npos;
}

// The upper case of the letters DOS folds in code page 437: ASCII and the
// Latin-1 ones (à to þ).
char32_t UpperCase(char32_t ch) {
    if ((ch >= U'a' && ch <= U'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) {
        return ch - 0x20;
    }
    return ch;
}

}  // namespace

bool DosEntryName(const std::string& relativeUtf8, std::string* name, std::string* error) {
    std::string_view utf8 = relativeUtf8;
    size_t pos = 0;
    char32_t ch = 0;
    name->clear();
    while (pos < utf8.size()) {
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            *error = relativeUtf8 + ": the name is not valid UTF-8, so it has no code page 437 form";
            return false;
        }
        if (IsForbiddenInDosName(ch)) {
            *error = relativeUtf8 + ": the name holds the character " + CodePoint(ch) +
                     ", which DOS and Windows names cannot hold";
            return false;
        }
        int oem = ch == U'/' ? '/' : UnicodeToOem(ch);
        if (oem < 0) {
            *error = relativeUtf8 + ": the name holds the character " + CodePoint(ch) +
                     ", which has no code page 437 form";
            return false;
        }
        *name += static_cast<char>(oem);
    }
    return true;
}

std::string DosNameWarning(const std::string& relativeUtf8) {
    std::string_view utf8 = relativeUtf8;
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size() && DecodeUtf8(utf8, &pos, &ch)) {
        if (UnicodeToAnsi(ch) < 0) {
            return relativeUtf8 + ": the character " + CodePoint(ch) +
                   " has no Windows-1252 form; the extractor will name the file differently";
        }
    }
    return "";
}

std::string DosComparisonKey(const std::string& relativeUtf8) {
    std::string_view utf8 = relativeUtf8;
    std::string key;
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size() && DecodeUtf8(utf8, &pos, &ch)) {
        AppendUtf8(&key, UpperCase(ch));
    }
    return key;
}

DosDateTime DosDateTimeOf(const struct stat& info) {
    DosDateTime when;
    PackDosDateTime(info.st_mtime, &when.date, &when.time);
    return when;
}

uint16_t DosAttributesOf(int fd, const struct stat& info) {
    return DosAttributesOfOpenFile(fd, info);
}
