#include "program/console_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "extract/extract.h"
#include "extract/front_end.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "program/catalogue_entries.h"
#include "program/console_texts.h"
#include "program/entry_selection.h"
#include "program/progress_line.h"

namespace {

OverwriteChoice overwriteChoice;
ConsoleTally tally;
// The bytes of the entries before the one in hand, for the progress line.
uint64_t bytesBefore;
uint32_t sizeInHand;
int32_t bytesDoneAtStart;

uint64_t BytesSoFar() {
    int64_t inHand = static_cast<int64_t>(bytesDone) - bytesDoneAtStart;
    if (inHand < 0) inHand = 0;
    if (inHand > sizeInHand) inHand = sizeInHand;
    return bytesBefore + static_cast<uint64_t>(inHand);
}

// The entry's name as the host names it. The report shows the name in the
// Windows character set; the file services name it in the OEM one.
std::string HostName(const EntryReport& entry) {
    std::string name(entry.name);
    AnsiToOem(name.c_str(), name.data());
    return HostNameOf(name);
}

// DOS refuses names that hold control characters, and the entry's
// creation with them.
bool NameHoldsControlCharacter(const char* name) {
    for (const char* c = name; *c != '\0'; c++) {
        if (static_cast<unsigned char>(*c) < 0x20) return true;
    }
    return false;
}

void Pump() { UpdateProgressLine(tally.begun, BytesSoFar()); }

int16_t IsStopped() { return ConsoleStopped() ? 1 : 0; }

int16_t IsChosen(int32_t index) { return EntryChosen(index) ? 1 : 0; }

void EntryBegins(const EntryReport& entry, int32_t) {
    ConsoleEntryBegins(entry.size);
    UpdateProgressLine(tally.begun, BytesSoFar());
}

void ReportProgress(int32_t) { UpdateProgressLine(tally.begun, BytesSoFar()); }

// The driver passes over an entry whose name climbs out of the folder
// without asking anything: it is told here. A stopped entry's file is gone:
// it counts as neither done nor failed.
void EntryEnds(const EntryReport& entry) {
    if (entry.failure == FAIL_STOPPED) tally.stopped++;
    if (entry.failure != FAIL_CLIMBS_OUT) return;
    ClearProgressLine();
    std::fprintf(stderr, Say("%s: passed over: a \"..\" in its name would put it outside the folder\n"),
                 HostName(entry).c_str());
    ConsoleEntryFailed();
}

// A stopped run's progress line is drawn once more, as it stands.
void ReportDone(int16_t completed) {
    if (completed == 0) UpdateProgressLine(tally.begun, BytesSoFar());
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
    for (const char* word : {"y", "yes", "o", "oui"})
        if (typed == word) return Answer::Yes;
    for (const char* word : {"n", "no", "non"})
        if (typed == word) return Answer::No;
    for (const char* word : {"A", "all", "T", "tous"})
        if (typed == word) return Answer::All;
    for (const char* word : {"N", "none", "a", "aucun"})
        if (typed == word) return Answer::None;
    return Answer::Unknown;
}

OverwriteAnswer AskOnTerminal(const EntryReport& entry) {
    ClearProgressLine();
    for (;;) {
        std::fprintf(stderr, Say("replace %s? [y]es, [n]o, [A]ll, [N]one: "), HostName(entry).c_str());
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

OverwriteAnswer AskOverwrite(const EntryReport& entry) {
    OverwriteAnswer answer = OW_NO;
    switch (overwriteChoice) {
        case OverwriteChoice::Always: answer = OW_YES; break;
        case OverwriteChoice::Ask: answer = AskOnTerminal(entry); break;
        default: break;
    }
    if (answer == OW_NO) tally.kept++;
    return answer;
}

RetryAnswer AskRetry(const EntryReport& entry) {
    ClearProgressLine();
    std::fprintf(stderr, "%s: %s\n", HostName(entry).c_str(), EntryFailureText(entry).c_str());
    ConsoleEntryFailed();
    return StopSignal() != 0 ? RETRY_STOP : RETRY_SKIP;
}

}  // namespace

void InstallConsoleFrontEnd(OverwriteChoice overwrite, bool showProgress, const char* verb) {
    overwriteChoice = overwrite;
    tally = ConsoleTally();
    bytesBefore = 0;
    sizeInHand = 0;
    bytesDoneAtStart = 0;
    entryFailure = FAIL_NONE;
    // The chosen entries' sizes: the driver reports the others not at all.
    uint64_t total = 0;
    uint32_t position = centralDirOffset;
    CatalogueEntry entry;
    for (int32_t i = 0; i < entryCount; i++) {
        ReadCentralEntry(&position, &entry);
        if (!EntryChosen(i)) continue;
        total += entry.header.uncompressedSize;
    }
    StartProgressLine(showProgress, verb, ChosenEntryCount(), total);
    extractFrontEnd = {Pump, IsStopped, EntryBegins, ReportProgress, EntryEnds, ReportDone, AskOverwrite, AskRetry};
    entryChosen = IsChosen;
    // Nobody retries a failed entry here: what it left is removed.
    removeUnfinishedOutput = 1;
}

const ConsoleTally& ConsoleRunTally() { return tally; }

std::string EntryFailureText(const EntryReport& entry) {
    bool refusedName = (entry.failure == FAIL_CREATE || entry.failure == FAIL_FOLDER) &&
                       NameHoldsControlCharacter(entry.name);
    if (refusedName)
        return Say("its name holds a control character (ESC, CR, LF...), which DOS file names cannot hold");
    switch (entry.failure) {
        case FAIL_NAME_TOO_LONG: return Say("its path is longer than the 259 characters the extractor can make");
        case FAIL_CREATE:
            return Say(
                "the file cannot be created (a folder or a read-only file of that name, or no right to write there)");
        case FAIL_WRITE: return Say("the file could not be written whole (is the disk full?)");
        case FAIL_FOLDER_MOVED:
            return Say(
                "its folder was moved or replaced during the extraction; nothing was written through it (run the "
                "extraction again)");
        case FAIL_ARCHIVE_ENDS: return Say("the archive ends inside the entry's data (the file is cut short)");
        case FAIL_BAD_DATA: return Say("its compressed data is damaged");
        case FAIL_BAD_CRC: return Say("its CRC-32 does not match: the data is damaged");
        case FAIL_BAD_SIZE: return Say("its data does not give the size the archive records: the data is damaged");
        case FAIL_LINK:
            return Say(
                "it is a symbolic link that would lead outside the folder (or cannot be made there); it was not made");
        case FAIL_FOLDER: return Say("the folder cannot be made (a read-only disk, or no right to write there)");
        case FAIL_ENCRYPTED: return Say("it is encrypted, and the extractor cannot ask for a password");
        case FAIL_METHOD: {
            const char* name = MethodName(entry.method);
            char text[200];
            if (name != nullptr) {
                std::snprintf(text, sizeof text,
                              Say("method %d (%s) is not supported: the extractor reads stored and deflated entries "
                                  "only"),
                              int{entry.method}, name);
            } else {
                std::snprintf(text, sizeof text,
                              Say("method %d is not supported: the extractor reads stored and deflated entries only"),
                              int{entry.method});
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
