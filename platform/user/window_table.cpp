// The window and class tables and the z-order of the top-level windows.
#include <algorithm>
#include <strings.h>

#include "platform/kernel/trace.h"
#include "platform/user/layer.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

// Handles 0 and 1 mean "no window" and HWND_BOTTOM, and the top ones are
// HWND_TOPMOST and HWND_NOTOPMOST, so window handles stay between.
constexpr HWND FIRST_HANDLE = 0x0010;
constexpr HWND LAST_HANDLE = 0xFFF0;

// Indexed by handle, grown as handles are given out: every message looks its
// window up, so the lookup is one bounds check.
std::vector<std::unique_ptr<Window>>& Windows() {
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

std::vector<std::unique_ptr<WindowClass>>& Classes() {
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

HWND nextHandle = FIRST_HANDLE;
bool systemClassesRegistered = false;

}  // namespace

Window* FindWindowEntry(HWND hwnd) {
    const auto& windows = Windows();
    return hwnd < windows.size() ? windows[hwnd].get() : nullptr;
}

// Handles are handed out in rising order and wrap around.
Window* AllocateWindow() {
    auto& windows = Windows();
    for (int tries = 0; tries <= LAST_HANDLE - FIRST_HANDLE; tries++) {
        HWND handle = nextHandle;
        nextHandle = nextHandle == LAST_HANDLE ? FIRST_HANDLE : static_cast<HWND>(nextHandle + 1);
        if (handle >= windows.size()) windows.resize(handle + 1u);
        if (windows[handle] != nullptr) continue;
        windows[handle] = std::make_unique<Window>();
        windows[handle]->handle = handle;
        return windows[handle].get();
    }
    return nullptr;
}

void FreeWindow(HWND hwnd) {
    if (hwnd < Windows().size()) Windows()[hwnd].reset();
}

BOOL IsWindow(HWND hwnd) { return FindWindowEntry(hwnd) != nullptr; }

const WindowClass* FindWindowClass(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (const auto& c : Classes()) {
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    }
    return nullptr;
}

void EnsureSystemClasses() {
    if (systemClassesRegistered) return;
    // Set first: RegisterSystemClasses comes back here through RegisterClass.
    systemClassesRegistered = true;
    // The trace and the script are opened with the first window class, so
    // that a run's trace ends with its exit line and unused script lines
    // are reported even when the program never waits for input.
    TraceEnabled();
    Display();
    PrepareInputSource();
    RegisterSystemClasses();
}

ATOM RegisterClass(const WNDCLASS* windowClass) {
    EnsureSystemClasses();
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    if (FindWindowClass(windowClass->lpszClassName) != nullptr) return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = windowClass->lpszClassName;
    c->style = windowClass->style;
    c->proc = windowClass->lpfnWndProc;
    c->classExtra = windowClass->cbClsExtra;
    c->windowExtra = windowClass->cbWndExtra < 0 ? 0 : windowClass->cbWndExtra;
    c->instance = windowClass->hInstance;
    c->icon = windowClass->hIcon;
    c->cursor = windowClass->hCursor;
    c->background = windowClass->hbrBackground;
    Classes().push_back(std::move(c));
    // Atoms of registered classes start at 0xC000, as on Windows.
    return static_cast<ATOM>(0xC000 + Classes().size() - 1);
}

HBRUSH UserClassBackground(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w != nullptr && w->windowClass != nullptr ? w->windowClass->background : 0;
}

// ---- Z-order -------------------------------------------------------------------

std::vector<HWND>& TopLevelOrder() {
    static std::vector<HWND> order;
    return order;
}

void RemoveFromTopLevelOrder(HWND hwnd) {
    auto& order = TopLevelOrder();
    order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
}

namespace {

// Inserts at the top of the window's band: topmost windows stay above all
// others.
void InsertAtTopOfBand(Window* w) {
    auto& order = TopLevelOrder();
    RemoveFromTopLevelOrder(w->handle);
    auto at = order.end();
    if (!w->topmost) {
        at = std::find_if(order.begin(), order.end(), [](HWND h) {
            Window* other = FindWindowEntry(h);
            return other != nullptr && other->topmost;
        });
    }
    order.insert(at, w->handle);
}

}  // namespace

void BringToTop(Window* w) {
    InsertAtTopOfBand(w);
    // Owned windows stay above their owner.
    std::vector<HWND> order = TopLevelOrder();
    for (HWND h : order) {
        Window* other = FindWindowEntry(h);
        if (other != nullptr && other->owner == w->handle && other != w) BringToTop(other);
    }
}

// After a change of the system colours every window is painted anew.
void UserBroadcastTopLevel(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> order = TopLevelOrder();
    for (HWND h : order) {
        if (FindWindowEntry(h) != nullptr) SendMessage(h, message, wParam, lParam);
        Window* w = FindWindowEntry(h);
        if (w != nullptr && message == WM_SYSCOLORCHANGE) InvalidateWholeWindow(w);
    }
}

std::vector<HWND> UserTopLevelWindows() { return TopLevelOrder(); }

void WindowTablesResetForTests() {
    std::vector<HWND> order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) DestroyWindow(*it);
    Windows().clear();
    TopLevelOrder().clear();
    NotePaintMaybePending();
    Classes().clear();
    systemClassesRegistered = false;
}
