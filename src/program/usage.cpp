// The texts of the command line: the help, the version, usage errors, and
// the word for a user without a desktop, in the user's language.
#include <cstdio>

#include "platform/kernel/kernel.h"
#include "program/command_line.h"
#include "program/console_texts.h"

namespace {

// A word as a shell reads it back: quoted when it holds anything but
// letters, digits and a few safe marks.
std::string ShellWord(const std::string& word) {
    // An empty word is not plain: without quotes it would vanish from the command line, so it
    // comes back as ''.
    bool plain = !word.empty();
    // Unsigned, so that the bytes of non-ASCII characters compare as 0x80 and above. As signed
    // chars they would be negative and fail that test.
    for (unsigned char c : word) {
        // Bytes from 0x80 up stay unquoted, so accented names remain readable. Blanks, quotes, $,
        // * and ~ are not in the list, so "./my file" gets quotes while "./setup-2" does not.
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
                    std::string_view("/._-+:,@%=").find(static_cast<char>(c)) != std::string_view::npos;
        plain = plain && safe;
    }
    if (plain) return word;
    std::string quoted = "'";
    // Within single quotes a shell takes everything literally except the closing quote, which
    // cannot be escaped there. Each one therefore ends the quoting, adds an escaped quote and
    // starts quoting again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// The name the program was started by, ready to paste into a shell, so the commands shown in the
// texts can be copied. FILE stands in when the system passed no name.
std::string ProgramName() { return ShellWord(__argc > 0 && __argv[0] != nullptr ? __argv[0] : "FILE"); }

void PrintHelp() {
    // The string needs a variable of its own: name points into it and must stay valid until printf
    // returns.
    std::string self = ProgramName();
    const char* name = self.c_str();
    // The text is a printf format with five %s, one for each usage line, matched by the five
    // arguments at the end. Adding or removing a usage line means changing both, translations
    // given by Say must keep the same conversions, and a literal percent sign would have to be
    // doubled.
    std::printf(Say("Usage: %s                      the wizard (needs a desktop)\n"
                    "       %s -d DIR [-o|-n] [-q] [--launch [-- ARG...]] [NAME...] [-x NAME...]\n"
                    "       %s -l [NAME...] [-x NAME...]\n"
                    "       %s -t [-q] [NAME...] [-x NAME...]\n"
                    "       %s -h | -V\n"
                    "\n"
                    "A self-extracting ZIP archive. Run without options, it shows its wizard;\n"
                    "the options do the same work without a window.\n"
                    "\n"
                    "  -d DIR, --extract-to DIR, --target DIR\n"
                    "                       extract below DIR, which is made with its parents:\n"
                    "                       any host folder (/srv/app, or relative to the\n"
                    "                       current one), or a DOS path (C:\\OUT) when it starts\n"
                    "                       with a drive letter and a colon\n"
                    "  -o, --overwrite=always   replace existing files (read-only ones too)\n"
                    "  -n, --overwrite=never    keep existing files\n"
                    "  --overwrite=ask      ask on the terminal; the default when standard input\n"
                    "                       is a terminal and the archive asks before replacing,\n"
                    "                       else never\n"
                    "  --launch             start the archive's program from DIR at the end and\n"
                    "                       wait for it; what follows -- are its arguments, and\n"
                    "                       its exit status is the run's\n"
                    "  -q, --quiet          no progress or summary on standard error\n"
                    "  -l, --list           the settings and the entries: size, date, time, name\n"
                    "  -t, --test           decode the entries and check their CRC-32, writing nothing\n"
                    "  NAME...              only the entries these names match: * any characters,\n"
                    "                       ? one, [abc] one of a set; a folder takes what is in it\n"
                    "  -x NAME...           leave out the entries these names match\n"
                    "  --                   the end of the options\n"
                    "  -h, --help           this text\n"
                    "  -V, --version        the version\n"
                    "\n"
                    "Short options may be bundled (-qo). A name that matches no entry is named on\n"
                    "standard error and makes the status 1.\n"
                    "\n"
                    "Exit status:\n"
                    "  0  all done\n"
                    "  1  one or more entries failed, were skipped after failing, or are damaged;\n"
                    "     a name matched nothing; the folder cannot be made; or standard output\n"
                    "     cannot be written\n"
                    "  2  wrong usage, or no desktop for the wizard\n"
                    "  3  the archive in this file cannot be read\n"
                    "  4  stopped by Ctrl+C (SIGINT), SIGTERM or SIGHUP\n"
                    "  5  out of memory\n"
                    "  with --launch, the program's own status once every entry is extracted\n"
                    "\n"
                    "The file is also a plain ZIP archive: any unzip tool reads it.\n"),
                name, name, name, name, name);
}

// The machine the image is built for: a packed file copied to another kind
// of machine cannot run there, so its version says which one it needs.
#if defined(__x86_64__)
#define IMAGE_MACHINE "x86-64"
#elif defined(__aarch64__)
// Must be a string literal, because the version text joins it to its neighbours at compile time.
#define IMAGE_MACHINE "aarch64"
#else
#error "no name for this machine"
#endif

void PrintVersion() { std::printf("Quillbrook 2.03 (Linux, " IMAGE_MACHINE ")\n"); }

// Only prints; ending the run and choosing its status is left to the caller. The error goes in as
// an argument, never as the format, so a percent sign in it is printed as it stands.
void PrintUsageError(const char* error) {
    std::string self = ProgramName();
    std::fprintf(stderr,
                 Say("%s: %s\n"
                     "Usage: %s [-d DIR [-o|-n] [--launch] | -l | -t] [NAME...] [-x NAME...]\n"
                     "Try '%s --help' for more.\n"),
                 self.c_str(), error, self.c_str(), self.c_str());
}

std::string NoDesktopAdvice() {
    std::string self = ProgramName();
    char text[1024];
    // The program's name goes in twice, so a long path counts double against the buffer. snprintf
    // cuts the text at 1023 bytes and still ends it with a null.
    std::snprintf(text, sizeof text,
                  Say("There is no desktop here to show the wizard on. To extract the files without it, run\n"
                      "    %s --extract-to DIR\n"
                      "(%s --help tells more), or open the file with any unzip tool: it is a ZIP archive."),
                  self.c_str(), self.c_str());
    // Converted to a std::string here, which copies the text out before the local buffer goes
    // away.
    return text;
}
