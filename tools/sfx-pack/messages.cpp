#include "messages.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its
// code point, or 0 when the first byte does not start one.
size_t DecodeUtf8(std::string_view text, uint32_t* codePoint) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(0);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        value = value << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < SMALLEST[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return 0;
    }
    *codePoint = value;
    return length;
}

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

std::string Printable(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        uint32_t codePoint = 0;
        size_t length = DecodeUtf8(text, &codePoint);
        char escape[8];
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<uint8_t>(text[0]));
            printable += escape;
            // Only one byte is consumed, so a valid sequence starting at the next byte is still
            // kept.
            length = 1;
        } else if (IsControl(codePoint)) {
            std::snprintf(escape, sizeof escape, codePoint < 0x80 ? "\\x%02X" : "\\u%04X", codePoint);
            printable += escape;
        } else {
            printable += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return printable;
}

void PrintMessage(std::string_view kind, std::string_view text) {
    std::string line = "sfx-pack: " + std::string(kind) + ": " + Printable(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

std::string NameText(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

void Warn(const std::string& message) { PrintMessage("warning", message); }

void Note(bool quiet, const std::string& message) {
    if (!quiet) {
        PrintMessage("note", message);
    }
}

bool ReportFaults(const Faults& faults, const std::string& what, std::string* error) {
    for (size_t i = 0; i + 1 < faults.size(); i++) {
        PrintMessage("error", faults[i]);
    }
    if (faults.size() == 1) {
        *error = faults.front();
    } else {
        PrintMessage("error", faults.back());
        *error = what + ": " + std::to_string(faults.size()) +
                 " names cannot be packed, each given above; nothing was "
                 "written";
    }
    return false;
}
