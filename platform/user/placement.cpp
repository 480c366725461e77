// Showing, moving, sizing, stacking and enabling windows.
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/window.h"

namespace {

// This and the next value show a window without activating it.
constexpr int16_t SW_SHOWNOACTIVATE = 4;
constexpr int16_t SW_SHOWNA = 8;

// WM_SHOWWINDOW is sent before the style bit is set, so its handler still finds the window hidden.
// The handler may also destroy the window, hence the second lookup.
void Show(Window* w, bool activate) {
    HWND hwnd = w->handle;
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    w->style |= WS_VISIBLE;
    // Everything must be painted anew, since drawing in a hidden window is clipped to nothing.
    InvalidateWholeWindow(w);
    if (IsChildWindow(w)) return;
    TraceWindowShown(w);
    if (activate && IsReallyEnabled(w)) {
        ActivateWindow(w, WA_ACTIVE);
    }
}

void Hide(Window* w) {
    HWND hwnd = w->handle;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    // Cleared before the parent is invalidated, so that the invalidation passes over this child
    // and only what lay beneath it is repainted.
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (IsChildWindow(w)) {
        InvalidateWindowArea(FindWindowEntry(w->parent), &w->rect, true);
        // Keys must not go on reaching a hidden child or anything inside it.
        if (IsSelfOrDescendant(FindWindowEntry(GetFocus()), hwnd)) SetFocus(0);
    } else if (GetActiveWindow() == hwnd) {
        ActivateAnotherWindow(w);
    }
}

// Moves and sizes, telling the window with WM_MOVE and WM_SIZE. A child
// leaves its old place to be repainted by its parent; a top-level window's
// picture moves with it, and is made anew when its size changes.
void Reposition(Window* w, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    RECT old = w->rect;
    RECT now = {x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
    bool moved = old.left != now.left || old.top != now.top;
    bool sized = old.right - old.left != width || old.bottom - old.top != height;
    // An unchanged place and size causes no repaint and no messages.
    if (!moved && !sized) return;
    // Stored before any message goes out, so that handlers asking for the position or size get the
    // new one.
    w->rect = now;
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (IsChildWindow(w)) {
        if (visible) {
            InvalidateWindowArea(FindWindowEntry(w->parent), &old, true);
            InvalidateWholeWindow(w);
        }
    } else if (sized) {
        SizeSurface(w);
        InvalidateWholeWindow(w);
    }
    HWND hwnd = w->handle;
    if (moved) {
        RECT in = NonClientInsets(w);
        // WM_MOVE carries the corner of the client area, not of the window: a window moved to
        // (100, 50) with insets of 4 and 24 reports (104, 74).
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x + in.left, y + in.top));
    }
    w = FindWindowEntry(hwnd);
    // The client size is read afresh, because the WM_MOVE handler may have resized the window or
    // destroyed it.
    if (sized && w != nullptr) SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
}

// Keeps topmost windows in a band above the others. Children are left alone, as they are not in
// the top-level order.
void Restack(Window* w, HWND insertAfter) {
    if (IsChildWindow(w)) return;
    if (insertAfter == HWND_TOPMOST) {
        w->topmost = true;
        BringToTop(w);
    } else if (insertAfter == HWND_NOTOPMOST) {
        w->topmost = false;
        BringToTop(w);
    } else if (insertAfter == HWND_TOP) {
        BringToTop(w);
    } else {
        auto& order = TopLevelOrder();
        RemoveFromTopLevelOrder(w->handle);
        Window* after = FindWindowEntry(insertAfter);
        auto at = order.begin();
        // The order runs from the bottom up, so inserting at the position of insertAfter puts the
        // window just below it: moving A after C in A, B, C gives B, A, C. A window of the other
        // band, or an unknown one, sends it to the bottom of its own band.
        if (insertAfter != HWND_BOTTOM && after != nullptr && after->topmost == w->topmost) {
            for (at = order.begin(); at != order.end() && *at != insertAfter; ++at) {
            }
        } else if (w->topmost) {
            // The bottom of the topmost band.
            while (at != order.end() && !FindWindowEntry(*at)->topmost) ++at;
        }
        order.insert(at, w->handle);
    }
}

}  // namespace

// Does nothing for a window without a picture of its own. The new picture needs painting, so
// Reposition invalidates the window right after.
void SizeSurface(Window* w) {
    if (w->surface == nullptr) return;
    w->surfaceGeneration++;
    w->surface->Resize(static_cast<int16_t>(w->rect.right - w->rect.left),
                       static_cast<int16_t>(w->rect.bottom - w->rect.top), 0xC0C0C0);
}

// Returns whether the window was visible before the call, not whether it succeeded.
BOOL ShowWindow(HWND hwnd, int16_t showCommand) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (showCommand == SW_HIDE) {
        if (wasVisible) Hide(w);
    } else if (!wasVisible) {
        Show(w, showCommand != SW_SHOWNOACTIVATE && showCommand != SW_SHOWNA);
    } else if (!IsChildWindow(w) && showCommand != SW_SHOWNOACTIVATE && showCommand != SW_SHOWNA) {
        ActivateWindow(w, WA_ACTIVE);
    }
    return wasVisible;
}

void MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL) {
    Window* w = FindWindowEntry(hwnd);
    if (w != nullptr) Reposition(w, x, y, width, height);
}

// Works in a fixed order: place and size, then stacking, then showing, hiding or activating.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return FALSE;
    // Reposition takes all four values, so the ones the caller wants left alone are filled in from
    // the current rectangle.
    if ((flags & SWP_NOMOVE) != 0) {
        x = w->rect.left;
        y = w->rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        cx = static_cast<int16_t>(w->rect.right - w->rect.left);
        cy = static_cast<int16_t>(w->rect.bottom - w->rect.top);
    }
    Reposition(w, x, y, cx, cy);
    w = FindWindowEntry(hwnd);
    // A handler of WM_MOVE or WM_SIZE destroyed the window; the call still counts as done.
    if (w == nullptr) return TRUE;
    if ((flags & SWP_NOZORDER) == 0) Restack(w, insertAfter);
    bool activate = (flags & SWP_NOACTIVATE) == 0;
    // Hiding wins when both flags are given, and a window being hidden is not activated.
    if ((flags & SWP_HIDEWINDOW) != 0) {
        if ((w->style & WS_VISIBLE) != 0) Hide(w);
    } else if ((flags & SWP_SHOWWINDOW) != 0 && (w->style & WS_VISIBLE) == 0) {
        Show(w, activate);
    } else if (activate && !IsChildWindow(w) && (w->style & WS_VISIBLE) != 0 && IsReallyEnabled(w)) {
        ActivateWindow(w, WA_ACTIVE);
    }
    return TRUE;
}

// Sends WM_PAINT at once instead of waiting for the queue to run dry, and only to this window;
// children with areas to paint wait for the queue.
void UpdateWindow(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || !IsReallyVisible(w)) return;
    DrawFrameIfDirty(w);
    if (w->hasUpdate) SendMessage(hwnd, WM_PAINT, 0, 0);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the wanted state, so no WM_ENABLE is sent.
    if (enable == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
        w->style |= WS_DISABLED;
        if (IsSelfOrDescendant(FindWindowEntry(GetFocus()), hwnd)) SetFocus(0);
        // Captured mouse events skip the check for disabled windows, so the capture must not stay
        // inside this one.
        if (IsSelfOrDescendant(FindWindowEntry(GetCapture()), hwnd)) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}
