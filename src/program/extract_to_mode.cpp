// --extract-to DIR: the wizard's extraction without its window. The folder
// is made as the folder page makes it, and the very driver, entry writer
// and file services of the wizard extract every entry below it, with the
// command line as their front end.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "common/globals.h"
#include "extract/extract.h"
#include "platform/kernel/codepages.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "program/catalogue_entries.h"
#include "program/command_line.h"
#include "program/console_front_end.h"
#include "program/exit_status.h"
#include "program/progress_line.h"
#include "wizard/wizard.h"

namespace {

bool IsDosPath(const char* folder) {
    bool drive = folder[0] != '\0' && folder[1] == ':' &&
                 ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    return drive || folder[0] == '\\';
}

// A host folder, relative to the working folder or not, as a DOS path on
// drive Z:, the host root; false when it does not fit in `dos`.
bool DosFormOfHostFolder(const char* folder, char* dos, size_t size) {
    char working[PATH_MAX] = "";
    if (folder[0] != '/' && getcwd(working, sizeof working) == nullptr) return false;
    int length = std::snprintf(dos, size, "Z:%s%s%s", working, working[0] != '\0' ? "/" : "", folder);
    if (length < 0 || static_cast<size_t>(length) >= size) return false;
    for (char* c = dos; *c != '\0'; c++) {
        if (*c == '/') *c = '\\';
    }
    return true;
}

// destPath as the wizard's folder edit would hold it: the Windows-1252 text
// whose OEM form, which the file services take, names the folder given.
// The folder comes in UTF-8, so that a character without an OEM form (which
// DOS could not name) is refused rather than changed.
bool SetDestination(const char* folder, char* error) {
    char dos[PATH_MAX + 8];
    if (IsDosPath(folder)) std::snprintf(dos, sizeof dos, "%s", folder);
    else if (!DosFormOfHostFolder(folder, dos, sizeof dos)) dos[0] = '\0';
    std::string oem;
    if (dos[0] != '\0' && !Utf8ToOem(dos, &oem)) {
        std::snprintf(error, USAGE_ERROR_SIZE, "the folder '%s' holds a character that DOS names cannot (code page 437)",
                      folder);
        return false;
    }
    if (dos[0] == '\0' || oem.size() >= PATH_SIZE) {
        std::snprintf(error, USAGE_ERROR_SIZE, "the folder '%s' is longer than the 259 characters of a DOS path",
                      folder);
        return false;
    }
    OemToAnsi(oem.c_str(), destPath);
    return true;
}

// The driver asks the front end about every existing file (confirmOverwrite
// is set for the run), which answers from --overwrite: so "always" replaces
// read-only files too, as "&Oui" does.
OverwriteChoice ChooseOverwrite(OverwriteChoice given) {
    if (given != OverwriteChoice::Unset) return given;
    return confirmOverwrite && isatty(STDIN_FILENO) ? OverwriteChoice::Ask : OverwriteChoice::Never;
}

void PrintSummary(const char* folder) {
    const ConsoleTally& tally = ConsoleRunTally();
    if (ConsoleStopped()) std::fprintf(stderr, "Stopped by %s: ", StopSignalName(StopSignal()));
    std::fprintf(stderr, "%d of %d entries extracted to %s", tally.begun - tally.failed - tally.kept - tally.stopped,
                 entryCount,
                 folder);
    if (tally.failed > 0) std::fprintf(stderr, "; %d failed", tally.failed);
    if (tally.kept > 0) std::fprintf(stderr, "; %d existing files kept (--overwrite=always replaces them)", tally.kept);
    std::fprintf(stderr, ".\n");
}

void Launch() {
    if (launchProgram[0] == '\0') {
        std::fprintf(stderr, "%s: --launch: the archive names no program to start.\n", ProgramName().c_str());
        return;
    }
    if (!LaunchProgram()) {
        std::fprintf(stderr, "%s: --launch: %s could not be started from the folder.\n", ProgramName().c_str(),
                     HostTextOf(launchProgram).c_str());
    }
}

}  // namespace

int16_t ExtractTo(const CommandLine& line) {
    char error[USAGE_ERROR_SIZE];
    if (!SetDestination(line.folder, error)) {
        PrintUsageError(error);
        return EXIT_WRONG_USAGE;
    }
    if (!AcceptFolder()) {
        std::fprintf(stderr, "%s: the folder %s cannot be made (a file of that name, or no right to write there): choose another one\n",
                     ProgramName().c_str(), line.folder);
        return EXIT_ENTRIES_FAILED;
    }
    OverwriteChoice overwrite = ChooseOverwrite(line.overwrite);
    confirmOverwrite = 1;
    InstallConsoleFrontEnd(overwrite, !line.quiet && isatty(STDERR_FILENO), "extracted");
    ExtractAll();
    ClearProgressLine();
    if (!line.quiet || ConsoleStopped()) PrintSummary(line.folder);
    if (ConsoleStopped()) return EXIT_STOPPED;
    const ConsoleTally& tally = ConsoleRunTally();
    if (line.launch && tally.completed) Launch();
    return tally.failed > 0 ? EXIT_ENTRIES_FAILED : EXIT_ALL_DONE;
}
