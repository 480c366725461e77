// The command line as the extraction's front end: nobody is asked anything
// in a window. The overwrite question is answered by --overwrite (or on the
// terminal), a failed entry is reported on standard error and skipped, a
// stop signal stops the run, and progress goes to the progress line.
#pragma once

#include <cstdint>
#include <string>

#include "extract/front_end.h"
#include "program/command_line.h"

// Installs it for a run over the whole catalogue; `verb` is the progress
// line's ("extracted", "tested").
void InstallConsoleFrontEnd(OverwriteChoice overwrite, bool showProgress, const char* verb);

// What the run came to.
struct ConsoleTally {
    int32_t begun;    // entries begun
    int32_t failed;   // entries that failed and were skipped
    int32_t kept;     // existing files kept on the overwrite answer
    int32_t stopped;  // the entry in hand when a stop came (its file removed)
    bool completed;   // every entry was processed
};
const ConsoleTally& ConsoleRunTally();

// For a mode that walks the entries itself: one more entry of `size`
// bytes begins, and one failed.
void ConsoleEntryBegins(uint32_t size);
void ConsoleEntryFailed();

// True once a stop signal arrived.
bool ConsoleStopped();

// Why the entry failed (its failure), as the lines that name it say.
std::string EntryFailureText(const EntryReport& entry);
