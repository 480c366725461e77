// The options of the packed file and the choice of a mode. Long options as
// GNU tools take them (--extract-to DIR, --extract-to=DIR), short ones as
// unzip takes them (-d DIR, bundled: -qo), entry names anywhere, -x NAME...
// for the names left out, and "--" ending the options.
#include "program/command_line.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/catalogue.h"
#include "archive/settings.h"
#include "platform/kernel/kernel.h"
#include "program/console_texts.h"
#include "program/exit_status.h"
#include "program/standard_output.h"

namespace {

struct Parser {
    int argc;
    char* const* argv;
    int next;
    CommandLine* line;
    char* error;
    bool excluding;  // after -x: names are left out
};

// The reason, with the option or value it is about in place of %s.
bool Fail(Parser* p, const char* format, const char* subject = "") {
    std::snprintf(p->error, USAGE_ERROR_SIZE, Say(format), subject);
    return false;
}

// The value of --NAME=VALUE, or of --NAME VALUE (the next argument).
bool TakeValue(Parser* p, const char* argument, const char* name, const char** value) {
    size_t length = std::strlen(name);
    // IsOption has matched the name already, so this character is '=' or the end. In
    // --overwrite=ask the name takes 11 characters and the value starts at index 12.
    if (argument[length] == '=') *value = argument + length + 1;
    else if (p->next < p->argc) *value = p->argv[p->next++];
    else *value = "";
    // An empty value counts as a missing one, whether from --extract-to= or from an option that
    // stands last.
    return (*value)[0] != '\0' || Fail(p, "%s needs a value", name);
}

// Whether `argument` is the option `name`, alone or with "=VALUE".
bool IsOption(const char* argument, const char* name, bool takesValue) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) return false;
    // The character behind the name decides: --listing is not --list, and --list=x is not either,
    // because that option takes no value. Both end as unknown options.
    return argument[length] == '\0' || (takesValue && argument[length] == '=');
}

bool SetMode(Parser* p, RunMode mode, const char* option) {
    // Wizard, the default, stands for no mode chosen yet. Giving the same mode twice is accepted;
    // a second, different one fails.
    if (p->line->mode != RunMode::Wizard && p->line->mode != mode) {
        return Fail(p, "%s cannot be combined with another of --extract-to, --list and --test", option);
    }
    p->line->mode = mode;
    return true;
}

bool SetFolder(Parser* p, const char* option, const char* folder) {
    if (!SetMode(p, RunMode::ExtractTo, option)) return false;
    if (folder[0] == '\0') return Fail(p, "%s needs a value", option);
    p->line->folder = folder;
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

bool ParseLong(Parser* p, const char* argument) {
    CommandLine* line = p->line;
    const char* value = nullptr;
    for (const char* name : {"--extract-to", "--target"}) {
        if (IsOption(argument, name, true)) {
            return TakeValue(p, argument, name, &value) && SetFolder(p, name, value);
        }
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
    return Fail(p, "unknown option '%s'", argument);
}

// One bundle of short options: -l, -t, -o, -n, -q, and -d DIR, whose value
// is the rest of the bundle or the next argument; -x starts the names left
// out, the rest of the bundle being the first of them.
bool ParseShort(Parser* p, const char* argument) {
    CommandLine* line = p->line;
    for (const char* c = argument + 1; *c != '\0'; c++) {
        switch (*c) {
            case 'l':
                if (!SetMode(p, RunMode::List, "-l")) return false;
                break;
            case 't':
                if (!SetMode(p, RunMode::Test, "-t")) return false;
                break;
            case 'o': line->overwrite = OverwriteChoice::Always; break;
            case 'n': line->overwrite = OverwriteChoice::Never; break;
            case 'q': line->quiet = true; break;
            case 'd': {
                const char* folder = c[1] != '\0' ? c + 1 : p->next < p->argc ? p->argv[p->next++] : "";
                return SetFolder(p, "-d", folder);
            }
            case 'x':
                p->excluding = true;
                if (c[1] != '\0') line->excluded.push_back(c + 1);
                return true;
            default: {
                char option[3] = {'-', *c, '\0'};
                return Fail(p, "unknown option '%s'", option);
            }
        }
    }
    return true;
}

bool ParseOne(Parser* p, const char* argument) {
    if (argument[0] == '-' && argument[1] != '\0') {
        // An option ends the names of -x.
        p->excluding = false;
        return argument[1] == '-' ? ParseLong(p, argument) : ParseShort(p, argument);
    }
    (p->excluding ? p->line->excluded : p->line->names).push_back(argument);
    return true;
}

// Whether the argument is `name`, or a bundle of short options that holds
// `letter` before any option that takes a value (-d DIR, -x NAME).
bool Names(const char* argument, const char* name, char letter) {
    if (std::strcmp(argument, name) == 0) return true;
    if (argument[0] != '-' || argument[1] == '-') return false;
    for (const char* c = argument + 1; *c != '\0' && *c != 'd' && *c != 'x'; c++) {
        if (*c == letter) return true;
    }
    return false;
}

// --help and --version (-h, -V, also bundled) win over everything else
// before "--".
bool AsksForHelp(int argc, char* const* argv, CommandLine* line) {
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; i++) {
            bool help = Names(argv[i], "--help", 'h');
            bool version = Names(argv[i], "--version", 'V');
            if (pass == 0 ? help : version) {
                line->mode = pass == 0 ? RunMode::Help : RunMode::Version;
                return true;
            }
        }
    }
    return false;
}

