// --transliterate: characters common in names that code page 437 lacks
// (the French œ, the euro sign, typographic quotes, capitals with accents,
// the letters of central European languages) spelt with the nearest ASCII.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The ASCII spelling of a character that code page 437 lacks; nullptr when
// there is none. The spellings hold no character that DOS refuses in names
// (a double quote becomes a single one).
const char* AsciiSpelling(char32_t ch);

// A UTF-8 name in code page 437.
struct OemSpelling {
    std::string oem;
    // The parts of the name ('/' between them) that hold a character
    // spelt in ASCII.
    std::vector<size_t> spelledParts;
    // The first character with no form, when there is one.
    char32_t missing = 0;
    // The part the next character goes into.
    size_t part = 0;
};

// False when a character has no code page 437 form (nor, with
// `transliterate`, an ASCII spelling), or the UTF-8 is malformed
// (`missing` 0).
bool SpellInOem(std::string_view utf8, bool transliterate, OemSpelling* spelling);
// Appends one character of a name to `spelling`; false, with `missing`
// set, when it has no form.
bool SpellCharacter(char32_t ch, bool transliterate, OemSpelling* spelling);

// For a message about a character without a code page 437 form, when
// --transliterate was not given and would spell it: what it writes.
std::string TransliterationHint(char32_t ch, bool transliterate);

// Warns once for each part of a name spelt otherwise, with the name up to
// that part both ways: a folder's other entries are not warned about again.
class SpellingWarnings {
public:
    void Warn(std::string_view utf8, const OemSpelling& spelling);

private:
    std::set<std::string> warned_;
};
