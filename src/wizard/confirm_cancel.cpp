// The cancel confirmation, opened by Cancel on the extraction page while the
// extraction waits inside the window's own handler.
#include "resources/resource_ids.h"
#include "wizard/wizard.h"

int16_t ConfirmCancel() {
    return DialogBox(hInst, MAKEINTRESOURCE(IDD_CANCELCONFIRM), hwndMain, CANCELDLGPROC) == IDC_ABORT ? 1 : 0;
}

// Only its two buttons end it: the IDCANCEL of the Escape key is ignored.
// Topmost, so that it stays in front of other programs while it waits.
BOOL CANCELDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            CentreWindow(hDlg);
            SetWindowPos(hDlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return TRUE;  // the focus goes to "&Continuer"
        case WM_COMMAND:
            if (wParam == IDC_ABORT || wParam == IDC_CONTINUE) EndDialog(hDlg, static_cast<int16_t>(wParam));
            return FALSE;
        default: return FALSE;
    }
}
