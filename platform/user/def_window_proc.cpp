// DefWindowProc: the default processing of every message.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

namespace {

// Whether the last press on the system-menu box is still to be released.
HWND systemMenuPressed = 0;

// Null text is stored as empty. Only a visible top-level window with a full caption is redrawn
// here; a control has to repaint its own text, as StaticProc does after passing WM_SETTEXT on.
LRESULT SetText(Window* w, LPCSTR text) {
    w->text = text != nullptr ? text : "";
    if (!IsChildWindow(w) && (w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(w)) DrawNonClient(w);
    return TRUE;
}

// The size includes the terminator: "Static" into 5 bytes gives "Stat" and returns 4.
LRESULT GetText(Window* w, WPARAM size, LPSTR buffer) {
    if (buffer == nullptr || size == 0) return 0;
    size_t count = std::min<size_t>(w->text.size(), size - 1u);
    std::memcpy(buffer, w->text.data(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

// Returning 0 without a class brush tells the sender that the background was not erased.
LRESULT EraseBackground(Window* w, HDC dc) {
    HBRUSH brush = w->windowClass != nullptr ? w->windowClass->background : 0;
    if (brush == 0) return 0;
    RECT client = {0, 0, ClientWidth(w), ClientHeight(w)};
    FillRect(dc, &client, brush);
    return 1;
}

// Controls paint their background as their parent does.
LRESULT ControlColour(Window* w, HDC dc) {
    HBRUSH brush = w->windowClass != nullptr ? w->windowClass->background : 0;
    if (brush == 0) brush = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // A small brush value is a system colour index plus one, so that index 0 differs from no
    // brush. Any larger value is a real brush handle, and the background colour is left alone.
    if (brush <= COLOR_BTNHIGHLIGHT + 1) SetBkColor(dc, GetSysColor(static_cast<int16_t>(brush - 1)));
    return brush;
}

// The BeginPaint and EndPaint pair marks the area as painted; without it WM_PAINT would keep
// coming.
void Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
}

}  // namespace

// Closing can free the window inside a nested call, so w must not be used after a SendMessage or
// DestroyWindow here.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
        // CreateWindow destroys the new window if this answer is 0.
        case WM_NCCREATE: return TRUE;
        case WM_NCPAINT: DrawNonClient(w); return 0;
        case WM_NCACTIVATE:
            w->activeLook = wParam != 0;
            if (IsReallyVisible(w)) DrawNonClient(w);
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) FocusOnActivation(w);
            return 0;
        case WM_ERASEBKGND: return EraseBackground(w, wParam);
        case WM_PAINT: Paint(hwnd); return 0;
        case WM_SETTEXT: return SetText(w, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT: return GetText(w, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_CTLCOLOR: return ControlColour(w, wParam);
        case WM_NCHITTEST:
            return NonClientHitTest(w, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        case WM_NCLBUTTONDOWN:
            // Each non-client press overwrites this, so a press elsewhere cancels an earlier one
            // on the box.
            systemMenuPressed = wParam == HTSYSMENU ? hwnd : 0;
            if (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)) {
                BeginWindowDrag(w, static_cast<int16_t>(wParam), static_cast<int16_t>(LOWORD(lParam)),
                                static_cast<int16_t>(HIWORD(lParam)));
            }
            return 0;
        case WM_NCLBUTTONUP:
            // The system menu offers one command, Close, chosen by a click.
            if (wParam == HTSYSMENU && systemMenuPressed == hwnd) {
                // Cleared before sending, as the close may destroy the window.
                systemMenuPressed = 0;
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 (Alt held: bit 29 of lParam) closes the top-level window.
            if (wParam == VK_F4 && (lParam & (1L << 29)) != 0) {
                // The key may arrive at a focused control, while the close is meant for the window
                // around it.
                Window* top = TopLevelOf(w);
                SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of the command are reserved by Windows and masked off. WM_CLOSE is
            // sent rather than destroying directly, so a window procedure can handle it and stay
            // open.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        default: return 0;
    }
}

// ---- Window text -----------------------------------------------------------------------

int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Leaves a valid empty string if the window does not answer WM_GETTEXT.
    buffer[0] = '\0';
    return static_cast<int16_t>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int16_t GetWindowTextLength(HWND hwnd) { return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Sent as a message so that the window's own procedure sees the change and can repaint or, for an
// icon static, load another icon.
void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
