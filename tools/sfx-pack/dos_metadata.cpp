#include "dos_metadata.h"

#include <cstdio>
#include <string_view>

#include "platform/kernel/attributes.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_services.h"

namespace {

// The letters of code page 437 that Unicode also writes as a letter and a
// combining accent (the decomposed form, which some systems give names):
// such pairs are put together.
struct Composition {
    char32_t letter;
    char32_t accent;
    char32_t composed;
};
constexpr Composition COMPOSITIONS[] = {
    {U'A', 0x0308, 0x00C4}, {U'A', 0x030A, 0x00C5}, {U'C', 0x0327, 0x00C7}, {U'E', 0x0301, 0x00C9},
    {U'N', 0x0303, 0x00D1}, {U'O', 0x0308, 0x00D6}, {U'U', 0x0308, 0x00DC}, {U'a', 0x0300, 0x00E0},
    {U'a', 0x0301, 0x00E1}, {U'a', 0x0302, 0x00E2}, {U'a', 0x0308, 0x00E4}, {U'a', 0x030A, 0x00E5},
    {U'c', 0x0327, 0x00E7}, {U'e', 0x0300, 0x00E8}, {U'e', 0x0301, 0x00E9}, {U'e', 0x0302, 0x00EA},
    {U'e', 0x0308, 0x00EB}, {U'i', 0x0300, 0x00EC}, {U'i', 0x0301, 0x00ED}, {U'i', 0x0302, 0x00EE},
    {U'i', 0x0308, 0x00EF}, {U'n', 0x0303, 0x00F1}, {U'o', 0x0300, 0x00F2}, {U'o', 0x0301, 0x00F3},
    {U'o', 0x0302, 0x00F4}, {U'o', 0x0308, 0x00F6}, {U'u', 0x0300, 0x00F9}, {U'u', 0x0301, 0x00FA},
    {U'u', 0x0302, 0x00FB}, {U'u', 0x0308, 0x00FC}, {U'y', 0x0308, 0x00FF},
};

// The characters of a UTF-8 name, accents put together with their letters;
// false when the UTF-8 is malformed.
bool Characters(std::string_view utf8, std::u32string* characters) {
    size_t pos = 0;
    char32_t ch = 0;
    characters->clear();
    while (pos < utf8.size()) {
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            return false;
        }
        if (!characters->empty()) {
            for (const Composition& pair : COMPOSITIONS) {
                if (pair.accent == ch && pair.letter == characters->back()) {
                    characters->back() = pair.composed;
                    ch = 0;
                    break;
                }
            }
        }
        if (ch != 0) {
            characters->push_back(ch);
        }
    }
    return true;
}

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

bool DosEntryName(const std::string& relativeUtf8, bool transliterate, OemSpelling* name, std::string* error) {
    std::u32string characters;
    if (!Characters(relativeUtf8, &characters)) {
        *error = "the name is not valid UTF-8, so it has no code page 437 form";
        return false;
    }
    *name = OemSpelling{};
    for (char32_t ch : characters) {
        if (ch != U'/' && IsForbiddenInDosName(ch)) {
            *error = "the name holds the character " + CodePoint(ch) + ", which DOS and Windows names cannot hold";
            return false;
        }
        if (!SpellCharacter(ch, transliterate, name)) {
            *error = "the name holds the character " + CodePoint(ch) + ", which has no code page 437 form" +
                     TransliterationHint(ch, transliterate);
            return false;
        }
    }
    return true;
}

std::string DosNameWarning(const std::string& relativeUtf8) {
    std::u32string characters;
    Characters(relativeUtf8, &characters);
    for (char32_t ch : characters) {
        if (UnicodeToAnsi(ch) < 0) {
            return relativeUtf8 + ": the character " + CodePoint(ch) +
                   " has no Windows-1252 form; the extractor will name the file differently";
        }
    }
    return "";
}

std::string DosComparisonKey(const std::string& relativeUtf8) {
    std::u32string characters;
    Characters(relativeUtf8, &characters);
    std::string key;
    for (char32_t ch : characters) {
        AppendUtf8(&key, UpperCase(ch));
    }
    return key;
}

DosDateTime DosDateTimeOf(const struct stat& info) {
    DosDateTime when;
    PackDosDateTime(info.st_mtime, &when.date, &when.time);
    return when;
}

uint16_t DosAttributesOf(int fd, const struct stat& info) { return DosAttributesOfOpenFile(fd, info); }
