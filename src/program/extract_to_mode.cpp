// --extract-to DIR: the wizard's extraction without its window. The folder
// is made as the folder page makes it, and the very driver, entry writer
// and file services of the wizard extract the chosen entries below it, with
// the command line as their front end.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "extract/extract.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "platform/shell/shell.h"
#include "program/catalogue_entries.h"
#include "program/command_line.h"
#include "program/console_front_end.h"
#include "program/console_texts.h"
#include "program/entry_selection.h"
#include "program/exit_status.h"
#include "program/progress_line.h"
#include "wizard/wizard.h"

namespace {

bool IsDosPath(const char* folder) {
    bool drive = folder[0] != '\0' && folder[1] == ':' &&
                 ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    return drive || folder[0] == '\\';
}

// A DOS path as typed: destPath as the wizard's folder edit would hold it,
// the Windows-1252 text whose OEM form names the folder given. It comes in
// UTF-8, so that a character without an OEM form (which DOS could not name)
// is refused rather than changed.
bool SetDosDestination(const char* folder, char* error) {
    std::string oem;
    if (!Utf8ToOem(folder, &oem)) {
        std::snprintf(error, USAGE_ERROR_SIZE,
                      Say("the DOS folder '%s' holds a character that DOS names cannot (code page 437); give it as a "
                          "host folder"),
                      HostTextEscaped(folder).c_str());
        return false;
    }
    if (oem.size() >= PATH_SIZE) {
        std::snprintf(error, USAGE_ERROR_SIZE, Say("the folder '%s' is longer than the 259 characters of a DOS path"),
                      HostTextEscaped(folder).c_str());
        return false;
    }
    OemToAnsi(oem.c_str(), destPath);
    return true;
}

// Makes `path` and its parents on the host; 0, or the errno that stopped it.
int MakeHostFolders(const std::string& path) {
    for (size_t end = 1; end <= path.size(); end++) {
        if (end < path.size() && path[end] != '/') continue;
        std::string part = path.substr(0, end);
        struct stat info;
        if (stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return ENOTDIR;
            continue;
        }
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

// A host folder, whatever characters its path holds, is made on the host
// and becomes a drive of its own: only the names inside the archive then
// meet the rules of DOS names.
bool SetHostDestination(const char* folder, int* makeError) {
    std::string path = folder;
    if (path[0] != '/') {
        char working[PATH_MAX];
        if (getcwd(working, sizeof working) == nullptr) {
            *makeError = errno;
            return false;
        }
        path = std::string(working) + "/" + path;
    }
    *makeError = MakeHostFolders(path);
    if (*makeError != 0) return false;
    char root[4];
    if (!MapFreeDrive(path.c_str(), root)) {
        *makeError = EMFILE;
        return false;
    }
    std::strcpy(destPath, root);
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
    std::string shown = HostTextEscaped(folder);
    if (ConsoleStopped()) std::fprintf(stderr, Say("Stopped by %s: "), StopSignalName(StopSignal()));
    std::fprintf(stderr, Say("%d of %d entries extracted to %s"),
                 tally.begun - tally.failed - tally.kept - tally.stopped, ChosenEntryCount(), shown.c_str());
    if (tally.failed > 0) std::fprintf(stderr, Say("; %d failed"), tally.failed);
    if (tally.kept > 0)
        std::fprintf(stderr, Say("; %d existing files kept (--overwrite=always replaces them)"), tally.kept);
    std::fprintf(stderr, ".\n");
}

const char* StartFailure(int error) {
    switch (error) {
        case ENOENT: return Say("it is not in the folder, or the interpreter its first line names is missing");
        case ENOEXEC: return Say("it is not a program this system can start");
        case ENOSYS: return Say("it is a document and there is no program to open it with (xdg-open)");
        case EACCES:
        case EPERM: return Say("there is no right to run it");
        default: return Say(std::strerror(error));
    }
}

// The archive's program from the folder, waited for: its exit status is
// the run's, as makeself gives it.
int16_t Launch(const CommandLine& line) {
    if (launchProgram[0] == '\0') {
        std::fprintf(stderr, Say("%s: --launch: the archive names no program to start.\n"), ProgramName().c_str());
        return EXIT_ENTRIES_FAILED;
    }
    std::vector<const char*> arguments;
    for (const std::string& argument : line.launchArguments) arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    int startError = 0;
    int status = RunProgramAndWait(launchProgram, arguments.data(), destPath, &startError);
    if (status >= 0) return static_cast<int16_t>(status);
    std::fprintf(stderr, Say("%s: --launch: %s cannot be started: %s.\n"), ProgramName().c_str(),
                 HostTextOf(launchProgram).c_str(), StartFailure(startError));
    return EXIT_ENTRIES_FAILED;
}

bool MakeDestination(const CommandLine& line, int16_t* status) {
    char error[USAGE_ERROR_SIZE];
    int makeError = 0;
    if (IsDosPath(line.folder)) {
        if (!SetDosDestination(line.folder, error)) {
            PrintUsageError(error);
            *status = EXIT_WRONG_USAGE;
            return false;
        }
    } else if (!SetHostDestination(line.folder, &makeError)) {
        std::fprintf(stderr, Say("%s: the folder %s cannot be made (%s): choose another one\n"), ProgramName().c_str(),
                     HostTextEscaped(line.folder).c_str(), Say(std::strerror(makeError)));
        *status = EXIT_ENTRIES_FAILED;
        return false;
    }
    if (!AcceptFolder()) {
        std::fprintf(stderr,
                     Say("%s: the folder %s cannot be made (a file of that name, or no right to write there): choose "
                         "another one\n"),
                     ProgramName().c_str(), HostTextEscaped(line.folder).c_str());
        *status = EXIT_ENTRIES_FAILED;
        return false;
    }
    return true;
}

}  // namespace

int16_t ExtractTo(const CommandLine& line) {
    int16_t status = EXIT_ALL_DONE;
    if (!MakeDestination(line, &status)) return status;
    ChooseEntries(line);
    OverwriteChoice overwrite = ChooseOverwrite(line.overwrite);
    confirmOverwrite = 1;
    InstallConsoleFrontEnd(overwrite, !line.quiet && isatty(STDERR_FILENO), "extracted");
    ExtractAll();
    ClearProgressLine();
    if (!line.quiet || ConsoleStopped()) PrintSummary(line.folder);
    int32_t unmatched = ReportUnmatchedNames();
    if (ConsoleStopped()) return EXIT_STOPPED;
    const ConsoleTally& tally = ConsoleRunTally();
    if (tally.failed > 0 || unmatched > 0) status = EXIT_ENTRIES_FAILED;
    // The program's status is the run's once every entry landed; a program
    // is not started from a folder that lacks some of its files.
    if (line.launch && tally.completed && status == EXIT_ALL_DONE) return Launch(line);
    if (line.launch && tally.completed) {
        std::fprintf(stderr, Say("%s: --launch: the program is not started, as not every entry was extracted.\n"),
                     ProgramName().c_str());
    }
    return status;
}
