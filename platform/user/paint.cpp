// Invalidation, WM_PAINT and the device contexts of windows.
//
// Each top-level window has a picture (Surface) of its own, and its children
// draw into it, so windows never paint over each other across top-level
// windows. Within one top-level window children are not clipped out of their
// parent: a parent's invalidated area invalidates the children it overlaps,
// and since parents are painted before children, the children end up on top.
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/user/window.h"

namespace {

// False once a search for a window to paint found none and nothing since
// can have given one something to paint (an invalidation, a frame marked
// dirty, a style change that may show a window): PeekMessage asks on every
// call, most often with nothing to paint.
bool paintMaybePending = true;

HDC OpenDC(Window* w, bool clientOnly, const RECT* clientClip) {
    Window* top = TopLevelOf(w);
    if (top == nullptr || top->surface == nullptr) return 0;
    POINT origin;
    RECT visible = VisibleSurfaceRect(w, clientOnly, &origin);
    // A hidden window draws nowhere.
    RECT clip = IsReallyVisible(w) ? visible : RECT{0, 0, 0, 0};
    if (clientClip != nullptr) {
        RECT extra = {static_cast<int16_t>(clientClip->left + origin.x),
                      static_cast<int16_t>(clientClip->top + origin.y),
                      static_cast<int16_t>(clientClip->right + origin.x),
                      static_cast<int16_t>(clientClip->bottom + origin.y)};
        clip = IntersectRects(clip, extra);
    }
    HDC dc = GdiOpenSurfaceDC(top->surface.get(), origin.x, origin.y, clip);
    if (dc != 0) top->openDCs.push_back(dc);
    top->surfaceGeneration++;
    return dc;
}

bool CloseDC(Window* top, HDC dc) {
    if (top == nullptr) return false;
    auto& dcs = top->openDCs;
    auto it = std::find(dcs.begin(), dcs.end(), dc);
    if (it == dcs.end()) return false;
    dcs.erase(it);
    GdiCloseSurfaceDC(dc);
    top->surfaceGeneration++;
    return true;
}

void SendErase(Window* w) {
    w->erasePending = false;
    HWND hwnd = w->handle;
    RECT update = w->update;
    HDC dc = OpenDC(w, true, &update);
    SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
    ReleaseDC(hwnd, dc);
}

HWND FindInTree(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) return 0;
    DrawFrameIfDirty(w);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    if (w->hasUpdate) return hwnd;
    // The bottom sibling first, so that the top one paints last. Frames
    // drawn on the way may change the list: it is read afresh each time.
    for (size_t i = w->children.size(); i-- > 0;) {
        HWND found = FindInTree(w->children[i]);
        if (found != 0) return found;
        w = FindWindowEntry(hwnd);
        if (w == nullptr) return 0;
        i = std::min(i, w->children.size());
    }
    return 0;
}

}  // namespace

void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase) {
    if (w == nullptr) return;
    RECT client = {0, 0, ClientWidth(w), ClientHeight(w)};
    RECT area = clientRect != nullptr ? IntersectRects(*clientRect, client) : client;
    if (RectEmpty(area)) return;
    w->update = w->hasUpdate ? UnionRects(w->update, area) : area;
    w->hasUpdate = true;
    paintMaybePending = true;
    if (erase) w->erasePending = true;
    for (HWND h : w->children) {
        Window* child = FindWindowEntry(h);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
        RECT overlap = IntersectRects(area, child->rect);
        if (RectEmpty(overlap)) continue;
        MarkFrameDirty(child);
        RECT in = NonClientInsets(child);
        int16_t dx = static_cast<int16_t>(child->rect.left + in.left);
        int16_t dy = static_cast<int16_t>(child->rect.top + in.top);
        RECT local = {static_cast<int16_t>(overlap.left - dx), static_cast<int16_t>(overlap.top - dy),
                      static_cast<int16_t>(overlap.right - dx), static_cast<int16_t>(overlap.bottom - dy)};
        InvalidateWindowArea(child, &local, erase);
    }
}

