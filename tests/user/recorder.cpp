/*
 * Records the messages that reach windows of class "Recorder" and lets a test answer them.
 * RecorderProc appends to the one shared log, then calls the hook, whose result counts if it set
 * *handled; otherwise DefWindowProc answers. MakeTopLevel and MakeChild register the class before
 * they create, so a test needs no setup call, and Only copies its matches out of the log.
 */
#include "recorder.h"

namespace {

Hook hook;

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the hook runs, so messages sent from inside a hook come after the one that
    // caused them.
    Log().push_back({hwnd, message, wParam, lParam});
    if (hook) {
        bool handled = false;
        LRESULT result = hook(hwnd, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

void SetHook(Hook h) { hook = std::move(h); }

void RegisterRecorder() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.cbWndExtra = 8;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(5 + 1);  // COLOR_WINDOW
    wc.lpszClassName = "Recorder";
    RegisterClass(&wc);
}

HWND MakeTopLevel(const char* caption, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height, HWND owner) {
    RegisterRecorder();
    return CreateWindow("Recorder", caption, style, x, y, width, height, owner, 0, 1, nullptr);
}

HWND MakeChild(HWND parent, int16_t id, int16_t x, int16_t y, int16_t width, int16_t height, DWORD style) {
    RegisterRecorder();
    return CreateWindow("Recorder", "", style, x, y, width, height, parent, static_cast<HMENU>(id), 1, nullptr);
}

std::vector<Received> Only(UINT message, HWND hwnd) {
    std::vector<Received> result;
    for (const Received& r : Log()) {
        if (r.message == message && (hwnd == 0 || r.hwnd == hwnd)) result.push_back(r);
    }
    return result;
}

void DrainQueue() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
