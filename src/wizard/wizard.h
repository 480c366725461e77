// The wizard user interface: its pages, the control ids of the pages, the
// private messages the extraction sends to the wizard window, and the two
// window services shared with the extraction and the dialogs.
#pragma once

#include "platform/types.h"
#include "platform/user/user.h"

enum WizardPage : int16_t {
    PAGE_WELCOME = 0,
    PAGE_FOLDER = 1,
    PAGE_EXTRACT = 2,
    PAGE_DONE = 3,
};

// Control ids of the page controls.
#define IDC_BACK 100
#define IDC_NEXT 101
#define IDC_CANCEL 102
#define IDC_TEXT 103
#define IDC_PROGRESS 104
#define IDC_STATUS 106

// Sent (never posted) to hwndMain by the extraction.
// wParam: progress in per mille of totalBytes; lParam: a status text or 0.
#define WM_EXTRACT_PROGRESS (WM_USER + 500)
// wParam: 1 when every entry was processed, 0 when cancelled.
#define WM_EXTRACT_DONE (WM_USER + 501)
static_assert(WM_EXTRACT_PROGRESS == 1524 && WM_EXTRACT_DONE == 1525);

// Dispatches every message waiting, without waiting for more.
void PumpMessages();
// Centres a window on the screen, keeping its size and z-order.
void CentreWindow(HWND hwnd);

// ---- Confirmation dialogs ---------------------------------------------------

// Answers of the overwrite question.
#define OW_YES 0
#define OW_NO 1
#define OW_YESALL 2

// The cancel confirmation (template 107): 1 when the user chose to abort
// the extraction, 0 to go on (also when the dialog cannot be made).
int16_t ConfirmCancel();
BOOL CANCELDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The overwrite question (template 108) about the file named by destPath:
// OW_YES, OW_NO or OW_YESALL; OW_NO when the dialog cannot be made.
int16_t AskOverwrite();
BOOL OVERWRITEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The answer the overwrite question's buttons leave for AskOverwrite.
extern int16_t overwriteAnswer;