void MarkFrameDirty(Window* w) {
    w->frameDirty = true;
    paintMaybePending = true;
}

void NotePaintMaybePending() { paintMaybePending = true; }

void InvalidateWholeWindow(Window* w) {
    MarkFrameDirty(w);
    for (HWND h : w->children) {
        Window* child = FindWindowEntry(h);
        if (child != nullptr) MarkFrameDirty(child);
    }
    InvalidateWindowArea(w, nullptr, true);
}

void DrawFrameIfDirty(Window* w) {
    if (!w->frameDirty || !IsReallyVisible(w)) return;
    w->frameDirty = false;
    SendMessage(w->handle, WM_NCPAINT, 0, 0);
}

HWND FindWindowToPaint() {
    if (!paintMaybePending) return 0;
    // Cleared first: whatever the frames drawn on the way invalidate sets it
    // again.
    paintMaybePending = false;
    const std::vector<HWND>& order = TopLevelOrder();
    for (size_t i = order.size(); i-- > 0;) {
        HWND found = FindInTree(order[i]);
        if (found != 0) {
            paintMaybePending = true;  // until it is painted, and others after it
            return found;
        }
        i = std::min(i, order.size());
    }
    return 0;
}

void PaintPendingWindows() {
    for (HWND target; (target = FindWindowToPaint()) != 0;) SendMessage(target, WM_PAINT, 0, 0);
}

void CloseWindowDCs(Window* w) {
    std::vector<HDC> dcs = w->openDCs;
    for (HDC dc : dcs) CloseDC(w, dc);
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    InvalidateWindowArea(FindWindowEntry(hwnd), rect, erase != 0);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || !w->hasUpdate) return;
    // One rectangle holds the update region: it is validated when the
    // rectangle covers it, or shrunk when it covers a whole side of it.
    RECT all = rect == nullptr ? w->update : *rect;
    RECT& u = w->update;
    if (all.left <= u.left && all.right >= u.right) {
        if (all.top <= u.top && all.bottom >= u.bottom) {
            w->hasUpdate = false;
            w->erasePending = false;
            u = {0, 0, 0, 0};
        } else if (all.top <= u.top && all.bottom > u.top) {
            u.top = all.bottom;
        } else if (all.bottom >= u.bottom && all.top < u.bottom) {
            u.bottom = all.top;
        }
    } else if (all.top <= u.top && all.bottom >= u.bottom) {
        if (all.left <= u.left && all.right > u.left) {
            u.left = all.right;
        } else if (all.right >= u.right && all.left < u.right) {
            u.right = all.left;
        }
    }
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || !w->hasUpdate) {
        if (rect != nullptr) *rect = {0, 0, 0, 0};
        return FALSE;
    }
    if (erase && w->erasePending) SendErase(w);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return FALSE;
    if (rect != nullptr) *rect = w->update;
    return w->hasUpdate ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || paint == nullptr) return 0;
    *paint = {};
    DrawFrameIfDirty(w);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    RECT update = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erasePending;
    w->hasUpdate = false;
    w->erasePending = false;
    w->update = {0, 0, 0, 0};
    paint->rcPaint = update;
    paint->hdc = OpenDC(w, true, &update);
    if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, paint->hdc, 0) == 0 ? TRUE : FALSE;
    else paint->fErase = FALSE;
    return paint->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint != nullptr) ReleaseDC(hwnd, paint->hdc);
}

HDC GetDC(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w == nullptr ? 0 : OpenDC(w, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w == nullptr ? 0 : OpenDC(w, false, nullptr);
}

int16_t ReleaseDC(HWND hwnd, HDC dc) {
    if (dc == 0) return 0;
    Window* w = FindWindowEntry(hwnd);
    if (w != nullptr && CloseDC(TopLevelOf(w), dc)) return 1;
    // The window may have been given the context of another window.
    for (HWND h : TopLevelOrder()) {
        if (CloseDC(FindWindowEntry(h), dc)) return 1;
    }
    return 0;
}
