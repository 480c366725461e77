// The input path: raw mouse and keyboard events become window messages when
// the program takes them from the queue. Mouse events are hit-tested over
// the visible top-level windows from the top of the z-order down, then over
// their children; a press activates the window it lands in. Keys go to the
// focus window, or to the active window when nothing has the focus.
#include "platform/user/input.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/user/queue.h"
#include "platform/user/script.h"
#include "platform/user/window.h"

namespace {

// Last mouse position on the screen, updated when an event is translated, not when it is queued.
POINT cursor = {0, 0};
// Indexed by virtual key, with the left mouse button at 1. It follows the translated events, so
// GetKeyState agrees with the messages the program has been given.
BYTE keyDown[256] = {};

// The window manager's own dragging of a caption or a sizing border.
struct Drag {
    // Nonzero while a drag is running.
    HWND hwnd = 0;
    int16_t hit = 0;
    POINT start = {0, 0};
    RECT startRect = {0, 0, 0, 0};
};
Drag drag;

void FollowDrag(int16_t x, int16_t y) {
    Window* w = FindWindowEntry(drag.hwnd);
    // The window may have been destroyed in the middle of the drag, which ends it.
    if (w == nullptr) {
        drag.hwnd = 0;
        return;
    }
    // The offset is counted from the start of the drag and applied to the starting rectangle, so
    // steps do not add up errors and a clamped edge comes back in step with the mouse.
    int dx = x - drag.start.x;
    int dy = y - drag.start.y;
    RECT r = drag.startRect;
    if (drag.hit == HTCAPTION) {
        MoveWindow(drag.hwnd, static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy),
                   static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), TRUE);
        return;
    }
    // Sizing stops at two caption heights, 40 pixels, in either direction.
    int16_t minimum = static_cast<int16_t>(2 * GetSystemMetrics(SM_CYCAPTION));
    // A corner passes two of these four tests and moves two edges. The opposite edge stays put:
    // with left 100, right 300 and dx 250, left becomes min(350, 260) = 260.
    if (drag.hit == HTLEFT || drag.hit == HTTOPLEFT || drag.hit == HTBOTTOMLEFT) {
        r.left = static_cast<int16_t>(std::min(r.left + dx, r.right - minimum));
    }
    if (drag.hit == HTRIGHT || drag.hit == HTTOPRIGHT || drag.hit == HTBOTTOMRIGHT) {
        r.right = static_cast<int16_t>(std::max(r.right + dx, r.left + minimum));
    }
    if (drag.hit == HTTOP || drag.hit == HTTOPLEFT || drag.hit == HTTOPRIGHT) {
        r.top = static_cast<int16_t>(std::min(r.top + dy, r.bottom - minimum));
    }
    if (drag.hit == HTBOTTOM || drag.hit == HTBOTTOMLEFT || drag.hit == HTBOTTOMRIGHT) {
        r.bottom = static_cast<int16_t>(std::max(r.bottom + dy, r.top + minimum));
    }
    MoveWindow(drag.hwnd, r.left, r.top, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
               TRUE);
}

// The deepest visible child under a screen point; the descent stops at a
// disabled child, so that it and its children get nothing.
Window* DeepestChildAt(Window* w, int16_t x, int16_t y) {
    for (;;) {
        POINT client = ClientScreenOrigin(w);
        // A point on the window's own frame belongs to that window, so its children are not tried.
        if (!PointInRect({0, 0, ClientWidth(w), ClientHeight(w)}, static_cast<int16_t>(x - client.x),
                         static_cast<int16_t>(y - client.y))) {
            return w;
        }
        Window* next = nullptr;
        // The first match wins, so the order of the child list decides between overlapping
        // siblings.
        for (HWND h : w->children) {
            Window* child = FindWindowEntry(h);
            if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
            if (PointInRect(child->rect, static_cast<int16_t>(x - client.x), static_cast<int16_t>(y - client.y))) {
                next = child;
                break;
            }
        }
        if (next == nullptr || (next->style & WS_DISABLED) != 0) return w;
        w = next;
    }
}

// The last entry of the order is the topmost. Disabled windows are returned too, since they still
// cover what lies below and MouseMessage handles presses on them.
Window* TopLevelAt(int16_t x, int16_t y) {
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = FindWindowEntry(*it);
        if (w == nullptr || (w->style & WS_VISIBLE) == 0) continue;
        RECT r = w->rect;
        if (PointInRect(r, x, y)) return w;
    }
    return nullptr;
}

