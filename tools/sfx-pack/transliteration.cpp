#include "transliteration.h"

#include "messages.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// One character may become several, as U+0152 becomes "OE".
struct Spelling {
    char32_t ch;
    const char* ascii;
};

// clang-format off
constexpr Spelling SPELLINGS[] = {
    // Signs of Latin-1 that code page 437 lacks.
    {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x00B4, "'"}, {0x00B3, "3"}, {0x00B9, "1"},
    // Letters with accents, ligatures and other Latin letters: the letter
    // without its accent.
    {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"}, {0x00C8, "E"}, {0x00CA, "E"}, {0x00CB, "E"},
    {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"}, {0x00D0, "D"}, {0x00D2, "O"}, {0x00D3, "O"},
    {0x00D4, "O"}, {0x00D5, "O"}, {0x00D7, "x"}, {0x00D8, "O"}, {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"},
    {0x00DD, "Y"}, {0x00DE, "Th"}, {0x00E3, "a"}, {0x00F0, "d"}, {0x00F5, "o"}, {0x00F8, "o"}, {0x00FD, "y"},
    {0x00FE, "th"}, {0x0100, "A"}, {0x0101, "a"}, {0x0102, "A"}, {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"},
    {0x0106, "C"}, {0x0107, "c"}, {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"}, {0x010B, "c"}, {0x010C, "C"},
    {0x010D, "c"}, {0x010E, "D"}, {0x010F, "d"}, {0x0110, "D"}, {0x0111, "d"}, {0x0112, "E"}, {0x0113, "e"},
    {0x0114, "E"}, {0x0115, "e"}, {0x0116, "E"}, {0x0117, "e"}, {0x0118, "E"}, {0x0119, "e"}, {0x011A, "E"},
    {0x011B, "e"}, {0x011C, "G"}, {0x011D, "g"}, {0x011E, "G"}, {0x011F, "g"}, {0x0120, "G"}, {0x0121, "g"},
    {0x0122, "G"}, {0x0123, "g"}, {0x0124, "H"}, {0x0125, "h"}, {0x0126, "H"}, {0x0127, "h"}, {0x0128, "I"},
    {0x0129, "i"}, {0x012A, "I"}, {0x012B, "i"}, {0x012C, "I"}, {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"},
    {0x0130, "I"}, {0x0131, "i"}, {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"}, {0x0135, "j"}, {0x0136, "K"},
    {0x0137, "k"}, {0x0138, "k"}, {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"}, {0x013C, "l"}, {0x013D, "L"},
    {0x013E, "l"}, {0x013F, "L"}, {0x0140, "l"}, {0x0141, "L"}, {0x0142, "l"}, {0x0143, "N"}, {0x0144, "n"},
    {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"}, {0x0148, "n"}, {0x0149, "'n"}, {0x014A, "N"}, {0x014B, "n"},
    {0x014C, "O"}, {0x014D, "o"}, {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"}, {0x0151, "o"}, {0x0152, "OE"},
    {0x0153, "oe"}, {0x0154, "R"}, {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"}, {0x0159, "r"},
    {0x015A, "S"}, {0x015B, "s"}, {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"}, {0x015F, "s"}, {0x0160, "S"},
    {0x0161, "s"}, {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"}, {0x0166, "T"}, {0x0167, "t"},
    {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"}, {0x016D, "u"}, {0x016E, "U"},
    {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"}, {0x0172, "U"}, {0x0173, "u"}, {0x0174, "W"}, {0x0175, "w"},
    {0x0176, "Y"}, {0x0177, "y"}, {0x0178, "Y"}, {0x0179, "Z"}, {0x017A, "z"}, {0x017B, "Z"}, {0x017C, "z"},
    {0x017D, "Z"}, {0x017E, "z"}, {0x017F, "s"},
    // Typographic spaces, dashes, quotes and signs.
    {0x2002, " "}, {0x2003, " "}, {0x2009, " "}, {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"},
    {0x2014, "-"}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, ","}, {0x201B, "'"}, {0x201C, "'"}, {0x201D, "'"},
    {0x201E, "'"}, {0x2026, "..."}, {0x2039, "'"}, {0x203A, "'"}, {0x202F, " "}, {0x20AC, "EUR"},
    {0x2122, "TM"},
};
// clang-format on

}  // namespace

const char* AsciiSpelling(char32_t ch) {
    // A plain scan, so the table needs no order; for a character listed twice the first entry
    // would win.
    for (const Spelling& spelling : SPELLINGS) {
        if (spelling.ch == ch) {
            return spelling.ascii;
        }
    }
    return nullptr;
}

bool SpellCharacter(char32_t ch, bool transliterate, OemSpelling* spelling) {
    // The code page is asked first, so a character it has keeps its byte even when transliteration
    // is on.
    int byte = UnicodeToOem(ch);
    if (byte >= 0) {
        spelling->oem += static_cast<char>(byte);
        // The slash belongs to the part it ends; only what follows counts as the next one. In
        // "a/b/c" the parts are 0, 1 and 2.
        spelling->part += ch == U'/' ? 1 : 0;
        return true;
    }
    const char* ascii = transliterate ? AsciiSpelling(ch) : nullptr;
    if (ascii == nullptr) {
        // What was appended before this character stays in oem, so after a failure it holds only
        // the start of the name.
        spelling->missing = ch;
        return false;
    }
    spelling->oem += ascii;
    // Part numbers only grow, so a look at the last one is enough to list each part once: "œœ/a/ś"
    // gives 0 and 2.
    if (spelling->spelledParts.empty() || spelling->spelledParts.back() != spelling->part) {
        spelling->spelledParts.push_back(spelling->part);
    }
    return true;
}

bool SpellInOem(std::string_view utf8, bool transliterate, OemSpelling* spelling) {
    *spelling = OemSpelling{};
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size()) {
        // Malformed UTF-8 stops before SpellCharacter is called, so missing keeps the 0 from the
        // reset above, which tells this failure from a character without a form.
        if (!DecodeUtf8(utf8, &pos, &ch) || !SpellCharacter(ch, transliterate, spelling)) {
            return false;
        }
    }
    return true;
}

std::string TransliterationHint(char32_t ch, bool transliterate) {
    const char* ascii = AsciiSpelling(ch);
    // The hint is empty when the option is already on, or when it would not help.
    if (transliterate || ascii == nullptr) {
        return "";
    }
    return "; --transliterate writes it " + NameText(ascii);
}

namespace {

// The name up to the end of its part `part` (counting from 0).
std::string_view UpToPart(std::string_view name, size_t part) {
    size_t slash = 0;
    size_t from = 0;
    // Each round passes one slash. For "a/b/c", part 1 ends at the slash at index 3 and gives
    // "a/b/"; part 2 finds no further slash and gives the whole name.
    for (size_t i = 0; i <= part; i++) {
        slash = name.find('/', from);
        if (slash == std::string_view::npos) {
            return name;
        }
        from = slash + 1;
    }
    return name.substr(0, slash + 1);
}

}  // namespace

// The spelling must have been made from this same name, as its part numbers are used to cut both
// forms.
void SpellingWarnings::Warn(std::string_view utf8, const OemSpelling& spelling) {
    for (size_t part : spelling.spelledParts) {
        std::string original(UpToPart(utf8, part));
        // The set holds the UTF-8 text up to the part, so "œ/ś" warns for "œ/" and for "œ/ś", and
        // a later "œ/a" not at all. The call below needs its "::", since a plain Warn would find
        // this method.
        if (warned_.insert(original).second) {
            ::Warn(NameText(original) + " is written " + NameText(OemToUtf8(UpToPart(spelling.oem, part))) +
                   ": code page 437 has no form for some of its characters (--transliterate)");
        }
    }
}
