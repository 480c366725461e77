// The wizard window's procedure: its size and place, the painting of the
// page on show, the page changes behind the three buttons, the extraction
// run inside the Next handler of the folder page, and the reports the
// extraction sends while it runs.
#include "extract/extract.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "resources/strings.h"
#include "wizard/wizard.h"

WizardPage currentPage = PAGE_WELCOME;

namespace {

// The client area becomes 240 by 150 dialog units, whatever the frame and
// caption take.
LRESULT OnCreate(HWND hwnd) {
    RECT window;
    RECT client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    int16_t width = static_cast<int16_t>(60 * dlgBaseX + (window.right - window.left) - (client.right - client.left));
    int16_t height = static_cast<int16_t>(150 * dlgBaseY / 8 + (window.bottom - window.top) -
                                          (client.bottom - client.top));
    MoveWindow(hwnd, 0, 0, width, height, FALSE);
    CentreWindow(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    return 1;
}

LRESULT OnPaint(HWND hwnd) {
    if (!GetUpdateRect(hwnd, nullptr, TRUE)) return 0;
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    switch (currentPage) {
        case PAGE_WELCOME: PaintWelcomePage(hdc); break;
        case PAGE_FOLDER: PaintFolderPage(hdc); break;
        case PAGE_EXTRACT: PaintExtractPage(hdc); break;
        case PAGE_DONE: PaintDonePage(hdc); break;
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// The border cannot be dragged: the window keeps its size.
LRESULT OnHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT hit = DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT ? HTNOWHERE : hit;
}

void ShowWelcomeFromFolder(HWND hwnd) {
    DestroyFolderPage();
    currentPage = PAGE_WELCOME;
    CreateWelcomePage();
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ShowFolderFromWelcome(HWND hwnd) {
    DestroyWelcomePage();
    currentPage = PAGE_FOLDER;
    CreateFolderPage();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The extraction runs here, inside the Next handler; the done page comes
// through WM_EXTRACT_DONE while it runs.
void CheckFolderAndExtract(HWND hwnd) {
    GetWindowText(hwndFolderEdit, destPath, PATH_SIZE);
    if (!AcceptFolder()) {
        char text[512];
        wsprintf(text, STR_FOLDER_ERROR_FORMAT, destPath);
        MessageBox(hwnd, text, STR_FOLDER_ERROR_CAPTION, MB_OK | MB_ICONHAND);
        return;
    }
    DestroyFolderPage();
    currentPage = PAGE_EXTRACT;
    CreateExtractPage();
    InvalidateRect(hwnd, nullptr, TRUE);
    PumpMessages();
    extractFrontEnd = wizardFrontEnd;
    ExtractAll();
    if (cancelRequested) DestroyWindow(hwnd);
}

LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
        case IDC_BACK:
            if (currentPage == PAGE_FOLDER) ShowWelcomeFromFolder(hwnd);
            return 0;
        case IDC_NEXT:
            if (currentPage == PAGE_WELCOME) ShowFolderFromWelcome(hwnd);
            else if (currentPage == PAGE_FOLDER) CheckFolderAndExtract(hwnd);
            return 0;
        case IDC_CANCEL:
            if (currentPage == PAGE_EXTRACT) {
                // The driver stops the entry in hand (its file removed) and
                // goes no further; the Next handler still running below
                // then closes the window.
                if (ConfirmCancel() == 1) cancelRequested = 1;
                return 0;
            }
            if (currentPage == PAGE_DONE) LaunchProgram();
            DestroyWindow(hwnd);
            return 0;
        default: return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
    }
}

LRESULT OnExtractProgress(WPARAM wParam, LPARAM lParam) {
    if (int32_t{wParam} != progressPerMille) {
        progressPerMille = wParam;
        PaintProgressBar();
    }
    if (lParam != 0) SendMessage(hwndPageText, WM_SETTEXT, 0, lParam);
    return 0;
}

LRESULT OnExtractDone(HWND hwnd, WPARAM wParam) {
    if (wParam != 0) {
        DestroyExtractPage();
        currentPage = PAGE_DONE;
        CreateDonePage();
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// Closing the window while the extraction runs inside the Next handler would
// pull the window from under it: a close request then asks what Cancel
// asks, and a confirmed one lets the Next handler close the window once the
// entry in hand has stopped. A stop signal's close has nobody to ask.
LRESULT OnClose(HWND hwnd) {
    if (currentPage == PAGE_EXTRACT) {
        if (StopSignal() != 0 || ConfirmCancel() == 1) cancelRequested = 1;
        return 0;
    }
    return DefWindowProc(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

LRESULT WNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: return OnCreate(hwnd);
        case WM_SYSCOLORCHANGE: return 1;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_PAINT: return OnPaint(hwnd);
        case WM_NCHITTEST: return OnHitTest(hwnd, wParam, lParam);
        case WM_COMMAND: return OnCommand(hwnd, wParam, lParam);
        case WM_CLOSE: return OnClose(hwnd);
        case WM_EXTRACT_PROGRESS: return OnExtractProgress(wParam, lParam);
        case WM_EXTRACT_DONE: return OnExtractDone(hwnd, wParam);
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
