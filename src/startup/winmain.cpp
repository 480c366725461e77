// Interim entry function: opens the program's own file and prints what it
// found there, its settings and its catalogue, to standard output. It stands
// in for the wizard's entry function until that one exists.
#include <cstdio>
#include <string>

#include "common/globals.h"
#include "platform/kernel/codepages.h"
#include "platform/kernel/kernel.h"
#include "startup/catalogue.h"
#include "startup/settings.h"

namespace {

// The settings texts are Windows-1252 with CR LF line ends.
std::string ToTerminalText(const char* ansi) {
    std::string text;
    for (const char* c = ansi; *c != '\0'; c++) {
        if (!(c[0] == '\r' && c[1] == '\n')) {
            text += *c;
        }
    }
    return AnsiToUtf8(text);
}

// One "name: value" line per field, named as in the program.
void PrintSettings() {
    std::printf("programPath: %s\n", OemToUtf8(programPath).c_str());
    std::printf("confirmOverwrite: %d\n", confirmOverwrite);
    std::printf("defaultFolder: %s\n", ToTerminalText(defaultFolder).c_str());
    std::printf("launchProgram: %s\n", ToTerminalText(launchProgram).c_str());
    std::printf("welcomeTitle: %s\n", ToTerminalText(welcomeTitle).c_str());
    std::printf("description:\n%s\n", ToTerminalText(description).c_str());
}

void PrintCatalogue() {
    std::printf("entryCount: %ld\n", static_cast<long>(entryCount));
    std::printf("totalBytes: %lu\n", static_cast<unsigned long>(static_cast<uint32_t>(totalBytes)));
    std::printf("centralDirOffset: %lu\n", static_cast<unsigned long>(centralDirOffset));
}

}  // namespace

// Returns 0, so that scripts can tell a run that ended normally.
int16_t WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int16_t) {
    hInst = instance;
    GetModuleFileName(hInst, programPath, PATH_SIZE);
    OpenArchive();
    PrintSettings();
    PrintCatalogue();
    std::fflush(stdout);
    if (archiveFile >= 0) {
        _close(archiveFile);
    }
    return 0;
}
