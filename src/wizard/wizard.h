// The wizard user interface: its window procedure and pages, its state (the
// window, the objects and metrics it is drawn with, the page's controls),
// the control ids of the pages, the private messages its front end of the
// extraction sends to the wizard window, and the two window services shared
// with that front end and the dialogs.
#pragma once

#include "extract/extract.h"
#include "platform/types.h"
#include "platform/user/user.h"

enum WizardPage : int16_t {
    PAGE_WELCOME = 0,
    PAGE_FOLDER = 1,
    PAGE_EXTRACT = 2,
    PAGE_DONE = 3,
};

// The page on show; only the window procedure changes it.
extern WizardPage currentPage;

// ---- The wizard's state -------------------------------------------------------

// The program's instance and the wizard window, set at start.
extern HINSTANCE hInst;
extern HWND hwndMain;
// Set once the user confirmed a cancel (or chose Cancel in the retry box):
// the extraction stops before its next entry, and the window closes.
extern int16_t cancelRequested;
// The value the progress bar shows, in per mille.
extern int32_t progressPerMille;

// Layout metrics and drawing objects made at start.
extern int16_t dlgBaseX;
extern int16_t dlgBaseY;
extern HFONT titleFont;
extern int16_t titleTextHeight;
extern int16_t systemTextHeight;
extern HBRUSH faceBrush;
extern HPEN rulePen;

// Controls of the page on show.
extern HWND hwndNext;
extern HWND hwndBack;
extern HWND hwndCancel;
extern HWND hwndPageText;
extern HWND hwndFolderEdit;
extern HWND hwndProgress;

// Control ids of the page controls.
#define IDC_BACK 100
#define IDC_NEXT 101
#define IDC_CANCEL 102
#define IDC_TEXT 103
#define IDC_PROGRESS 104
#define IDC_STATUS 106

// Sent (never posted) to hwndMain by the wizard's front end of the
// extraction (wizardFrontEnd).
// wParam: progress in per mille of totalBytes; lParam: a status text or 0.
#define WM_EXTRACT_PROGRESS (WM_USER + 500)
// wParam: 1 when every entry was processed, 0 when cancelled.
#define WM_EXTRACT_DONE (WM_USER + 501)
static_assert(WM_EXTRACT_PROGRESS == 1524 && WM_EXTRACT_DONE == 1525);

// The wizard window's procedure, registered for its class at start.
LRESULT WNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Dispatches every message waiting, without waiting for more.
void PumpMessages();
// Centres a window on the screen, keeping its size and z-order.
void CentreWindow(HWND hwnd);

// The extraction's front end that the wizard installs before ExtractAll:
// the pump above, cancelRequested, the reports as WM_EXTRACT_PROGRESS (with
// the status line " Copie de : %s" as an entry begins, " Copie annulée" when
// the run stops) and WM_EXTRACT_DONE (a stopped run also sets
// cancelRequested, so that the window closes), the overwrite question and
// the retry box.
extern const ExtractFrontEnd wizardFrontEnd;

// ---- Confirmation dialogs ---------------------------------------------------

// The cancel confirmation (template 107): 1 when the user chose to abort
// the extraction, 0 to go on (also when the dialog cannot be made).
int16_t ConfirmCancel();
BOOL CANCELDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The overwrite question (template 108) about the entry's file, named by
// its path: OW_YES, OW_NO or OW_YESALL; OW_NO when the dialog cannot be made.
OverwriteAnswer AskOverwrite(const EntryReport& entry);
// The retry box about the entry's file, named by its path: RETRY_AGAIN for
// Yes, RETRY_STOP for Cancel, RETRY_SKIP for No (also when the box cannot be
// shown).
RetryAnswer AskRetry(const EntryReport& entry);
BOOL OVERWRITEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The answer the overwrite question's buttons leave for AskOverwrite.
extern OverwriteAnswer overwriteAnswer;
// Entries of this run skipped at the retry box or passed over (a name that
// would climb out of the folder); the done page tells them.
// Cleared with the extraction page.
extern int32_t entriesNotExtracted;

// ---- Pages ------------------------------------------------------------------

// Each page's controls, children of hwndMain. The done page has no destroy
// operation: its button goes with the window.
void CreateWelcomePage();
void DestroyWelcomePage();
void CreateFolderPage();
// Saves the folder edit's text into destPath before the edit goes.
void DestroyFolderPage();
// Also clears cancelRequested and progressPerMille.
void CreateExtractPage();
void DestroyExtractPage();
void CreateDonePage();

// Each page's painter, into the device context of WM_PAINT.
void PaintWelcomePage(HDC hdc);
void PaintFolderPage(HDC hdc);
void PaintExtractPage(HDC hdc);
void PaintDonePage(HDC hdc);
// Draws the bar inside the progress frame at once, through its own context.
void PaintProgressBar();

// Room for "4,294,967,295" and the terminator.
constexpr int THOUSANDS_SIZE = 14;
// The value in decimal with a comma between groups of three digits. The bits
// are read as unsigned: byte counts of 2 GiB and more show as what they are.
void FormatThousands(int32_t value, char* out);

// Whether a path names an existing folder: a file-status query that finds it
// with the folder attribute, or a drive root written with its backslash.
// A bare drive letter with its colon, or a name with ? or *, never does.
int16_t IsExistingFolder(LPCSTR path);
// The check of the folder page's Next: destPath is created with its parents,
// or names an existing folder.
int16_t AcceptFolder();
// Starts launchProgram (when set) from destPath, with the current drive and
// folder saved before and restored after.
// 0 when it could not be started (the wizard does not say so; the command
// line does).
int16_t LaunchProgram();
