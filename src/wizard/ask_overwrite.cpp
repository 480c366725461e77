// The overwrite question, asked by the extraction driver before it replaces
// an existing file when the settings ask for confirmation.
#include "resources/resource_ids.h"
#include "resources/strings.h"
#include "wizard/wizard.h"

OverwriteAnswer overwriteAnswer;

namespace {

// The file the dialog asks about, while it is up.
const char* questionPath = "";

}  // namespace

// A dialog that cannot be made leaves the answer at No: the file stays.
OverwriteAnswer AskOverwrite(const EntryReport& entry) {
    overwriteAnswer = OW_NO;
    questionPath = entry.path;
    DialogBox(hInst, MAKEINTRESOURCE(IDD_OVERWRITE), hwndMain, OVERWRITEDLGPROC);
    questionPath = "";
    return overwriteAnswer;
}

namespace {

void Answer(HWND hDlg, OverwriteAnswer answer) {
    overwriteAnswer = answer;
    EndDialog(hDlg, 0);
}

}  // namespace

// Only its three buttons end it: the IDCANCEL of the Escape key is ignored.
BOOL OVERWRITEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            char question[sizeof STR_OW_QUESTION_FORMAT + PATH_SIZE];
            wsprintf(question, STR_OW_QUESTION_FORMAT, questionPath);
            SendDlgItemMessage(hDlg, IDC_OW_TEXT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(question));
            CentreWindow(hDlg);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDC_OW_YES) Answer(hDlg, OW_YES);
            if (wParam == IDC_OW_YESALL) Answer(hDlg, OW_YESALL);
            if (wParam == IDC_OW_NO) Answer(hDlg, OW_NO);
            return FALSE;
        default: return FALSE;
    }
}
