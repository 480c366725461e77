// Window relations, rectangles, the non-client metrics and the coordinate
// conversions.
#include <algorithm>

#include "platform/user/window.h"

// The larger of the near edges and the smaller of the far ones: {0, 0, 10, 10} and {5, 5, 20, 20}
// give {5, 5, 10, 10}.
RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that miss or only touch become all zero, so no inverted edges get out: {0, 0, 10,
    // 10} and {10, 0, 20, 10} meet at x = 10 and share nothing.
    if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
    return r;
}

// An empty operand is left out rather than merged; otherwise {0, 0, 0, 0} would stretch the result
// to the origin.
RECT UnionRects(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom are exclusive, so neighbours share no pixel: with left 0 and right 10, x = 9 is
// inside and x = 10 is not.
bool PointInRect(const RECT& r, int16_t x, int16_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Both conditions matter: a WS_CHILD window without a parent counts as top-level, so its rect is
// taken as screen coordinates and the walks up the parents end at it.
bool IsChildWindow(const Window* w) { return (w->style & WS_CHILD) != 0 && w->parent != 0; }

// Gives null when a parent handle on the way up no longer has an entry.
Window* TopLevelOf(Window* w) {
    while (w != nullptr && IsChildWindow(w)) w = FindWindowEntry(w->parent);
    return w;
}

// Follows parents only, never owners, so a dialog is no descendant of the window that owns it.
bool IsSelfOrDescendant(const Window* w, HWND ancestor) {
    while (w != nullptr) {
        if (w->handle == ancestor) return true;
        if (!IsChildWindow(w)) return false;
        w = FindWindowEntry(w->parent);
    }
    return false;
}

// Each window up to the top-level one must have WS_VISIBLE; a chain that breaks off before a
// top-level window counts as hidden.
bool IsReallyVisible(const Window* w) {
    while (w != nullptr) {
        if ((w->style & WS_VISIBLE) == 0) return false;
        if (!IsChildWindow(w)) return true;
        w = FindWindowEntry(w->parent);
    }
    return false;
}

// A disabled ancestor disables everything inside it. Owners are not consulted, and a broken chain
// counts as disabled.
bool IsReallyEnabled(const Window* w) {
    while (w != nullptr) {
        if ((w->style & WS_DISABLED) != 0) return false;
        if (!IsChildWindow(w)) return true;
        w = FindWindowEntry(w->parent);
    }
    return false;
}

// The frame: a thick (sizing) frame, a dialog frame, or a one-pixel border;
// a caption bar below the top frame. DS_MODALFRAME shares its bit with
// control styles, so it counts for top-level windows only. A scroll bar
// (WS_VSCROLL) is drawn by its control inside the client area.
RECT NonClientInsets(const Window* w) {
    int16_t frame = 0;
    bool child = IsChildWindow(w);
    if ((w->style & WS_THICKFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((!child && (w->style & DS_MODALFRAME) != 0) || (w->style & WS_CAPTION) == WS_DLGFRAME) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if ((w->style & WS_BORDER) != 0) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; testing for
    // any bit would give a plain bordered window a caption.
    int16_t caption = (w->style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    // Four thicknesses, not edges: a caption with a sizing frame gives {4, 24, 4, 4}, a caption
    // with neither sizing nor dialog frame {1, 21, 1, 1}.
    return {frame, static_cast<int16_t>(frame + caption), frame, frame};
}

// A window narrower than its frames gets 0, not a negative width: 6 wide with a frame of 4 would
// be 6 - 8 = -2.
int16_t ClientWidth(const Window* w) {
    RECT in = NonClientInsets(w);
    return static_cast<int16_t>(std::max(0, w->rect.right - w->rect.left - in.left - in.right));
}

// The top inset includes the caption: 100 high with insets {4, 24, 4, 4} leaves 72.
int16_t ClientHeight(const Window* w) {
    RECT in = NonClientInsets(w);
    return static_cast<int16_t>(std::max(0, w->rect.bottom - w->rect.top - in.top - in.bottom));
}

// A top-level rect is already in screen coordinates, a child's is relative to its parent's client
// area. This and ClientScreenOrigin call each other up the chain, so each parent must have an
// entry.
POINT WindowScreenOrigin(const Window* w) {
    if (!IsChildWindow(w)) return {w->rect.left, w->rect.top};
    POINT parent = ClientScreenOrigin(FindWindowEntry(w->parent));
    return {static_cast<int16_t>(parent.x + w->rect.left), static_cast<int16_t>(parent.y + w->rect.top)};
}

// A top-level window at (100, 50) with insets {4, 24, 4, 4} has its client area at (104, 74); a
// child at (10, 10) in it starts at (114, 84).
POINT ClientScreenOrigin(const Window* w) {
    POINT origin = WindowScreenOrigin(w);
    RECT in = NonClientInsets(w);
    return {static_cast<int16_t>(origin.x + in.left), static_cast<int16_t>(origin.y + in.top)};
}

// Surface coordinates start at the top-level window's outer corner, frame included, so moving that
// window on the screen does not change them.
POINT WindowSurfaceOrigin(const Window* w) {
    if (!IsChildWindow(w)) return {0, 0};
    POINT parent = ClientSurfaceOrigin(FindWindowEntry(w->parent));
    return {static_cast<int16_t>(parent.x + w->rect.left), static_cast<int16_t>(parent.y + w->rect.top)};
}

POINT ClientSurfaceOrigin(const Window* w) {
    POINT origin = WindowSurfaceOrigin(w);
    RECT in = NonClientInsets(w);
    return {static_cast<int16_t>(origin.x + in.left), static_cast<int16_t>(origin.y + in.top)};
}

namespace {

// The surface position of the window's corner, and in `clip` what of the
// surface its ancestors' client areas leave it: one walk up the parents.
POINT CornerAndClip(const Window* w, RECT* clip) {
    if (!IsChildWindow(w)) {
        *clip = {0, 0, static_cast<int16_t>(w->rect.right - w->rect.left),
                 static_cast<int16_t>(w->rect.bottom - w->rect.top)};
        return {0, 0};
    }
    const Window* parent = FindWindowEntry(w->parent);
    // The parent goes first: it fills `clip` with what the windows above it leave, which its own
    // client area then narrows further.
    POINT corner = CornerAndClip(parent, clip);
    RECT in = NonClientInsets(parent);
    POINT client = {static_cast<int16_t>(corner.x + in.left), static_cast<int16_t>(corner.y + in.top)};
    RECT area = {client.x, client.y, static_cast<int16_t>(client.x + ClientWidth(parent)),
                 static_cast<int16_t>(client.y + ClientHeight(parent))};
    *clip = IntersectRects(*clip, area);
    return {static_cast<int16_t>(client.x + w->rect.left), static_cast<int16_t>(client.y + w->rect.top)};
}

}  // namespace

// `origin` gets the corner before clipping, which may lie outside the returned rectangle: a child
// at left -5 in a client area starting at x = 4 has origin x = -1 but is visible from 4 on.
// Siblings and WS_VISIBLE play no part here.
RECT VisibleSurfaceRect(const Window* w, bool clientOnly, POINT* origin) {
    RECT clip;
    POINT corner = CornerAndClip(w, &clip);
    RECT own;
    if (clientOnly) {
        RECT in = NonClientInsets(w);
        corner = {static_cast<int16_t>(corner.x + in.left), static_cast<int16_t>(corner.y + in.top)};
        own = {corner.x, corner.y, static_cast<int16_t>(corner.x + ClientWidth(w)),
               static_cast<int16_t>(corner.y + ClientHeight(w))};
    } else {
        own = {corner.x, corner.y, static_cast<int16_t>(corner.x + w->rect.right - w->rect.left),
               static_cast<int16_t>(corner.y + w->rect.bottom - w->rect.top)};
    }
    if (origin != nullptr) *origin = corner;
    return IntersectRects(own, clip);
}

// ---- Calls -------------------------------------------------------------------------

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowEntry(hwnd);
    if (rect == nullptr) return;
    if (w == nullptr) {
        *rect = {0, 0, 0, 0};
        return;
    }
    POINT o = WindowScreenOrigin(w);
    *rect = {o.x, o.y, static_cast<int16_t>(o.x + w->rect.right - w->rect.left),
             static_cast<int16_t>(o.y + w->rect.bottom - w->rect.top)};
}

// The client area's own coordinates start at (0, 0), so right and bottom are its width and height.
void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowEntry(hwnd);
    if (rect == nullptr) return;
    *rect = w == nullptr ? RECT{0, 0, 0, 0} : RECT{0, 0, ClientWidth(w), ClientHeight(w)};
}

// The point stays as it was when the window is unknown.
void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || point == nullptr) return;
    POINT o = ClientScreenOrigin(w);
    point->x = static_cast<int16_t>(point->x + o.x);
    point->y = static_cast<int16_t>(point->y + o.y);
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || point == nullptr) return;
    POINT o = ClientScreenOrigin(w);
    point->x = static_cast<int16_t>(point->x - o.x);
    point->y = static_cast<int16_t>(point->y - o.y);
}

// NonClientInsets builds on these values, so changing a frame or caption size moves client areas
// and the children in them. An unlisted index gives 0.
int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
        case SM_CXSCREEN: return ScreenWidth();
        case SM_CYSCREEN: return ScreenHeight();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 17;
        case SM_CYCAPTION: return 20;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 4;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXICON:
        case SM_CYICON: return 32;
        default: return 0;
    }
}

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    return IsChildWindow(w) ? w->parent : w->owner;
}

// Looks at direct children only; when ids repeat, the first in the child list wins.
HWND GetDlgItem(HWND dialog, int16_t id) {
    Window* w = FindWindowEntry(dialog);
    if (w == nullptr) return 0;
    for (HWND child : w->children) {
        Window* c = FindWindowEntry(child);
        if (c != nullptr && c->id == id) return child;
    }
    return 0;
}

int16_t GetDlgCtrlID(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w == nullptr ? 0 : w->id;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w != nullptr && IsReallyVisible(w);
}

// Looks at the window's own bit only: a child of a disabled parent still reports enabled here,
// though IsReallyEnabled says no.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    return w != nullptr && (w->style & WS_DISABLED) == 0;
}
