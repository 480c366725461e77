// The wizard as the extraction's front end: the reports become the private
// messages sent to the wizard window, with the status line's French texts,
// the questions its dialog and box.
#include "extract/extract.h"
#include "resources/strings.h"
#include "wizard/wizard.h"

namespace {

int16_t IsCancelRequested() { return cancelRequested; }

void SendProgress(int32_t perMille, const char* status) {
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, static_cast<WPARAM>(perMille & 0xFFFF),
                reinterpret_cast<LPARAM>(status));
}

// The status line names the entry's output path.
void EntryBegins(const EntryReport& entry, int32_t perMille) {
    char status[sizeof STR_COPYING_FORMAT + PATH_SIZE];
    wsprintf(status, STR_COPYING_FORMAT, entry.path);
    SendProgress(perMille, status);
}

void ReportProgress(int32_t perMille) { SendProgress(perMille, nullptr); }

// An entry passed over because its name would climb out of the folder is
// counted by the done page with those skipped at the retry box (which
// counts its own).
void EntryEnds(const EntryReport& entry) {
    if (entry.failure == FAIL_CLIMBS_OUT) entriesNotExtracted++;
}

// A stopped run shows " Copie annulée" at progress 0 first. One stopped by
// the retry box's Cancel ends as a confirmed cancel does.
void ReportDone(int16_t completed) {
    if (completed == 0) SendProgress(0, STR_COPY_CANCELLED);
    SendMessage(hwndMain, WM_EXTRACT_DONE, completed != 0 ? 1 : 0, 0);
    if (completed == 0) cancelRequested = 1;
}

}  // namespace

const ExtractFrontEnd wizardFrontEnd = {
    PumpMessages, IsCancelRequested, EntryBegins, ReportProgress, EntryEnds, ReportDone, AskOverwrite, AskRetry,
};
