#include "platform/kernel/host_cache/short_names.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/host_cache/host_open.h"

namespace {

// Characters DOS accepts in a name besides letters, digits and OEM bytes
// above 0x7F.
bool IsValidNameByte(unsigned char c) {
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

char32_t FoldCase(char32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return ch + 0x20;
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 0x20;
    return ch;
}

// The OEM byte a short name holds for a character: its capital, as names
// are matched without regard to case; -1 when the set lacks the capital or
// the small letter. Every case variant of a short name can then be written
// in the set and has the same short form, so a short name never matches a
// long name of another entry.
int ShortNameByte(char32_t ch) {
    char32_t lower = FoldCase(ch);
    char32_t upper = FoldCase(lower - 0x20) == lower ? lower - 0x20 : lower;
    return UnicodeToOem(lower) < 0 ? -1 : UnicodeToOem(upper);
}

// The first `limit` characters of one part of a long name that an alias
// keeps: valid ones in upper case, others as "_", spaces and dots left out.
std::string AliasCharacters(std::string_view utf8, size_t limit) {
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size() && out.size() < limit) {
        char32_t ch;
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            out.push_back('_');
            ++pos;
            continue;
        }
        if (ch == ' ' || ch == '.') continue;
        int oem = ShortNameByte(ch);
        out.push_back(oem <= 0 || !IsValidNameByte(static_cast<unsigned char>(oem)) ? '_' : static_cast<char>(oem));
    }
    return out;
}

}  // namespace

AliasParts AliasPartsOf(std::string_view host) {
    size_t first = host.find_first_not_of('.');
    std::string_view name = first == std::string_view::npos ? std::string_view() : host.substr(first);
    size_t dot = name.rfind('.');
    AliasParts parts;
    parts.base = AliasCharacters(name.substr(0, dot), 6);
    if (dot != std::string_view::npos) parts.extension = AliasCharacters(name.substr(dot + 1), 3);
    if (parts.base.empty()) parts.base = "_";
    return parts;
}

std::string AliasWithNumber(const AliasParts& parts, int number) {
    std::string tail = "~" + std::to_string(number);
    std::string alias = parts.base.substr(0, 8 - tail.size()) + tail;
    if (!parts.extension.empty()) alias += "." + parts.extension;
    return alias;
}

std::vector<std::string> ListFolder(const std::string& dir, bool* listed) {
    std::vector<std::string> names;
    DIR* folder = OpenFolderMakingRoom(dir.c_str());
    if (listed != nullptr) *listed = folder != nullptr;
    if (folder == nullptr) return names;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// More characters than an 8.3 name can have (most long names): no need to
// convert them to find out.
bool TooLongForShortName(std::string_view utf8) {
    size_t characters = 0;
    for (char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters > 12;
}

}  // namespace

bool IsShortName(std::string_view utf8, std::string* upperOem) {
    if (TooLongForShortName(utf8)) return false;
    std::string oem;
    if (!Utf8ToOem(utf8, &oem)) return false;
    size_t dot = oem.find('.');
    size_t baseLength = dot == std::string::npos ? oem.size() : dot;
    if (baseLength == 0 || baseLength > 8) return false;
    if (dot != std::string::npos) {
        size_t extensionLength = oem.size() - dot - 1;
        if (extensionLength == 0 || extensionLength > 3) return false;
    }
    for (size_t i = 0; i < oem.size(); ++i) {
        if (i == dot) continue;
        int upper = ShortNameByte(OemToUnicode(static_cast<BYTE>(oem[i])));
        if (upper <= 0 || !IsValidNameByte(static_cast<unsigned char>(upper))) return false;
        oem[i] = static_cast<char>(upper);
    }
    *upperOem = oem;
    return true;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x;
        char32_t y;
        if (!DecodeUtf8(a, &i, &x) || !DecodeUtf8(b, &j, &y)) return a == b;
        if (FoldCase(x) != FoldCase(y)) return false;
    }
    return i == a.size() && j == b.size();
}

bool FoldedName(std::string_view utf8, std::string* folded) {
    // ASCII, most names: folded byte for byte, with no decoding.
    folded->resize(utf8.size());
    char* out = folded->data();
    size_t pos = 0;
    for (; pos < utf8.size() && static_cast<unsigned char>(utf8[pos]) < 0x80; ++pos) {
        char c = utf8[pos];
        out[pos] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    }
    folded->resize(pos);
    while (pos < utf8.size()) {
        char c = utf8[pos];
        if (static_cast<unsigned char>(c) < 0x80) {
            folded->push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
            ++pos;
            continue;
        }
        char32_t ch;
        if (!DecodeUtf8(utf8, &pos, &ch)) return false;
        AppendUtf8(folded, FoldCase(ch));
    }
    return true;
}
