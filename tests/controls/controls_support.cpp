#include "controls_support.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/input.h"

namespace {

std::deque<std::function<void()>>& Pending() {
    static std::deque<std::function<void()>> pending;
    return pending;
}

bool ScheduledInput(bool wait) {
    if (!Pending().empty()) {
        std::function<void()> action = Pending().front();
        // Taken off the queue before it runs, so an action that asks for messages itself gets the
        // next one and not itself again.
        Pending().pop_front();
        action();
        return true;
    }
    if (!wait) return false;
    ADD_FAILURE() << "the program waits for input and none is scheduled";
    // Without the quit message a loop that waits would never end.
    PostQuitMessage(0);
    return true;
}

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // Packed the 16-bit way: the id in wParam, the control in the low word of lParam, the
        // notification code in the high word.
        Commands().push_back({static_cast<int16_t>(wParam), HIWORD(lParam), static_cast<HWND>(LOWORD(lParam))});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

HWND MakeParentWindow(int16_t width, int16_t height) {
    // Once per test: the layer forgets its classes and input source between tests.
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "ControlsParent";
    RegisterClass(&windowClass);
    SetInputSource(ScheduledInput);
    HWND hwnd = CreateWindow("ControlsParent", "Parent", WS_POPUP | WS_CAPTION, 40, 40, width, height, 0, 0, 1,
                             nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

HWND MakeControl(HWND parent, LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width,
                 int16_t height, int16_t id) {
    // For a child window the menu parameter carries the control's id.
    return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                        static_cast<HMENU>(id), 1, nullptr);
}

void ScheduleInput(std::function<void()> action) { Pending().push_back(std::move(action)); }

void MouseAt(HWND hwnd, int16_t x, int16_t y, bool down) {
    POINT point = {x, y};
    ClientToScreen(hwnd, &point);
    InputMouseButton(point.x, point.y, down);
}

void MouseMoveTo(HWND hwnd, int16_t x, int16_t y) {
    POINT point = {x, y};
    ClientToScreen(hwnd, &point);
    InputMouseMove(point.x, point.y);
}

void PressKey(WORD virtualKey) {
    InputKey(virtualKey, true);
    InputKey(virtualKey, false);
}

void Drain() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // Turns key presses into the character messages that typing needs.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::string WindowTextOf(HWND hwnd) {
    // Longer texts come back cut to 1023 characters.
    char text[1024];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}
