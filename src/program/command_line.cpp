// The options of the packed file and the choice of a mode.
#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/globals.h"
#include "platform/kernel/kernel.h"
#include "program/exit_status.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

struct Parser {
    int argc;
    char* const* argv;
    int next;
    CommandLine* line;
    char* error;
};

// The reason, with the option or value it is about in place of %s.
bool Fail(Parser* p, const char* format, const char* subject = "") {
    std::snprintf(p->error, USAGE_ERROR_SIZE, format, subject);
    return false;
}

// The value of --NAME=VALUE, or of --NAME VALUE (the next argument).
bool TakeValue(Parser* p, const char* argument, const char* name, const char** value) {
    size_t length = std::strlen(name);
    if (argument[length] == '=') *value = argument + length + 1;
    else if (p->next < p->argc) *value = p->argv[p->next++];
    else *value = "";
    return (*value)[0] != '\0' || Fail(p, "%s needs a value", name);
}

// Whether `argument` is the option `name`, alone or with "=VALUE".
bool IsOption(const char* argument, const char* name, bool takesValue) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) return false;
    return argument[length] == '\0' || (takesValue && argument[length] == '=');
}

bool SetMode(Parser* p, RunMode mode, const char* option) {
    if (p->line->mode != RunMode::Wizard && p->line->mode != mode) {
        return Fail(p, "%s cannot be combined with another of --extract-to, --list and --test", option);
    }
    p->line->mode = mode;
    return true;
}

bool ParseOverwrite(Parser* p, const char* argument) {
    const char* value = nullptr;
    if (!TakeValue(p, argument, "--overwrite", &value)) return false;
    if (std::strcmp(value, "ask") == 0) p->line->overwrite = OverwriteChoice::Ask;
    else if (std::strcmp(value, "always") == 0) p->line->overwrite = OverwriteChoice::Always;
    else if (std::strcmp(value, "never") == 0) p->line->overwrite = OverwriteChoice::Never;
    else return Fail(p, "--overwrite takes ask, always or never, not '%s'", value);
    return true;
}

bool ParseOne(Parser* p, const char* argument) {
    CommandLine* line = p->line;
    if (IsOption(argument, "--extract-to", true)) {
        if (!SetMode(p, RunMode::ExtractTo, "--extract-to")) return false;
        return TakeValue(p, argument, "--extract-to", &line->folder);
    }
    if (IsOption(argument, "--overwrite", true)) return ParseOverwrite(p, argument);
    if (IsOption(argument, "--list", false)) return SetMode(p, RunMode::List, "--list");
    if (IsOption(argument, "--test", false)) return SetMode(p, RunMode::Test, "--test");
    if (IsOption(argument, "--launch", false)) {
        line->launch = true;
        return true;
    }
    if (IsOption(argument, "--quiet", false)) {
        line->quiet = true;
        return true;
    }
    if (argument[0] == '-') return Fail(p, "unknown option '%s'", argument);
    return Fail(p, "unexpected argument '%s' (the program reads no file names)", argument);
}

// --help and --version win over everything else, wherever they stand.
bool AsksForHelp(int argc, char* const* argv, CommandLine* line) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            line->mode = RunMode::Help;
            return true;
        }
    }
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--version") == 0) {
            line->mode = RunMode::Version;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseCommandLine(int argc, char* const* argv, CommandLine* line, char* error) {
    *line = CommandLine();
    if (AsksForHelp(argc, argv, line)) return true;
    Parser p = {argc, argv, 1, line, error};
    while (p.next < argc) {
        if (!ParseOne(&p, argv[p.next++])) return false;
    }
    if (line->mode == RunMode::Wizard) {
        return Fail(&p, "choose what to do: --extract-to DIR, --list or --test (no option shows the wizard)");
    }
    if (line->mode != RunMode::ExtractTo && line->launch) return Fail(&p, "--launch goes with --extract-to");
    if (line->mode != RunMode::ExtractTo && line->overwrite != OverwriteChoice::Unset) {
        return Fail(&p, "--overwrite goes with --extract-to");
    }
    return true;
}

int16_t RunCommandLine() {
    CommandLine line;
    char error[USAGE_ERROR_SIZE];
    if (!ParseCommandLine(__argc, __argv, &line, error)) {
        PrintUsageError(error);
        return EXIT_WRONG_USAGE;
    }
    switch (line.mode) {
        case RunMode::Help: PrintHelp(); return EXIT_ALL_DONE;
        case RunMode::Version: PrintVersion(); return EXIT_ALL_DONE;
        default: break;
    }
    OpenArchive();
    // errno as the failed open of the program's own file left it.
    if (archiveFile < 0 && errno == EMFILE) {
        std::fprintf(stderr, "%s: the program's own file cannot be opened: too many files are open (the limit of "
                     "open files, ulimit -n, is too low; raise it and try again)\n",
                     ProgramName().c_str());
        return EXIT_NO_ARCHIVE;
    }
    if (archiveFile < 0 || entryCount == 0) {
        std::fprintf(stderr, "%s: no ZIP archive can be read in this file (it is damaged or was not made by sfx-pack)\n",
                     ProgramName().c_str());
        return EXIT_NO_ARCHIVE;
    }
    switch (line.mode) {
        case RunMode::List: return ListEntries();
        case RunMode::Test: return TestEntries(line.quiet);
        default: return ExtractTo(line);
    }
}
