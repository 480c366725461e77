// The French forms of the command line's texts, found by their English ones
// (which must stay the very texts the code says). The French ones are
// Windows-1252, letters beyond ASCII as escapes.
#include "program/console_texts.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/codepages/codepages.h"

namespace {

// The English texts, which the code's own literals are merged with, and
// the French ones in the same order as one run of text ended by NULs, which
// holds no pointer for the loader to fix up.
#define TEXT(english, french) english,
const char* const ENGLISH[] = {
#include "program/console_text_pairs.inc"
};
#undef TEXT
#define TEXT(english, french) french "\0"
constexpr char FRENCH[] =
#include "program/console_text_pairs.inc"
    ;
#undef TEXT

constexpr size_t TRANSLATION_COUNT = sizeof ENGLISH / sizeof ENGLISH[0];

// The text after `text` in a run of them.
const char* NextText(const char* text) { return text + std::strlen(text) + 1; }

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides, as for
// the host's own programs: "fr", "fr_FR.UTF-8", "fr_CA@euro"...
bool LocaleIsFrench() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        return std::strncmp(value, "fr", 2) == 0 && (value[2] == '\0' || std::strchr("_.@", value[2]) != nullptr);
    }
    return false;
}

}  // namespace

bool SpeaksFrench() {
    static const bool french = LocaleIsFrench();
    return french;
}

const char* Say(const char* english) {
    if (!SpeaksFrench()) return english;
    // Each French text is made UTF-8 once, on first use.
    static std::string utf8[TRANSLATION_COUNT];
    const char* french = FRENCH;
    for (size_t i = 0; i < TRANSLATION_COUNT; i++, french = NextText(french)) {
        if (std::strcmp(ENGLISH[i], english) != 0) continue;
        if (utf8[i].empty()) utf8[i] = AnsiToUtf8(french);
        return utf8[i].c_str();
    }
    return english;
}
