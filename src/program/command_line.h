// The packed file's command line. Without arguments the program is the
// wizard; with them it runs one of the modes below without a window, and
// never touches the display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RunMode : uint8_t { Wizard, ExtractTo, List, Test, Help, Version };

// What --overwrite (or -o, -n) says to do with an existing file.
enum class OverwriteChoice : uint8_t {
    Unset,  // ask on a terminal when the archive asks, else never
    Ask,
    Always,
    Never,
};

struct CommandLine {
    RunMode mode = RunMode::Wizard;
    const char* folder = nullptr;  // --extract-to, UTF-8 as given
    OverwriteChoice overwrite = OverwriteChoice::Unset;
    bool launch = false;
    bool quiet = false;
    // Entry names or patterns that choose the entries (all when empty), and
    // those of -x that leave entries out.
    std::vector<std::string> names;
    std::vector<std::string> excluded;
    // What follows "--" with --launch: the program's arguments.
    std::vector<std::string> launchArguments;
};

// Room for the reason of a wrong command line.
constexpr int USAGE_ERROR_SIZE = 400;

// Reads the arguments after the program's name. False, with the reason in
// `error` (USAGE_ERROR_SIZE bytes), for a command line that asks for nothing
// this program does.
bool ParseCommandLine(int argc, char* const* argv, CommandLine* line, char* error);

// Runs the mode the command line (__argv) asks for and returns its exit
// status. Expects programPath and longNameSupport set.
int16_t RunCommandLine();

// ---- The modes (one file each) --------------------------------------------

int16_t ListEntries(const CommandLine& line);
int16_t TestEntries(const CommandLine& line);
int16_t ExtractTo(const CommandLine& line);

// ---- Texts ------------------------------------------------------------------

// The program as it was started, for the texts that show how to run it.
std::string ProgramName();
// The usage and the options, for --help (on standard output).
void PrintHelp();
// "Quillbrook 2.03".
void PrintVersion();
// `error`, the short usage and a hint at --help, on standard error.
void PrintUsageError(const char* error);
// What the wizard says when it has no desktop to be shown on.
std::string NoDesktopAdvice();