// Takes the topmost window owned directly by `owner` that can be used; without one, nothing
// changes.
void ActivateOwnedPopup(Window* owner) {
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = FindWindowEntry(*it);
        if (w != nullptr && w->owner == owner->handle && IsReallyVisible(w) && IsReallyEnabled(w)) {
            ActivateWindow(w, WA_CLICKACTIVE);
            return;
        }
    }
}

WPARAM MouseKeys() {
    WPARAM keys = 0;
    if (keyDown[VK_SHIFT] != 0) keys |= MK_SHIFT;
    if (keyDown[VK_CONTROL] != 0) keys |= MK_CONTROL;
    return keys;
}

UINT ClientMouseMessage(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Move) return WM_MOUSEMOVE;
    return e.down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

UINT NonClientMouseMessage(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Move) return WM_NCMOUSEMOVE;
    return e.down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP;
}

// Coordinates are relative to the client area and may be negative while the mouse is captured.
// MK_LBUTTON is set for a press and for moves with the button held, but not for the release.
void ClientMessage(Window* w, const InputEvent& e, MSG* msg) {
    POINT p = {e.x, e.y};
    ScreenToClient(w->handle, &p);
    msg->hwnd = w->handle;
    msg->message = ClientMouseMessage(e);
    msg->wParam = MouseKeys() | (e.kind == InputEvent::Kind::Button && e.down ? MK_LBUTTON : 0);
    if (e.kind == InputEvent::Kind::Move && keyDown[1] != 0) msg->wParam |= MK_LBUTTON;
    msg->lParam = MAKELPARAM(p.x, p.y);
}

// False means the event gave the program no message, though it may have moved or activated a
// window.
bool MouseMessage(const InputEvent& e, MSG* msg) {
    // Position and button are recorded before any early return, so they stay right even when no
    // window gets the event.
    cursor = {e.x, e.y};
    if (e.kind == InputEvent::Kind::Button) keyDown[1] = e.down ? 1 : 0;  // VK_LBUTTON
    // A drag comes before capture and hit-testing, and the program sees none of its mouse events.
    // The release still moves the window to its last place before the drag ends.
    if (drag.hwnd != 0) {
        FollowDrag(e.x, e.y);
        if (e.kind == InputEvent::Kind::Button && !e.down) drag.hwnd = 0;
        return false;
    }
    // The capturing window gets client messages wherever the mouse is, without hit-testing or
    // activation.
    Window* capture = FindWindowEntry(GetCapture());
    if (capture != nullptr) {
        ClientMessage(capture, e, msg);
        return true;
    }
    Window* top = TopLevelAt(e.x, e.y);
    if (top == nullptr) return false;
    if ((top->style & WS_DISABLED) != 0) {
        // A press on a window disabled by a modal one brings that one forward.
        if (e.kind == InputEvent::Kind::Button && e.down) ActivateOwnedPopup(top);
        return false;
    }
    HWND topHandle = top->handle;
    if (e.kind == InputEvent::Kind::Button && e.down && GetActiveWindow() != topHandle) {
        ActivateWindow(top, WA_CLICKACTIVE);
        // Looked up again by handle, as activation may have destroyed the window. The press that
        // activates is still delivered afterwards.
        top = FindWindowEntry(topHandle);
        if (top == nullptr) return false;
    }
    Window* target = DeepestChildAt(top, e.x, e.y);
    HWND targetHandle = target->handle;
    // The window procedure decides which part was hit, from screen coordinates; it may also
    // destroy the window, hence the second lookup.
    LRESULT hit = SendMessage(targetHandle, WM_NCHITTEST, 0, MAKELPARAM(e.x, e.y));
    target = FindWindowEntry(targetHandle);
    if (target == nullptr || hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT) return false;
    if (hit == HTCLIENT) {
        ClientMessage(target, e, msg);
    } else {
        // Non-client messages carry the hit code in wParam and screen coordinates in lParam,
        // unlike client ones.
        msg->hwnd = targetHandle;
        msg->message = NonClientMouseMessage(e);
        msg->wParam = static_cast<WPARAM>(hit);
        msg->lParam = MAKELPARAM(e.x, e.y);
    }
    return true;
}

