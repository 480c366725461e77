// Inside USER: the window and class tables shared by the window manager's
// files. Windows are found by their 16-bit handle; a handle is never given
// out again soon after its window was destroyed, so a stale handle finds
// nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/user.h"

struct WindowClass {
    std::string name;  // as registered
    UINT style = 0;
    WNDPROCFN proc = nullptr;
    int16_t classExtra = 0;
    int16_t windowExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
};

struct Window {
    HWND handle = 0;
    const WindowClass* windowClass = nullptr;
    WNDPROCFN proc = nullptr;
    DWORD style = 0;
    HWND parent = 0;  // child windows only
    HWND owner = 0;   // top-level windows only
    int16_t id = 0;   // control id of a child window
    HINSTANCE instance = 0;
    // Window rectangle: in the parent's client coordinates for a child, in
    // screen coordinates for a top-level window.
    RECT rect = {0, 0, 0, 0};
    std::string text;
    std::vector<BYTE> extra;
    // Children in z-order, the topmost first (creation order).
    std::vector<HWND> children;

    bool created = false;     // WM_CREATE answered
    bool destroying = false;  // inside DestroyWindow
    bool topmost = false;
    bool activeLook = false;  // caption drawn active (WM_NCACTIVATE)

    // Pending painting: the update rectangle in client coordinates.
    bool hasUpdate = false;
    RECT update = {0, 0, 0, 0};
    bool erasePending = false;
    bool frameDirty = false;  // the non-client area needs drawing

    HWND lastFocus = 0;  // top-level: the focus to give back on activation

    // Top-level windows only: the picture of the whole window, and the
    // device contexts opened on it.
    std::unique_ptr<Surface> surface;
    std::vector<HDC> openDCs;
    // Counts the device contexts opened and closed on the surface: the
    // display shows the picture again when it changed.
    uint32_t surfaceGeneration = 0;
};

// ---- Tables ------------------------------------------------------------------

Window* FindWindowEntry(HWND hwnd);
// A new window entry with a fresh handle; nullptr when the table is full.
Window* AllocateWindow();
void FreeWindow(HWND hwnd);
const WindowClass* FindWindowClass(LPCSTR name);
// Registers the system classes once, before the first class or window.
void EnsureSystemClasses();

// Top-level windows in z-order, the bottom first; topmost ones at the end.
std::vector<HWND>& TopLevelOrder();
// Puts a top-level window at the top of its band (topmost or not), with the
// windows it owns above it.
void BringToTop(Window* w);
void RemoveFromTopLevelOrder(HWND hwnd);

// ---- Relations and geometry --------------------------------------------------

bool IsChildWindow(const Window* w);
// The top-level window a window belongs to (itself for a top-level one).
Window* TopLevelOf(Window* w);
// Whether `w` is `ancestor` or lies inside it.
bool IsSelfOrDescendant(const Window* w, HWND ancestor);
// Visible, with every ancestor visible.
bool IsReallyVisible(const Window* w);
// Enabled, with every ancestor enabled.
bool IsReallyEnabled(const Window* w);

// Widths of the non-client area at each side.
RECT NonClientInsets(const Window* w);
int16_t ClientWidth(const Window* w);
int16_t ClientHeight(const Window* w);
// Screen position of the window's top left corner and of its client area.
POINT WindowScreenOrigin(const Window* w);
POINT ClientScreenOrigin(const Window* w);
// Position in the top-level surface of the window's corner and of its client.
POINT WindowSurfaceOrigin(const Window* w);
POINT ClientSurfaceOrigin(const Window* w);
// The part of the window (or of its client area) that shows through all its
// ancestors' client areas, in surface pixels; `origin` (when given) gets
// the surface position of its corner (or of its client area).
RECT VisibleSurfaceRect(const Window* w, bool clientOnly, POINT* origin = nullptr);

RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionRects(const RECT& a, const RECT& b);
bool RectEmpty(const RECT& r);
bool PointInRect(const RECT& r, int16_t x, int16_t y);

// ---- The screen ------------------------------------------------------------------

// The screen's size as the display reports it.
int16_t ScreenWidth();
int16_t ScreenHeight();
// Shows the windows' pictures on the display when something changed since
// the last time: at most 25 times a second, unless `settle` (the program is
// about to wait for the user), which shows the last change now.
void PresentScreen(bool settle);
// Whether a busy program's next picture is due: nothing shown yet, or the
// last one shown a display's interval ago.
bool PresentDue();
// Paints every window that has something to paint, as the queue would
// before it waits (a snapshot taken while paints were held back).
void PaintPendingWindows();
// The caption bar of a top-level window, in window coordinates (empty for
// none): where a press drags the window.
RECT CaptionDragRect(const Window* w);
// ---- Starting afresh (tests only) --------------------------------------------------

void WindowTablesResetForTests();  // destroys every window, forgets the classes
void QueueResetForTests();
void FocusResetForTests();
void UserForgetCursor();
void UserForgetPresented();

// ---- Painting ------------------------------------------------------------------

// Adds a client rectangle (nullptr: all of it) to the update region of the
// window and of its children where they overlap it.
void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase);
// The whole window again: frame, client area and every child.
void InvalidateWholeWindow(Window* w);
// The frame and caption are to be drawn again.
void MarkFrameDirty(Window* w);
// Something may now have to be painted that FindWindowToPaint passed over
// (a style change that can show a window): it looks again.
void NotePaintMaybePending();
// Draws the frame and caption now when they are marked dirty.
void DrawFrameIfDirty(Window* w);
// The first visible window that has something to paint, parents before
// children; 0 when none. Frames marked dirty are drawn on the way.
HWND FindWindowToPaint();
// Allocates or resizes a top-level window's surface to its window size.
void SizeSurface(Window* w);
void CloseWindowDCs(Window* w);

// ---- Activation, focus, capture -------------------------------------------------

void ActivateWindow(Window* w, WORD how);
// After the active window was hidden or is going: activates its owner, or
// else the top visible enabled window.
void ActivateAnotherWindow(Window* leaving);
void ForgetFocusAndCapture(Window* dying);
// DefWindowProc of WM_ACTIVATE: the focus to the remembered child or the window.
void FocusOnActivation(Window* w);

// ---- Messages -------------------------------------------------------------------

// Number of window procedures running now (SendMessage/DispatchMessage
// nesting); 0 in the program's outermost loop.
int WindowProcDepth();
LRESULT CallWindowProcOf(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a window procedure, counting the nesting depth.
LRESULT RunWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Trace of the window manager ---------------------------------------------------

void TraceWindowShown(const Window* w);
void TraceChildCreated(const Window* w);
void TraceChildDestroyed(const Window* w);
void TraceChildText(const Window* w, LPCSTR text);

// ---- Non-client area ----------------------------------------------------------------

void DrawNonClient(Window* w);
// DefWindowProc of WM_NCHITTEST, for a screen point.
LRESULT NonClientHitTest(Window* w, int16_t screenX, int16_t screenY);
// DefWindowProc of WM_NCLBUTTONDOWN on the caption or a sizing border: the
// window follows the mouse until the button is released.
void BeginWindowDrag(Window* w, int16_t hit, int16_t screenX, int16_t screenY);
