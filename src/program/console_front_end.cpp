#include "program/console_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "common/globals.h"
#include "extract/extract.h"
#include "extract/front_end.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "program/catalogue_entries.h"
#include "program/console_texts.h"
#include "program/entry_selection.h"
#include "program/progress_line.h"
#include "resources/strings.h"

namespace {

OverwriteChoice overwriteChoice;
ConsoleTally tally;
// The entries' sizes in catalogue order, and the bytes of the entries
// before the one in hand, for the progress line.
std::vector<uint32_t> entrySizes;
uint64_t bytesBefore;
uint32_t sizeInHand;
int32_t bytesDoneAtStart;

uint64_t BytesSoFar() {
    int64_t inHand = static_cast<int64_t>(bytesDone) - bytesDoneAtStart;
    if (inHand < 0) inHand = 0;
    if (inHand > sizeInHand) inHand = sizeInHand;
    return bytesBefore + static_cast<uint64_t>(inHand);
}

// The length of the folder part of destPath, with the backslash the driver
// puts behind it.
size_t FolderLength(const char* folder) {
    size_t length = std::strlen(folder);
    return length > 0 && folder[length - 1] == '\\' ? length : length + 1;
}
size_t folderLength;

// The entry in hand, as the host names it. destPath shows the name in the
// Windows character set; the file services name it in the OEM one.
std::string EntryInHand() {
    size_t length = std::strlen(destPath);
    if (length <= folderLength) return "";
    std::string name(destPath + folderLength);
    AnsiToOem(name.c_str(), name.data());
    return HostNameOf(name);
}

// DOS refuses names that hold control characters, and the entry's
// creation with them.
bool NameHoldsControlCharacter() {
    if (std::strlen(destPath) <= folderLength) return false;
    for (const char* c = destPath + folderLength; *c != '\0'; c++) {
        if (static_cast<unsigned char>(*c) < 0x20) return true;
    }
    return false;
}

void Pump() {
    if (StopSignal() != 0) cancelRequested = 1;
    UpdateProgressLine(tally.begun, BytesSoFar());
}

int16_t IsStopped() { return ConsoleStopped() ? 1 : 0; }

int16_t IsChosen(int32_t index) { return EntryChosen(index) ? 1 : 0; }

// The driver passes over an entry whose name climbs out of the folder
// without asking anything: it is told here, once the next entry begins or
// the run ends.
std::string entryName;

// The stopped entry's file is gone: it counts as neither done nor failed.
void CountStoppedEntry() {
    if (entryFailure != FAIL_STOPPED) return;
    entryFailure = FAIL_NONE;
    tally.stopped++;
}

void TellPassedOver() {
    if (tally.begun == 0 || entryFailure != FAIL_CLIMBS_OUT) return;
    ClearProgressLine();
    std::fprintf(stderr, Say("%s: passed over: a \"..\" in its name would put it outside the folder\n"),
                 entryName.c_str());
    entryFailure = FAIL_NONE;
    ConsoleEntryFailed();
}

// A status line begins an entry, except the last one of a stopped run.
void ReportProgress(int32_t, const char* status) {
    if (status != nullptr) TellPassedOver();
    if (status != nullptr && std::strcmp(status, STR_COPY_CANCELLED) != 0) {
        entryName = EntryInHand();
        uint32_t size = static_cast<size_t>(tally.begun) < entrySizes.size() ? entrySizes[tally.begun] : 0;
        ConsoleEntryBegins(size);
    }
    UpdateProgressLine(tally.begun, BytesSoFar());
}

void ReportDone(int16_t completed) {
    TellPassedOver();
    CountStoppedEntry();
    tally.completed = completed != 0;
}

// A line typed at standard input, without its end; false at the end of
// the input or when a stop signal arrives.
bool ReadAnswer(std::string* line) {
    line->clear();
    for (;;) {
        if (StopSignal() != 0) return false;
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) <= 0) continue;
        char c = 0;
        ssize_t count = read(STDIN_FILENO, &c, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return !line->empty();
        if (c == '\n') return true;
        *line += c;
    }
}

enum class Answer { Yes, No, All, None, Unknown };

// y, yes, o, oui; n, no, non; A, all, T, tous; N, none, a, aucun.
Answer AnswerOf(const std::string& typed) {
    for (const char* word : {"y", "yes", "o", "oui"}) if (typed == word) return Answer::Yes;
    for (const char* word : {"n", "no", "non"}) if (typed == word) return Answer::No;
    for (const char* word : {"A", "all", "T", "tous"}) if (typed == word) return Answer::All;
    for (const char* word : {"N", "none", "a", "aucun"}) if (typed == word) return Answer::None;
    return Answer::Unknown;
}

