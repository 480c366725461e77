// Conversions between the two byte character sets and UTF-8, and KEYBOARD's
// OemToAnsi/AnsiToOem. The tables themselves are generated (codepage_tables.cpp).
#include "platform/kernel/codepages/codepages.h"

#include "platform/kernel/codepages/codepage_tables.h"
#include "platform/kernel/kernel.h"

namespace {

// Both sets are ASCII below 0x80, so only the upper half is searched.
int FindByte(const char32_t* table, char32_t ch) {
    if (ch < 0x80) return static_cast<int>(ch);
    // The scan goes upward and stops at the first match, so a character listed twice gives its
    // lowest byte; one not listed gives -1.
    for (int b = 0x80; b < 256; ++b) {
        if (table[b] == ch) return b;
    }
    return -1;
}

std::string BytesToUtf8(std::string_view bytes, const char32_t* table) {
    // Most names are ASCII, which both sets keep as it is.
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<BYTE>(bytes[ascii]) < 0x80) ++ascii;
    std::string out(bytes.substr(0, ascii));
    if (ascii == bytes.size()) return out;
    // A byte from the upper half can take two or three bytes in UTF-8, so this is only a first
    // guess and the string grows past it when needed.
    out.reserve(bytes.size() + 8);
    for (char c : bytes.substr(ascii)) AppendUtf8(&out, table[static_cast<BYTE>(c)]);
    return out;
}

// The result is built in a local string and moved out at the end, so `*bytes` keeps its old
// content when a character is malformed or has no byte in the set.
bool Utf8ToBytes(std::string_view utf8, const char32_t* table, std::string* bytes) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t ch;
        if (!DecodeUtf8(utf8, &pos, &ch)) return false;
        int b = FindByte(table, ch);
        if (b < 0) return false;
        out.push_back(static_cast<char>(b));
    }
    *bytes = std::move(out);
    return true;
}

// `to` must have room for the whole of `from` and its terminator, since no length is passed or
// checked.
void Translate(LPCSTR from, LPSTR to, const BYTE* table) {
    // Byte by byte up to and including the terminator, so from == to works.
    size_t i = 0;
    for (;; ++i) {
        BYTE b = static_cast<BYTE>(from[i]);
        // The terminator goes through the table too, so entry 0 must be 0 for the result to end.
        // The loop tests `b`, read before this write, because in place `from[i]` has just been
        // overwritten.
        to[i] = static_cast<char>(table[b]);
        if (b == 0) break;
    }
}

}  // namespace

char32_t OemToUnicode(BYTE oem) { return kOemUnicode[oem]; }
char32_t AnsiToUnicode(BYTE ansi) { return kAnsiUnicode[ansi]; }

int UnicodeToOem(char32_t ch) { return FindByte(kOemUnicode, ch); }
int UnicodeToAnsi(char32_t ch) { return FindByte(kAnsiUnicode, ch); }

std::string OemToUtf8(std::string_view oem) { return BytesToUtf8(oem, kOemUnicode); }
std::string AnsiToUtf8(std::string_view ansi) { return BytesToUtf8(ansi, kAnsiUnicode); }

bool Utf8ToOem(std::string_view utf8, std::string* oem) { return Utf8ToBytes(utf8, kOemUnicode, oem); }
bool Utf8ToAnsi(std::string_view utf8, std::string* ansi) { return Utf8ToBytes(utf8, kAnsiUnicode, ansi); }

// `*pos` and `*ch` are written only on success, so after a failure the caller still stands at the
// bad byte and must step over it itself or give up. The end of the text also gives false.
bool DecodeUtf8(std::string_view utf8, size_t* pos, char32_t* ch) {
    size_t i = *pos;
    if (i >= utf8.size()) return false;
    BYTE lead = static_cast<BYTE>(utf8[i]);
    int extra;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        extra = 0, value = lead, minimum = 0;
    } else if ((lead & 0xE0) == 0xC0) {
        // For C3 A9 the lead leaves 3, and the loop below makes (3 << 6) | 0x29 = 0xE9. `minimum`
        // is the least value that needs this length: C0 80 gives 0, below 0x80, and is refused.
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // `i` is below the size here, so the subtraction cannot wrap; a sequence cut off by the end of
    // the text fails before any byte past it is read.
    if (utf8.size() - i - 1 < static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        BYTE next = static_cast<BYTE>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    *pos = i + 1 + extra;
    *ch = value;
    return true;
}

// Nothing is checked here: surrogates and values past U+10FFFF are encoded as they come, so the
// caller must pass a valid character. 0x20AC, for example, takes the three-byte branch and gives
// E2 82 AC.
void AppendUtf8(std::string* out, char32_t ch) {
    if (ch < 0x80) {
        out->push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

BOOL OemToAnsi(LPCSTR oem, LPSTR ansi) {
    Translate(oem, ansi, kOemToAnsi);
    return TRUE;
}

// As with OemToAnsi, the length stays the same and both pointers may name one buffer.
BOOL AnsiToOem(LPCSTR ansi, LPSTR oem) {
    Translate(ansi, oem, kAnsiToOem);
    return TRUE;
}
