/*
 * Turns the extraction's messages into trace lines, status text and two globals.
 * CreateDriverWindow registers the class, then makes the window and its two controls; from then on
 * DriverWindowProc handles what reaches the window. The outcome is kept in driverWindowDone for
 * reading after the run, and a confirmed cancel in cancelRequested.
 */
#include "driver_window.h"

#include <string>

#include "platform/kernel/trace.h"
#include "platform/user/user.h"
#include "wizard/wizard.h"

int16_t driverWindowDone = -1;

namespace {

void TraceProgress(WPARAM wParam, LPARAM lParam) {
    if (!TraceEnabled()) return;
    std::string line = "progress " + std::to_string(wParam);
    if (lParam != 0) line += " " + TraceQuote(reinterpret_cast<const char*>(lParam));
    TraceLine(line);
}

LRESULT DriverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_EXTRACT_PROGRESS:
            TraceProgress(wParam, lParam);
            if (lParam != 0) SetDlgItemText(hwnd, IDC_STATUS, reinterpret_cast<const char*>(lParam));
            return 0;
        case WM_EXTRACT_DONE:
            if (TraceEnabled()) TraceLine("done " + std::to_string(wParam));
            driverWindowDone = static_cast<int16_t>(wParam);
            return 0;
        case WM_COMMAND:
            // The id is tested first, so other commands never open the confirmation; a refusal
            // leaves cancelRequested as it was.
            if (wParam == IDC_CANCEL && ConfirmCancel()) cancelRequested = 1;
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateDriverWindow(HINSTANCE instance) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = DriverWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(15 + 1);  // COLOR_BTNFACE
    wc.lpszClassName = "ExtractDriverWindow";
    RegisterClass(&wc);
    hwndMain = CreateWindow("ExtractDriverWindow", "Extraction", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 500, 120,
                            0, 0, instance, nullptr);
    // The controls need hwndMain as their parent, so they come after it. For a child window the
    // menu argument is the control's id, by which SetDlgItemText and WM_COMMAND know it.
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 10, 10, 480, 20, hwndMain,
                 static_cast<HMENU>(IDC_STATUS), instance, nullptr);
    CreateWindow("BUTTON", "Annuler", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 200, 50, 100, 24, hwndMain,
                 static_cast<HMENU>(IDC_CANCEL), instance, nullptr);
    return hwndMain;
}
