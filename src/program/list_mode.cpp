// --list: the settings, then the chosen entries as unzip -l shows them
// (size, date and time, name in the host's form) and a total line.
#include <cinttypes>
#include <cstdio>

#include "archive/catalogue.h"
#include "archive/settings.h"
#include "extract/extract.h"
#include "program/catalogue_entries.h"
#include "program/command_line.h"
#include "program/console_front_end.h"
#include "program/console_texts.h"
#include "program/entry_selection.h"
#include "program/exit_status.h"

namespace {

void PrintSetting(const char* label, const char* ansi, const char* whenEmpty) {
    std::printf("%-9s %s\n", Say(label), ansi[0] != '\0' ? HostTextOf(ansi).c_str() : Say(whenEmpty));
}

void PrintSettings() {
    std::printf("%-9s %s\n", Say("Archive:"), ProgramName().c_str());
    PrintSetting("Title:", welcomeTitle, "(none)");
    PrintSetting("Folder:", defaultFolder, "(none: TEMP, else C:\\)");
    PrintSetting("Program:", launchProgram, "(none)");
    std::printf("%-9s %s\n", Say("Replace:"),
                confirmOverwrite ? Say("asks before replacing a file") : Say("without asking"));
}

// " -> target" behind a symbolic link's name, its target as the link will
// hold it (control characters escaped); "" for any other entry.
std::string LinkArrow(const CatalogueEntry& entry) {
    WORD hostAttributes = static_cast<WORD>(entry.header.externalAttributes >> 16);
    if (IsFolderEntry(entry) || !IsHostLink(hostAttributes, static_cast<BYTE>(entry.header.versionMadeBy >> 8))) {
        return "";
    }
    char target[HOST_LINK_TARGET_SIZE];
    if (!ReadLinkTarget(archiveFile, EntryDataOf(entry), target, sizeof target)) {
        return std::string(" -> ") + Say("(damaged)");
    }
    return " -> " + HostTextEscaped(target);
}

}  // namespace

int16_t ListEntries(const CommandLine& line) {
    ChooseEntries(line);
    // A link's target is decoded as an entry is tested, which reports to
    // the front end (without a progress line here).
    InstallConsoleFrontEnd(OverwriteChoice::Never, false, "listed");
    PrintSettings();
    std::printf("%s", Say("  Length      Date    Time    Name\n"));
    std::printf("---------  ---------- -----   ----\n");
    uint64_t total = 0;
    uint32_t position = centralDirOffset;
    CatalogueEntry entry;
    for (int32_t i = 0; i < entryCount; i++) {
        ReadCatalogueEntry(&position, &entry);
        if (!EntryChosen(i)) continue;
        total += entry.header.uncompressedSize;
        std::printf("%9" PRIu32 "  %s   %s%s\n", entry.header.uncompressedSize,
                    DosDateTimeText(entry.header.modDate, entry.header.modTime).c_str(), HostNameOf(entry.name).c_str(),
                    LinkArrow(entry).c_str());
    }
    std::printf("---------                     -------\n");
    int32_t listed = ChosenEntryCount();
    std::printf(listed == 1 ? Say("%9" PRIu64 "                     %" PRId32 " file\n")
                            : Say("%9" PRIu64 "                     %" PRId32 " files\n"),
                total, listed);
    return ReportUnmatchedNames() > 0 ? EXIT_ENTRIES_FAILED : EXIT_ALL_DONE;
}
