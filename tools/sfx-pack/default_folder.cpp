#include "default_folder.h"

#include <string_view>

#include "platform/kernel/codepages/codepages.h"
#include "transliteration.h"

namespace {

constexpr size_t SHORT_NAME_LENGTH = 8;

// Letters with accents that code page 437 has, and the letters without.
constexpr std::u32string_view ACCENTED = U"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöøùúûüýÿ";
constexpr std::string_view PLAIN = "AAAAAACEEEEIIIINOOOOOOUUUUYaaaaaaceeeeiiiinoooooouuuuyy";
static_assert(ACCENTED.size() == PLAIN.size());

// The punctuation that short names hold besides letters and digits.
constexpr std::string_view SHORT_NAME_SIGNS = "!#$%&'()-@^_`{}~";

// Names DOS keeps for its devices: a folder cannot be called so.
constexpr std::string_view DEVICE_NAMES[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};

std::string LastPartWithoutExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
}

// The character in a short name: ASCII, in upper case; '_' for none.
std::string ShortNameSpelling(char32_t ch) {
    std::string ascii;
    if (ch < 0x80) {
        ascii = std::string(1, static_cast<char>(ch));
    } else if (size_t at = ACCENTED.find(ch); at != std::u32string_view::npos) {
        ascii = std::string(1, PLAIN[at]);
    } else if (ch == U'æ' || ch == U'Æ') {
        ascii = "AE";
    } else if (ch == U'ß') {
        ascii = "SS";
    } else if (const char* spelt = AsciiSpelling(ch)) {
        ascii = spelt;
    }
    std::string result;
    for (char c : ascii) {
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    SHORT_NAME_SIGNS.find(c) != std::string_view::npos;
        result += !kept ? '_' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result.empty() ? "_" : result;
}

bool IsDeviceName(std::string_view name) {
    for (std::string_view device : DEVICE_NAMES) {
        if (name == device) {
            return true;
        }
    }
    bool numbered = name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT"));
    return numbered && name[3] >= '1' && name[3] <= '9';
}

}  // namespace

std::string DefaultFolder(const std::string& output) {
    std::string utf8 = LastPartWithoutExtension(output);
    std::string name;
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size()) {
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            ch = U'_';
            pos++;
        }
        for (char c : ShortNameSpelling(ch)) {
            // Runs of characters that have no place become one '_'.
            if (c != '_' || (!name.empty() && name.back() != '_')) {
                name += c;
            }
        }
    }
    name = name.substr(0, SHORT_NAME_LENGTH);
    while (name.ends_with('_')) {
        name.pop_back();
    }
    if (name.empty()) {
        name = "ARCHIVE";
    } else if (IsDeviceName(name)) {
        name += '_';
    }
    return "C:\\" + name;
}
