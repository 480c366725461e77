// The retry box, shown by the extraction when an entry could not be written.
#include "resources/strings.h"
#include "wizard/wizard.h"

RetryAnswer AskRetry(const EntryReport& entry) {
    char text[sizeof STR_WRITE_ERROR_FORMAT + PATH_SIZE];
    wsprintf(text, STR_WRITE_ERROR_FORMAT, entry.path);
    switch (MessageBox(hwndMain, text, STR_WRITE_ERROR_CAPTION, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL)) {
        case IDYES: return RETRY_AGAIN;
        case IDCANCEL: return RETRY_STOP;
        default:
            // Skipped: the done page tells it.
            entriesNotExtracted++;
            return RETRY_SKIP;
    }
}
