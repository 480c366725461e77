// The wizard as the extraction's front end: the reports become the private
// messages sent to the wizard window, the questions its dialog and box.
#include "common/globals.h"
#include "resources/strings.h"
#include "wizard/wizard.h"

namespace {

int16_t IsCancelRequested() { return cancelRequested; }

void ReportProgress(int32_t perMille, const char* status) {
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, static_cast<WPARAM>(perMille & 0xFFFF),
                reinterpret_cast<LPARAM>(status));
}

// A run stopped by the retry box's Cancel ends as a confirmed cancel does.
void ReportDone(int16_t completed) {
    SendMessage(hwndMain, WM_EXTRACT_DONE, completed != 0 ? 1 : 0, 0);
    if (completed == 0) cancelRequested = 1;
}

}  // namespace

const ExtractFrontEnd wizardFrontEnd = {
    PumpMessages, IsCancelRequested, ReportProgress, ReportDone, AskOverwrite, AskRetry,
};
