// Activation of top-level windows, the keyboard focus and the mouse capture.
#include "platform/user/window.h"

namespace {

// These handles are the shared state of activation, focus and capture, with 0 meaning none. They
// are handles and not pointers because each SendMessage can run a window procedure that destroys
// windows or calls back in here. So a change is stored first, the messages follow, and afterwards
// the code looks the window up again and stops if a nested call has moved the state on.
HWND activeWindow = 0;
HWND focusWindow = 0;
HWND captureWindow = 0;

// The record sits on the top-level window, where FocusOnActivation reads it when that window
// becomes active again.
void RememberFocus(Window* focus) {
    if (focus == nullptr) return;
    Window* top = TopLevelOf(focus);
    if (top != nullptr) top->lastFocus = focus->handle;
}

}  // namespace

// Raises the window even when it is already active. Only the copied handle is used once messages
// go out, since `w` may be gone by then.
void ActivateWindow(Window* w, WORD how) {
    HWND hwnd = w->handle;
    BringToTop(w);
    if (activeWindow == hwnd) return;
    HWND previous = activeWindow;
    activeWindow = hwnd;
    if (FindWindowEntry(previous) != nullptr) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    // A window procedure may have activated something else meanwhile.
    if (activeWindow != hwnd || FindWindowEntry(hwnd) == nullptr) return;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, how, MAKELPARAM(previous, 0));
}

// The owner comes first, even if other windows lie above it, so a closing dialog hands activation
// back to the window it belongs to. Otherwise the search runs from the end of the top-level order.
void ActivateAnotherWindow(Window* leaving) {
    HWND next = 0;
    Window* owner = FindWindowEntry(leaving->owner);
    if (owner != nullptr && IsReallyVisible(owner) && IsReallyEnabled(owner) && !owner->destroying) {
        next = owner->handle;
    } else {
        const auto& order = TopLevelOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Window* other = FindWindowEntry(*it);
            if (other != nullptr && other != leaving && !other->destroying && IsReallyVisible(other) &&
                IsReallyEnabled(other)) {
                next = other->handle;
                break;
            }
        }
    }
    if (next != 0) {
        ActivateWindow(FindWindowEntry(next), WA_ACTIVE);
        return;
    }
    // Nobody can take over, so the old window is told it is inactive with 0 as its successor, and
    // a focus inside it is dropped.
    HWND previous = activeWindow;
    activeWindow = 0;
    if (FindWindowEntry(previous) != nullptr) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    if (focusWindow != 0 && IsSelfOrDescendant(FindWindowEntry(focusWindow), previous)) SetFocus(0);
}

// The focus and the capture leave a window that is going, without messages
// to the windows of the dying tree beyond WM_KILLFOCUS.
void ForgetFocusAndCapture(Window* dying) {
    if (focusWindow != 0 && IsSelfOrDescendant(FindWindowEntry(focusWindow), dying->handle)) SetFocus(0);
    if (captureWindow != 0 && IsSelfOrDescendant(FindWindowEntry(captureWindow), dying->handle)) captureWindow = 0;
    Window* top = TopLevelOf(dying);
    // A surviving top-level window must not keep a handle into the dying subtree.
    if (top != nullptr && top != dying && IsSelfOrDescendant(FindWindowEntry(top->lastFocus), dying->handle)) {
        top->lastFocus = 0;
    }
    if (activeWindow == dying->handle && IsChildWindow(dying)) activeWindow = 0;
}

HWND GetActiveWindow() { return activeWindow; }

// A child's handle stands for its top-level window. Hidden or disabled windows are not activated,
// and the result is the earlier active window either way.
HWND SetActiveWindow(HWND hwnd) {
    HWND previous = activeWindow;
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return previous;
    w = TopLevelOf(w);
    if (IsReallyVisible(w) && IsReallyEnabled(w)) ActivateWindow(w, WA_ACTIVE);
    return previous;
}

HWND GetFocus() { return focusWindow; }

HWND SetFocus(HWND hwnd) {
    HWND previous = focusWindow;
    Window* w = FindWindowEntry(hwnd);
    // 0 is a valid request that takes the focus away, while an unknown or dying window changes
    // nothing.
    if (hwnd != 0 && (w == nullptr || w->destroying)) return previous;
    if (hwnd == focusWindow) return previous;
    // Focusing a window of an inactive top-level window activates that one;
    // its activation may set the focus, which is then moved on here.
    if (w != nullptr) {
        Window* top = TopLevelOf(w);
        if (top->handle != activeWindow && IsReallyVisible(top) && IsReallyEnabled(top)) {
            ActivateWindow(top, WA_ACTIVE);
            // The activation messages may have destroyed the target or already focused it.
            if (FindWindowEntry(hwnd) == nullptr || focusWindow == hwnd) return previous;
        }
    }
    // Read again because the activation may have moved the focus since `previous` was taken.
    HWND losing = focusWindow;
    focusWindow = hwnd;
    if (FindWindowEntry(losing) != nullptr) SendMessage(losing, WM_KILLFOCUS, hwnd, 0);
    // A WM_KILLFOCUS handler that set the focus elsewhere has finished its own exchange, so no
    // WM_SETFOCUS may follow here.
    if (focusWindow != hwnd) return previous;
    w = FindWindowEntry(hwnd);
    if (w != nullptr) {
        RememberFocus(w);
        SendMessage(hwnd, WM_SETFOCUS, losing, 0);
    }
    return previous;
}

// Activation gives the focus back to where it was in the window, else to the
// window itself.
void FocusOnActivation(Window* w) {
    Window* remembered = FindWindowEntry(w->lastFocus);
    if (remembered != nullptr && IsSelfOrDescendant(remembered, w->handle) && IsReallyVisible(remembered) &&
        IsReallyEnabled(remembered)) {
        SetFocus(remembered->handle);
    } else {
        SetFocus(w->handle);
    }
}

HWND SetCapture(HWND hwnd) {
    HWND previous = captureWindow;
    // An unknown handle or 0 leaves the capture as it is; ReleaseCapture clears it.
    if (FindWindowEntry(hwnd) != nullptr) captureWindow = hwnd;
    return previous;
}

void ReleaseCapture() { captureWindow = 0; }

HWND GetCapture() { return captureWindow; }

void FocusResetForTests() {
    activeWindow = 0;
    focusWindow = 0;
    captureWindow = 0;
}