int16_t AskOnTerminal() {
    ClearProgressLine();
    for (;;) {
        std::fprintf(stderr, Say("replace %s? [y]es, [n]o, [A]ll, [N]one: "), EntryInHand().c_str());
        std::fflush(stderr);
        std::string answer;
        if (!ReadAnswer(&answer)) {
            std::fputc('\n', stderr);
            overwriteChoice = OverwriteChoice::Never;
            return OW_NO;
        }
        // Either language's answers, whichever the question was asked in.
        switch (AnswerOf(answer)) {
            case Answer::Yes: return OW_YES;
            case Answer::No: return OW_NO;
            // Every later file is still asked about, and answered yes here.
            case Answer::All: overwriteChoice = OverwriteChoice::Always; return OW_YES;
            case Answer::None: overwriteChoice = OverwriteChoice::Never; return OW_NO;
            case Answer::Unknown: break;
        }
    }
}

int16_t AskOverwrite() {
    int16_t answer = OW_NO;
    switch (overwriteChoice) {
        case OverwriteChoice::Always: answer = OW_YES; break;
        case OverwriteChoice::Ask: answer = AskOnTerminal(); break;
        default: break;
    }
    if (answer == OW_NO) tally.kept++;
    return answer;
}

int16_t AskRetry() {
    ClearProgressLine();
    std::fprintf(stderr, "%s: %s\n", entryName.c_str(), EntryFailureText().c_str());
    ConsoleEntryFailed();
    return StopSignal() != 0 ? RETRY_STOP : RETRY_SKIP;
}

}  // namespace

void InstallConsoleFrontEnd(OverwriteChoice overwrite, bool showProgress, const char* verb) {
    overwriteChoice = overwrite;
    tally = ConsoleTally();
    entrySizes.clear();
    bytesBefore = 0;
    sizeInHand = 0;
    bytesDoneAtStart = 0;
    entryFailure = FAIL_NONE;
    // The chosen entries' sizes: the driver reports the others not at all.
    uint64_t total = 0;
    uint32_t position = centralDirOffset;
    CatalogueEntry entry;
    for (int32_t i = 0; i < entryCount; i++) {
        ReadCatalogueEntry(&position, &entry);
        if (!EntryChosen(i)) continue;
        entrySizes.push_back(entry.header.uncompressedSize);
        total += entry.header.uncompressedSize;
    }
    folderLength = FolderLength(destPath);
    StartProgressLine(showProgress, verb, ChosenEntryCount(), total);
    extractFrontEnd = {Pump, IsStopped, ReportProgress, ReportDone, AskOverwrite, AskRetry};
    entryChosen = IsChosen;
    // Nobody retries a failed entry here: what it left is removed.
    removeUnfinishedOutput = 1;
    cancelRequested = 0;
}

const ConsoleTally& ConsoleRunTally() {
    CountStoppedEntry();
    return tally;
}

std::string EntryFailureText() {
    bool refusedName = (entryFailure == FAIL_CREATE || entryFailure == FAIL_FOLDER) && NameHoldsControlCharacter();
    if (refusedName) return Say("its name holds a control character (ESC, CR, LF...), which DOS file names cannot hold");
    switch (entryFailure) {
        case FAIL_NAME_TOO_LONG: return Say("its path is longer than the 259 characters the extractor can make");
        case FAIL_CREATE: return Say("the file cannot be created (a folder or a read-only file of that name, or no right to write there)");
        case FAIL_WRITE: return Say("the file could not be written whole (is the disk full?)");
        case FAIL_FOLDER_MOVED: return Say("its folder was moved or replaced during the extraction; nothing was written through it (run the extraction again)");
        case FAIL_ARCHIVE_ENDS: return Say("the archive ends inside the entry's data (the file is cut short)");
        case FAIL_BAD_DATA: return Say("its compressed data is damaged");
        case FAIL_BAD_CRC: return Say("its CRC-32 does not match: the data is damaged");
        case FAIL_BAD_SIZE: return Say("its data does not give the size the archive records: the data is damaged");
        case FAIL_LINK: return Say("it is a symbolic link that would lead outside the folder (or cannot be made there); it was not made");
        case FAIL_FOLDER: return Say("the folder cannot be made (a read-only disk, or no right to write there)");
        case FAIL_ENCRYPTED: return Say("it is encrypted, and the extractor cannot ask for a password");
        case FAIL_METHOD: {
            const char* name = MethodName(entryMethod);
            char text[200];
            if (name != nullptr) {
                std::snprintf(text, sizeof text, Say("method %d (%s) is not supported: the extractor reads stored and deflated entries only"),
                              int{entryMethod}, name);
            } else {
                std::snprintf(text, sizeof text, Say("method %d is not supported: the extractor reads stored and deflated entries only"),
                              int{entryMethod});
            }
            return text;
        }
        default: return Say("it could not be extracted");
    }
}

void ConsoleEntryBegins(uint32_t size) {
    bytesBefore += sizeInHand;
    sizeInHand = size;
    bytesDoneAtStart = bytesDone;
    tally.begun++;
}

void ConsoleEntryFailed() { tally.failed++; }

bool ConsoleStopped() { return StopSignal() != 0; }