bool KeyMessage(const InputEvent& e, MSG* msg) {
    HWND target = GetFocus() != 0 ? GetFocus() : GetActiveWindow();
    Window* w = FindWindowEntry(target);
    // Recorded before the target is checked; otherwise a key released while no window can take it
    // would seem held down.
    if (e.kind == InputEvent::Kind::Key) keyDown[e.key & 0xFF] = e.down ? 1 : 0;
    if (w == nullptr || !IsReallyEnabled(w)) return false;
    msg->hwnd = target;
    if (e.kind == InputEvent::Kind::Char) {
        msg->message = WM_CHAR;
        msg->wParam = e.key;
        msg->lParam = 1;
        return true;
    }
    // On Alt's own release the table entry is already cleared, so the second test is what makes it
    // WM_SYSKEYUP.
    bool alt = keyDown[VK_MENU] != 0 || (e.key == VK_MENU && !e.down);
    // With Ctrl held as well, the key arrives as an ordinary WM_KEYDOWN or WM_KEYUP.
    bool system = alt && keyDown[VK_CONTROL] == 0;
    if (system) {
        msg->message = e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    } else {
        msg->message = e.down ? WM_KEYDOWN : WM_KEYUP;
    }
    msg->wParam = e.key;
    // Repeat count 1; bit 29 says Alt is held; bits 30 and 31 mark a release.
    LPARAM flags = 1;
    // Alt+F4 gives 0x20000001 when pressed and 0xE0000001 when released.
    if (alt && e.key != VK_MENU) flags |= 1L << 29;
    if (!e.down) flags |= (1L << 30) | (1L << 31);
    msg->lParam = static_cast<LPARAM>(static_cast<DWORD>(flags));
    return true;
}

InputSource inputSource = nullptr;

}  // namespace

bool MessageFromInput(const InputEvent& event, MSG* msg) {
    *msg = {};
    if (event.kind == InputEvent::Kind::Button || event.kind == InputEvent::Kind::Move) return MouseMessage(event, msg);
    return KeyMessage(event, msg);
}

// `hit` picks the edges FollowDrag moves, or the whole window for HTCAPTION. The rectangle is
// saved here because later steps start from it.
void BeginWindowDrag(Window* w, int16_t hit, int16_t screenX, int16_t screenY) {
    // Only while the button is still down: the release ends the drag.
    if (keyDown[1] == 0) return;
    drag.hwnd = w->handle;
    drag.hit = hit;
    drag.start = {screenX, screenY};
    drag.startRect = w->rect;
}

POINT CursorPosition() { return cursor; }

// Only the high bit is reported, so a held key reads as negative; the toggle bit is never set.
int16_t GetKeyState(int16_t virtualKey) { return keyDown[virtualKey & 0xFF] != 0 ? static_cast<int16_t>(0x8000) : 0; }

// Only queues the event: target window and key state are settled later, in MessageFromInput.
void InputMouseButton(int16_t x, int16_t y, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.down = down;
    e.x = x;
    e.y = y;
    QueueInputEvent(e);
}

void InputMouseMove(int16_t x, int16_t y) {
    InputEvent e;
    e.kind = InputEvent::Kind::Move;
    e.x = x;
    e.y = y;
    QueueInputEvent(e);
}

void InputKey(WORD virtualKey, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.down = down;
    e.key = virtualKey;
    QueueInputEvent(e);
}

// A character is an event of its own, apart from the key press and release, and leaves the key
// table alone.
void InputChar(BYTE character) {
    InputEvent e;
    e.kind = InputEvent::Kind::Char;
    e.key = character;
    QueueInputEvent(e);
}

// A source set before the first wait takes precedence over SFX_SCRIPT; null lets
// PrepareInputSource choose again.
void SetInputSource(InputSource source) { inputSource = source; }

// The choice is made once and kept. A script that is unnamed, empty or fails to open leaves the
// display as the source.
void PrepareInputSource() {
    if (inputSource != nullptr) return;
    const char* script = std::getenv("SFX_SCRIPT");
    if (script != nullptr && script[0] != '\0' && ScriptOpen(script)) {
        inputSource = ScriptInput;
    } else {
        inputSource = DisplayInput;
    }
}

// The screen is presented first, so that the user sees the current picture before the source may
// block.
bool WaitForInput(bool wait) {
    PrepareInputSource();
    PresentScreen(wait);
    return inputSource(wait);
}

// Focus, capture and events already queued are not touched here.
void InputResetForTests() {
    inputSource = nullptr;
    cursor = {0, 0};
    std::fill(std::begin(keyDown), std::end(keyDown), 0);
    drag = Drag();
}
