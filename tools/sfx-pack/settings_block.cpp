#include "settings_block.h"

#include <cstdio>
#include <string_view>

#include "file_io.h"
#include "messages.h"
#include "platform/kernel/codepages/codepages.h"
#include "archive/settings.h"

namespace {

// The first character of `utf8` that Windows-1252 lacks, as U+XXXX.
std::string FirstCharacterWithoutAnsiForm(std::string_view utf8) {
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size()) {
        // DecodeUtf8 moves pos past the character, so the loop has no step of its own.
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            return "malformed UTF-8";
        }
        if (UnicodeToAnsi(ch) < 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
            return std::string("the character ") + name + " that has no Windows-1252 form";
        }
    }
    return "a character that has no Windows-1252 form";
}

// UTF-8 to Windows-1252 with CR LF line ends (LF and CR LF in, CR LF out).
bool ToWindowsText(const char* what, std::string_view utf8, std::string* ansi, std::string* error) {
    std::string unixText;
    for (size_t i = 0; i < utf8.size(); i++) {
        // Only a CR right before an LF is dropped; a lone CR stays. Since each LF gets a CR below,
        // CR LF input would otherwise come out as CR CR LF.
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) {
            unixText += utf8[i];
        }
    }
    std::string converted;
    if (!Utf8ToAnsi(unixText, &converted)) {
        *error = std::string(what) + " holds " + FirstCharacterWithoutAnsiForm(unixText);
        return false;
    }
    ansi->clear();
    for (char c : converted) {
        // A NUL ends each string in the block, so one inside a text would split it and shift the
        // strings behind it.
        if (c == '\0') {
            *error = std::string(what) + " holds a NUL character";
            return false;
        }
        if (c == '\n') {
            *ansi += '\r';
        }
        *ansi += c;
    }
    return true;
}

// A description file's text without its byte order mark and final line ends.
std::string DescriptionFileText(std::string text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    // A text of nothing but line ends becomes empty.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

void WarnIfCut(const char* what, const std::string& ansi, int fieldSize) {
    // One byte of the field is left for the terminator: a field of 64 holds 63 bytes, so a text of
    // 64 is reported. The text itself is not shortened here.
    if (static_cast<int>(ansi.size()) > fieldSize - 1) {
        PrintMessage("warning", std::string(what) + " is " + std::to_string(ansi.size()) +
                                    " bytes long; the extractor keeps only its first " + std::to_string(fieldSize - 1));
    }
}

}  // namespace

bool MakeSettingsBlock(const PackOptions& options, std::string* block, std::string* error) {
    // The file's bytes become the block unchecked and unconverted; the other text options are not
    // looked at.
    if (!options.rawSettingsFile.empty()) {
        return ReadWholeFile(options.rawSettingsFile, block, error);
    }
    std::string descriptionUtf8 = options.description;
    // A description file takes the place of a description given as text.
    if (!options.descriptionFile.empty()) {
        if (!ReadWholeFile(options.descriptionFile, &descriptionUtf8, error)) {
            return false;
        }
        descriptionUtf8 = DescriptionFileText(descriptionUtf8);
    }
    std::string folder, launch, title, text;
    if (!ToWindowsText("--folder", options.folder, &folder, error) ||
        !ToWindowsText("--launch", options.launch, &launch, error) ||
        !ToWindowsText("--title", options.title, &title, error) ||
        !ToWindowsText("the description", descriptionUtf8, &text, error)) {
        return false;
    }
    WarnIfCut("--folder", folder, DEFAULT_FOLDER_SIZE);
    WarnIfCut("--launch", launch, LAUNCH_PROGRAM_SIZE);
    WarnIfCut("--title", title, WELCOME_TITLE_SIZE);
    WarnIfCut("the description", text, DESCRIPTION_SIZE);

    // The 4 is one terminator for each text, and the flag byte is not counted: lengths 3, 0, 5 and
    // 10 give 22.
    size_t stringsSize = folder.size() + launch.size() + title.size() + text.size() + 4;
    if (stringsSize > static_cast<size_t>(SETTINGS_TEXT_SIZE)) {
        *error = "the four texts with their terminators take " + std::to_string(stringsSize) +
                 " bytes; the extractor reads only " + std::to_string(SETTINGS_TEXT_SIZE);
        return false;
    }
    block->clear();
    *block += static_cast<char>(options.confirmOverwrite ? 1 : 0);
    // The strings carry no names or lengths, so their order tells them apart; an empty text still
    // writes its NUL to hold its place.
    for (const std::string* s : {&folder, &launch, &title, &text}) {
        *block += *s;
        *block += '\0';
    }
    return true;
}
