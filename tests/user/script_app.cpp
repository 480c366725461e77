// A small program for the scripted-user tests: a captioned window with three
// children of its own class. Child 1 changes its text when clicked, child 2
// closes the window, child 3 takes typed text like an edit (and prints it in
// hexadecimal at the end). With the command line "poll" the program polls
// with PeekMessage and makes a child 4 (which closes) after a few empty polls.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

HWND mainWindow;
std::string typed;
bool replaceAll = false;

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    int16_t id = GetDlgCtrlID(hwnd);
    switch (message) {
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            if (id == 1) SetWindowText(hwnd, "Cliqu\xE9");
            if (id == 2 || id == 4) DestroyWindow(mainWindow);
            return 0;
        case EM_SETSEL: replaceAll = true; return 0;
        case WM_CHAR:
            if (replaceAll) typed.clear();
            replaceAll = false;
            typed += static_cast<char>(wParam);
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Register(const char* name, WNDPROCFN proc, HINSTANCE instance) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(15 + 1);  // COLOR_BTNFACE
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

HWND Child(int16_t id, const char* text, int16_t x, int16_t y, HINSTANCE instance) {
    return CreateWindow("ScriptChild", text, WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, 80, 24, mainWindow,
                        static_cast<HMENU>(id), instance, nullptr);
}

}  // namespace

int16_t WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int16_t) {
    Register("ScriptApp", MainProc, instance);
    Register("ScriptChild", ChildProc, instance);
    // The caption has a quote, a backslash, a line break and an accent.
    mainWindow = CreateWindow("ScriptApp", "Essai \"\xE9\" \\ a\nb", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                              100, 100, 300, 200, 0, 0, instance, nullptr);
    Child(1, "Un", 10, 10, instance);
    Child(2, "Deux", 100, 10, instance);
    Child(3, "", 10, 60, instance);
    MSG msg;
    if (std::strcmp(commandLine, "poll") == 0) {
        int emptyPolls = 0;
        for (;;) {
            if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) break;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            } else if (++emptyPolls == 3) {
                Child(4, "Quatre", 100, 60, instance);
            }
        }
    } else {
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    std::printf("typed:");
    for (char c : typed) std::printf(" %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    std::printf("\n");
    return 0;
}
