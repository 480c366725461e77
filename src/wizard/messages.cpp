// The window services the extraction and the dialogs share with the wizard.
#include "wizard/wizard.h"

// Runs the window procedures of everything queued (the quit message too: the
// window manager keeps a quit taken here for the program's own loop).
void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// A window larger than the screen gets a negative position.
void CentreWindow(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int16_t width = static_cast<int16_t>(r.right - r.left);
    int16_t height = static_cast<int16_t>(r.bottom - r.top);
    int16_t x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int16_t y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
