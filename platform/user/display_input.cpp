// The user at the display: what the display driver reports becomes raw
// input (queued like the scripted user's) or the window manager's own
// requests on the layer's windows.
#include <vector>

#include "platform/display/display.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

// The enabled window the user should deal with instead of `w`: `w` itself,
// or the modal window it owns.
Window* EnabledStandIn(Window* w) {
    if (IsReallyEnabled(w)) return w;
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* owned = FindWindowEntry(*it);
        if (owned != nullptr && owned->owner == w->handle && IsReallyVisible(owned)) return EnabledStandIn(owned);
    }
    return nullptr;
}

void CloseRequested(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    // Closing a window that waits for its modal box is the box's business.
    if (!IsReallyEnabled(w)) {
        Window* standIn = EnabledStandIn(w);
        if (standIn != nullptr) ActivateWindow(standIn, WA_ACTIVE);
        return;
    }
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Moved(HWND hwnd, int16_t x, int16_t y) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || IsChildWindow(w) || (w->rect.left == x && w->rect.top == y)) return;
    SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Activated(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    Window* standIn = EnabledStandIn(w);
    if (standIn != nullptr && standIn->handle != GetActiveWindow()) ActivateWindow(standIn, WA_CLICKACTIVE);
}

void Deliver(const DisplayEvent& e) {
    switch (e.kind) {
        case DisplayEvent::Kind::Button: InputMouseButton(e.x, e.y, e.down); break;
        case DisplayEvent::Kind::Move: InputMouseMove(e.x, e.y); break;
        case DisplayEvent::Kind::Key: InputKey(e.key, e.down); break;
        case DisplayEvent::Kind::Char: InputChar(static_cast<BYTE>(e.key)); break;
        case DisplayEvent::Kind::Close: CloseRequested(e.hwnd); break;
        case DisplayEvent::Kind::Moved: Moved(e.hwnd, e.x, e.y); break;
        case DisplayEvent::Kind::Activated: Activated(e.hwnd); break;
    }
}

}  // namespace

bool DisplayInput(bool wait) {
    std::vector<DisplayEvent> events;
    if (!Display().poll(wait, &events)) return false;
    for (const DisplayEvent& e : events) Deliver(e);
    return true;
}

void SetNoDesktopAdvice(LPCSTR text) { DisplaySetNoDesktopAdvice(text != nullptr ? text : ""); }
