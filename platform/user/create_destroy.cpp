// CreateWindow and DestroyWindow.
#include <algorithm>

#include "platform/kernel/kernel.h"
#include "platform/user/window.h"

namespace {

// Where a top-level window goes when it asks for the default place or size.
constexpr int16_t DEFAULT_X = 40;
constexpr int16_t DEFAULT_Y = 30;
constexpr int16_t DEFAULT_WIDTH = 400;
constexpr int16_t DEFAULT_HEIGHT = 300;

void PlaceNewWindow(Window* w, int16_t x, int16_t y, int16_t width, int16_t height) {
    bool child = IsChildWindow(w);
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : DEFAULT_X;
        y = child ? 0 : DEFAULT_Y;
    }
    if (width == CW_USEDEFAULT) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
    }
    width = std::max<int16_t>(width, 0);
    height = std::max<int16_t>(height, 0);
    // A new top-level window is never smaller than its frame and caption,
    // as Windows' minimum tracking size sees to: the difference between
    // window and client size is then what the frame really takes.
    if (!child) {
        RECT frame = NonClientInsets(w);
        width = std::max<int16_t>(width, static_cast<int16_t>(frame.left + frame.right));
        height = std::max<int16_t>(height, static_cast<int16_t>(frame.top + frame.bottom));
    }
    w->rect = {x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
}

// Links a new window in: a child at the bottom of its siblings (creation
// order is z-order, the first on top), a top-level window at the top.
void LinkNewWindow(Window* w) {
    if (IsChildWindow(w)) {
        FindWindowEntry(w->parent)->children.push_back(w->handle);
    } else {
        w->surface = std::make_unique<Surface>();
        SizeSurface(w);
        BringToTop(w);
    }
}

void UnlinkWindow(Window* w) {
    if (IsChildWindow(w)) {
        Window* parent = FindWindowEntry(w->parent);
        if (parent != nullptr) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w->handle), siblings.end());
        }
    } else {
        RemoveFromTopLevelOrder(w->handle);
    }
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void DestroyTree(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    w->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    std::vector<HWND> children = w->children;
    for (HWND child : children) DestroyTree(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return;
    if (IsChildWindow(w) && w->created) TraceChildDestroyed(w);
    CloseWindowDCs(w);
    UnlinkWindow(w);
    FreeWindow(hwnd);
}

}  // namespace

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    EnsureSystemClasses();
    const WindowClass* windowClass = FindWindowClass(className);
    if (windowClass == nullptr) return 0;
    Window* parentWindow = FindWindowEntry(parent);
    if ((style & WS_CHILD) != 0 && parentWindow == nullptr) return 0;
    Window* w = AllocateWindow();
    if (w == nullptr) return 0;
    HWND hwnd = w->handle;
    w->windowClass = windowClass;
    w->proc = windowClass->proc;
    // Visibility comes at the end, once the window is made.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->instance = instance;
    w->text = windowName != nullptr ? windowName : "";
    w->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    if ((style & WS_CHILD) != 0) {
        w->parent = parent;
        w->id = static_cast<int16_t>(menu);
    } else if (parentWindow != nullptr) {
        w->owner = TopLevelOf(parentWindow)->handle;
    }
    PlaceNewWindow(w, x, y, width, height);
    LinkNewWindow(w);

    CREATESTRUCT create = {param,      instance,  menu, parent, height, width, y, x, static_cast<LONG>(style),
                           windowName, className, 0};
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (SendMessage(hwnd, WM_NCCREATE, 0, createParam) == 0 || SendMessage(hwnd, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    w->created = true;
    if (IsChildWindow(w)) TraceChildCreated(w);
    // Windows that became visible during WM_CREATE (the wizard shows itself
    // there) keep their state.
    if ((style & WS_VISIBLE) != 0 && (w->style & WS_VISIBLE) == 0) ShowWindow(hwnd, SW_SHOW);
    return FindWindowEntry(hwnd) != nullptr ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    w->destroying = true;
    // Windows it owns go first.
    std::vector<HWND> order = TopLevelOrder();
    for (HWND h : order) {
        Window* owned = FindWindowEntry(h);
        if (owned != nullptr && owned->owner == hwnd) DestroyWindow(h);
    }
    w = FindWindowEntry(hwnd);
    if (w == nullptr) return TRUE;
    // Hidden first, so that the parent repaints where it was and another
    // window takes over the activation.
    if ((w->style & WS_VISIBLE) != 0) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (IsChildWindow(w)) {
            Window* parent = FindWindowEntry(w->parent);
            InvalidateWindowArea(parent, &w->rect, true);
        }
    }
    ForgetFocusAndCapture(w);
    if (!IsChildWindow(w) && GetActiveWindow() == hwnd) ActivateAnotherWindow(w);
    w->destroying = false;
    DestroyTree(hwnd);
    return TRUE;
}
