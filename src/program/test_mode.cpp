// --test: every chosen entry's data decoded and its CRC-32 checked, as the
// entry writer checks what it writes, with nothing written anywhere.
#include <unistd.h>

#include <cstdio>

#include "archive/archive.h"
#include "extract/extract.h"
#include "extract/front_end.h"
#include "platform/kernel/stop_signals.h"
#include "program/catalogue_entries.h"
#include "program/command_line.h"
#include "program/console_front_end.h"
#include "program/console_texts.h"
#include "program/entry_selection.h"
#include "program/exit_status.h"
#include "program/progress_line.h"

// Walks the whole catalogue in order, decodes the chosen entries and turns the outcome into an
// exit status. Each record is read before the choice is looked at, because reading is what moves
// the position on to the next one. Refused entries count as bad without being decoded, and folders
// pass without a decode. Stop requests are looked for before each record, and a stop inside an
// entry ends the loop without counting that entry as bad. The progress line is cleared before
// anything else is printed, since both outputs may share a terminal. A name that matched nothing
// fails the run even when no entry is bad.
int16_t TestEntries(const CommandLine& line) {
    ChooseEntries(line);
    InstallConsoleFrontEnd(OverwriteChoice::Never, !line.quiet && isatty(STDERR_FILENO), "tested");
    uint32_t position = centralDirOffset;
    CatalogueEntry entry;
    bytesDone = 0;
    int32_t bad = 0;
    int32_t count = ChosenEntryCount();
    for (int32_t i = 0; i < entryCount; i++) {
        extractFrontEnd.PumpMessages();
        if (ConsoleStopped()) break;
        ReadCatalogueEntry(&position, &entry);
        if (!EntryChosen(i)) continue;
        ConsoleEntryBegins(entry.header.uncompressedSize);
        if (IsFolderEntry(entry)) continue;
        if (!IsRefusedEntry(entry.header.flags, entry.header.method) && TestEntry(archiveFile, EntryDataOf(entry))) {
            continue;
        }
        // Stopped in the middle of the entry: the summary says so.
        if (entryFailure == FAIL_STOPPED) break;
        ClearProgressLine();
        EntryReport report = {"", "", entry.header.uncompressedSize, entryFailure, entry.header.method};
        std::printf("%s: %s\n", HostNameOf(entry.name).c_str(), EntryFailureText(report).c_str());
        bad++;
    }
    ClearProgressLine();
    if (ConsoleStopped()) {
        std::fprintf(stderr, Say("Stopped by %s after %d of %d entries.\n"), StopSignalName(StopSignal()),
                     ConsoleRunTally().begun, count);
        return EXIT_STOPPED;
    }
    if (bad == 0) std::printf(Say("No errors in the %d entries of %s.\n"), count, ProgramName().c_str());
    else std::printf(Say("%d of the %d entries of %s are damaged.\n"), bad, count, ProgramName().c_str());
    int32_t unmatched = ReportUnmatchedNames();
    return bad == 0 && unmatched == 0 ? EXIT_ALL_DONE : EXIT_ENTRIES_FAILED;
}
