// The wizard as the extraction's front end: the reports become the private
// messages sent to the wizard window, the questions its dialog and box.
#include "common/globals.h"
#include "extract/extract.h"
#include "resources/strings.h"
#include "wizard/wizard.h"

namespace {

int16_t IsCancelRequested() { return cancelRequested; }

// The driver passes over an entry whose name would climb out of the folder
// without a question; it is known once the next entry begins or the run
// ends, and the done page counts it with those skipped at the retry box.
void CountPassedOver() {
    if (entryFailure != FAIL_CLIMBS_OUT) return;
    entriesNotExtracted++;
    entryFailure = FAIL_NONE;
}

void ReportProgress(int32_t perMille, const char* status) {
    if (status != nullptr) CountPassedOver();
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, static_cast<WPARAM>(perMille & 0xFFFF),
                reinterpret_cast<LPARAM>(status));
}

// A run stopped by the retry box's Cancel ends as a confirmed cancel does.
void ReportDone(int16_t completed) {
    CountPassedOver();
    SendMessage(hwndMain, WM_EXTRACT_DONE, completed != 0 ? 1 : 0, 0);
    if (completed == 0) cancelRequested = 1;
}

}  // namespace

const ExtractFrontEnd wizardFrontEnd = {
    PumpMessages, IsCancelRequested, ReportProgress, ReportDone, AskOverwrite, AskRetry,
};