bool CheckCombination(Parser* p) {
    const CommandLine* line = p->line;
    if (line->mode == RunMode::Wizard) {
        return Fail(
            p, "choose what to do: -d DIR (--extract-to DIR), -l (--list) or -t (--test); no option shows the wizard");
    }
    if (line->mode != RunMode::ExtractTo && line->launch) return Fail(p, "--launch goes with --extract-to");
    if (line->mode != RunMode::ExtractTo && line->overwrite != OverwriteChoice::Unset) {
        return Fail(p, "--overwrite, -o and -n go with --extract-to");
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, char* const* argv, CommandLine* line, char* error) {
    *line = CommandLine();
    if (AsksForHelp(argc, argv, line)) return true;
    Parser p = {argc, argv, 1, line, error, false};
    while (p.next < argc) {
        const char* argument = argv[p.next++];
        if (std::strcmp(argument, "--") == 0) break;
        if (!ParseOne(&p, argument)) return false;
    }
    // Behind "--": the launched program's arguments, else entry names.
    for (; p.next < argc; p.next++) {
        if (line->launch) line->launchArguments.push_back(argv[p.next]);
        else (p.excluding ? line->excluded : line->names).push_back(argv[p.next]);
    }
    return CheckCombination(&p);
}

int16_t RunCommandLine() {
    // A closed pipe on standard output is told as a write error, not a death.
    signal(SIGPIPE, SIG_IGN);
    CommandLine line;
    char error[USAGE_ERROR_SIZE];
    if (!ParseCommandLine(__argc, __argv, &line, error)) {
        PrintUsageError(error);
        return EXIT_WRONG_USAGE;
    }
    switch (line.mode) {
        case RunMode::Help: PrintHelp(); return FinishStandardOutput(EXIT_ALL_DONE);
        case RunMode::Version: PrintVersion(); return FinishStandardOutput(EXIT_ALL_DONE);
        default: break;
    }
    OpenArchive();
    // errno as the failed open of the program's own file left it.
    if (archiveFile < 0 && errno == EMFILE) {
        std::fprintf(stderr,
                     Say("%s: the program's own file cannot be opened: too many files are open (the limit of "
                         "open files, ulimit -n, is too low; raise it and try again)\n"),
                     ProgramName().c_str());
        return EXIT_NO_ARCHIVE;
    }
    if (archiveFile < 0 || entryCount == 0) {
        std::fprintf(stderr,
                     Say("%s: no ZIP archive can be read in this file (it is damaged or was not made by sfx-pack)\n"),
                     ProgramName().c_str());
        return EXIT_NO_ARCHIVE;
    }
    switch (line.mode) {
        case RunMode::List: return FinishStandardOutput(ListEntries(line));
        case RunMode::Test: return FinishStandardOutput(TestEntries(line));
        default: return FinishStandardOutput(ExtractTo(line));
    }
}
