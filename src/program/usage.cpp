// The texts of the command line: the help, the version, usage errors, and
// the word for a user without a desktop. They speak English, as the host's
// tools do; the wizard's own texts stay French.
#include <cstdio>

#include "platform/kernel/kernel.h"
#include "program/command_line.h"

namespace {

// A word as a shell reads it back: quoted when it holds anything but
// letters, digits and a few safe marks.
std::string ShellWord(const std::string& word) {
    bool plain = !word.empty();
    for (unsigned char c : word) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
                    std::string_view("/._-+:,@%=").find(static_cast<char>(c)) != std::string_view::npos;
        plain = plain && safe;
    }
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string ProgramName() { return ShellWord(__argc > 0 && __argv[0] != nullptr ? __argv[0] : "FILE"); }

void PrintHelp() {
    std::string self = ProgramName();
    std::printf(
        "Usage: %s                     the wizard (needs a desktop)\n"
        "       %s --extract-to DIR [--overwrite=ask|always|never] [--launch] [--quiet]\n"
        "       %s --list | --test [--quiet] | --help | --version\n"
        "\n"
        "A self-extracting ZIP archive. Run without options, it shows its wizard;\n"
        "the options do the same work without a window.\n"
        "\n"
        "  --extract-to DIR     extract every entry below DIR, which is made with\n"
        "                       its parents: a host folder (/srv/app, or relative\n"
        "                       to the current folder) or a DOS path (C:\\OUT) when\n"
        "                       it starts with a drive letter and a colon\n"
        "  --overwrite=WHEN     an existing file: ask (on the terminal), always\n"
        "                       replace it, or never; the default is ask when\n"
        "                       standard input is a terminal and the archive asks\n"
        "                       before replacing, else never\n"
        "  --launch             start the archive's program from DIR at the end,\n"
        "                       as the wizard's Finish does\n"
        "  --quiet              no progress on standard error\n"
        "  --list               the settings and the entries: size, date, time, name\n"
        "  --test               decode every entry and check its CRC-32, writing nothing\n"
        "  --help, --version    this text, or the version\n"
        "\n"
        "Exit status:\n"
        "  0  all done\n"
        "  1  one or more entries failed, were skipped after failing, or are damaged\n"
        "  2  wrong usage, or no desktop for the wizard\n"
        "  3  the archive in this file cannot be read\n"
        "  4  stopped by Ctrl+C (SIGINT), SIGTERM or SIGHUP\n"
        "  5  out of memory\n"
        "\n"
        "The file is also a plain ZIP archive: any unzip tool reads it.\n",
        self.c_str(), self.c_str(), self.c_str());
}

// The machine the image is built for: a packed file copied to another kind
// of machine cannot run there, so its version says which one it needs.
#if defined(__x86_64__)
#define IMAGE_MACHINE "x86-64"
#elif defined(__aarch64__)
#define IMAGE_MACHINE "aarch64"
#else
#error "no name for this machine"
#endif

void PrintVersion() { std::printf("Quillbrook 2.03 (Linux, " IMAGE_MACHINE ")\n"); }

void PrintUsageError(const char* error) {
    std::string self = ProgramName();
    std::fprintf(stderr,
                 "%s: %s\n"
                 "Usage: %s [--extract-to DIR [--overwrite=ask|always|never] [--launch] | --list | --test]\n"
                 "Try '%s --help' for more.\n",
                 self.c_str(), error, self.c_str(), self.c_str());
}

std::string NoDesktopAdvice() {
    std::string self = ProgramName();
    return "There is no desktop here to show the wizard on. To extract the files without it, run\n"
           "    " + self + " --extract-to DIR\n"
           "(" + self + " --help tells more), or open the file with any unzip tool: it is a ZIP archive.";
}
