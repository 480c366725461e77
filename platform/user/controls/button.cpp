// The "BUTTON" class: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON) in the
// Windows 3.1 look, pressed by the mouse (with capture) or the Space bar;
// BN_CLICKED goes to the parent when the press ends over the button.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_states.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/user.h"

namespace {

#define CTLCOLOR_BTN 3
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// What a button remembers between messages. While the mouse is held, tracking stays true and
// pressed follows the pointer, so a button can be tracked yet drawn raised.
struct ButtonState {
    // 0 until WM_SETFONT sets one; ControlFontOrSystem receives it as it is when painting.
    HFONT font = 0;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the mouse went down on it and is captured
    // Set from the first Space key-down to its key-up, so that repeated key-downs are ignored and
    // a key-up without its key-down does not click.
    bool spaceDown = false;
    bool focused = false;
};

ControlStates<ButtonState> buttons;

ButtonState& StateOf(HWND hwnd) { return buttons.Of(hwnd); }

// The low four bits hold the button type as a number, not as separate flags, so they are compared
// as a whole.
bool IsDefaultStyle(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; }

// Text beyond 255 characters is cut off, as the buffer also holds the terminating null.
std::string TextOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Black outline; the corner pixels keep the parent's background so the
// button looks rounded. `thickness` 2 for the default button.
void DrawOutline(HDC dc, const RECT& r, int16_t thickness) {
    // Right and bottom lie just outside the rectangle. For a button of 60 by 20 the top edge
    // covers x 1 to 58 in row 0 and the left edge covers y 1 to 18 in column 0, which leaves the
    // four corner pixels alone.
    COLORREF black = RGB(0, 0, 0);
    FillSolid(dc, static_cast<int16_t>(r.left + 1), r.top, static_cast<int16_t>(r.right - 1),
              static_cast<int16_t>(r.top + 1), black);
    FillSolid(dc, static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1),
              static_cast<int16_t>(r.right - 1), r.bottom, black);
    FillSolid(dc, r.left, static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1),
              static_cast<int16_t>(r.bottom - 1), black);
    FillSolid(dc, static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + 1), r.right,
              static_cast<int16_t>(r.bottom - 1), black);
    if (thickness > 1) {
        RECT inner = {static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1),
                      static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1)};
        FrameSolid(dc, inner, black);
    }
}

// The face inside the outline: raised with a two-pixel bevel, or pushed in
// with a one-pixel shadow along the top and left.
void DrawFace(HDC dc, const RECT& face, bool pressed) {
    FillSolid(dc, face, GetSysColor(COLOR_BTNFACE));
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) {
        FillSolid(dc, face.left, face.top, face.right, static_cast<int16_t>(face.top + 1), shadow);
        FillSolid(dc, face.left, face.top, static_cast<int16_t>(face.left + 1), face.bottom, shadow);
        return;
    }
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Each pass draws one ring of the bevel, and the light lines end one pixel earlier on the
    // second. For a 20 by 10 face at 0,0 the light rows cover x 0 to 18 and then 0 to 17, while
    // the shadow columns are x 19 from y 0 and x 18 from y 1. Light and shadow thus meet along a
    // diagonal without overlapping.
    for (int16_t i = 0; i < 2; ++i) {
        FillSolid(dc, face.left, static_cast<int16_t>(face.top + i), static_cast<int16_t>(face.right - i - 1),
                  static_cast<int16_t>(face.top + i + 1), light);
        FillSolid(dc, static_cast<int16_t>(face.left + i), face.top, static_cast<int16_t>(face.left + i + 1),
                  static_cast<int16_t>(face.bottom - i - 1), light);
        FillSolid(dc, static_cast<int16_t>(face.left + i), static_cast<int16_t>(face.bottom - i - 1), face.right,
                  static_cast<int16_t>(face.bottom - i), shadow);
        FillSolid(dc, static_cast<int16_t>(face.right - i - 1), static_cast<int16_t>(face.top + i),
                  static_cast<int16_t>(face.right - i), face.bottom, shadow);
    }
}

void PaintButton(HWND hwnd, HDC dc) {
    const ButtonState& state = StateOf(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH background = ControlBackgroundBrush(hwnd, dc, CTLCOLOR_BTN);
    // This fill comes first because WM_ERASEBKGND paints nothing and DrawOutline skips the
    // corners; without it old pixels would remain there.
    FillRect(dc, &r, background);
    int16_t thickness = IsDefaultStyle(hwnd) ? 2 : 1;
    DrawOutline(dc, r, thickness);
    RECT face = {static_cast<int16_t>(r.left + thickness), static_cast<int16_t>(r.top + thickness),
                 static_cast<int16_t>(r.right - thickness), static_cast<int16_t>(r.bottom - thickness)};
    DrawFace(dc, face, state.pressed);

    // The font must be selected before the text is measured, or the centring would use the wrong
    // sizes. The old font goes back at the end, before the device context is released.
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(state.font));
    std::string text = TextOf(hwnd);
    int16_t width = PrefixedTextWidth(dc, text, true);
    int16_t height = LineHeight(dc);
    int16_t shift = state.pressed ? 1 : 0;
    // Text of 30 by 16 in a button of 80 by 24 starts at 25,4, or at 26,5 when pressed, so it
    // moves with the face. Text wider than the button gives a start left of its edge.
    int16_t x = static_cast<int16_t>((r.left + r.right - width) / 2 + shift);
    int16_t y = static_cast<int16_t>((r.top + r.bottom - height) / 2 + shift);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawPrefixedText(dc, x, y, text, true);
    if (state.focused && !text.empty()) {
        RECT dots = {static_cast<int16_t>(x - 2), static_cast<int16_t>(y), static_cast<int16_t>(x + width + 2),
                     static_cast<int16_t>(y + height)};
        // Long text would push the focus rectangle over the edges, so it is held inside the face.
        // On a default button the face starts at x 2, which makes 4 the leftmost position.
        if (dots.left < face.left + 2) dots.left = static_cast<int16_t>(face.left + 2);
        if (dots.right > face.right - 2) dots.right = static_cast<int16_t>(face.right - 2);
        if (dots.top < face.top + 1) dots.top = static_cast<int16_t>(face.top + 1);
        if (dots.bottom > face.bottom - 1) dots.bottom = static_cast<int16_t>(face.bottom - 1);
        DrawFocusDots(dc, dots);
    }
    SelectObject(dc, oldFont);
}

bool PointInClient(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The casts to signed matter during capture, when the pointer may be left of or above the
    // button: a low word of FFFBh is -5, not 65531.
    int16_t x = static_cast<int16_t>(LOWORD(lParam));
    int16_t y = static_cast<int16_t>(HIWORD(lParam));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void SetPressed(HWND hwnd, bool pressed) {
    ButtonState& state = StateOf(hwnd);
    // Mouse moves that do not cross the edge stop here, so dragging within the button causes no
    // repainting.
    if (state.pressed == pressed) return;
    state.pressed = pressed;
    Redraw(hwnd);
}

// Ends a mouse press; BN_CLICKED only when released over the button. The
// notification comes last: its handler may destroy the button.
void EndMousePress(HWND hwnd, bool inside) {
    ButtonState& state = StateOf(hwnd);
    state.tracking = false;
    SetPressed(hwnd, false);
    // Another window may have taken the capture in the meantime, and releasing it then would break
    // that window's tracking.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (inside) NotifyParent(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // This comes before any use of StateOf, for every message, including those that are left to
    // DefWindowProc.
    buttons.Follow(hwnd, message);
    switch (message) {
        case WM_CREATE: return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            PaintButton(hwnd, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SETTEXT: {
            // The default procedure stores the new text first; the repaint then reads it back
            // through TextOf.
            LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
            Redraw(hwnd);
            return result;
        }
        case WM_ENABLE: Redraw(hwnd); return 0;
        case WM_SETFONT:
            StateOf(hwnd).font = static_cast<HFONT>(wParam);
            if (lParam != 0) Redraw(hwnd);
            return 0;
        case WM_GETFONT: return StateOf(hwnd).font;
        case WM_GETDLGCODE: return DLGC_BUTTON | (IsDefaultStyle(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_SETFOCUS:
            StateOf(hwnd).focused = true;
            Redraw(hwnd);
            ControlGotFocus(hwnd);
            return 0;
        // Losing the focus cancels a press without a click. With tracking and spaceDown cleared,
        // the mouse or key release that follows finds nothing to end and sends no BN_CLICKED.
        case WM_KILLFOCUS: {
            ButtonState& state = StateOf(hwnd);
            state.focused = false;
            state.spaceDown = false;
            if (state.tracking) {
                state.tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            state.pressed = false;
            Redraw(hwnd);
            return 0;
        }
        case WM_LBUTTONDOWN:
        // A double click is handled as another press, so the second of two quick clicks also
        // counts.
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // SetFocus runs message handlers of this and other windows, which may destroy the
            // button. State and capture must not be set for a window that is gone.
            if (!IsWindow(hwnd)) return 0;
            StateOf(hwnd).tracking = true;
            SetCapture(hwnd);
            SetPressed(hwnd, true);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Dragging off the button raises it and dragging back pushes it in again; tracking
            // stays on until the release.
            if (StateOf(hwnd).tracking) SetPressed(hwnd, PointInClient(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP:
            if (StateOf(hwnd).tracking) EndMousePress(hwnd, PointInClient(hwnd, lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !StateOf(hwnd).spaceDown) {
                StateOf(hwnd).spaceDown = true;
                SetPressed(hwnd, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && StateOf(hwnd).spaceDown) {
                // The state is settled before the parent is told, since its handler may destroy
                // the button. Nothing here touches the state after that call.
                StateOf(hwnd).spaceDown = false;
                SetPressed(hwnd, false);
                NotifyParent(hwnd, BN_CLICKED);
            }
            return 0;
        // Characters end here, so the one that Space produces does not reach DefWindowProc.
        case WM_CHAR: return 0;
        case BM_GETSTATE: {
            const ButtonState& state = StateOf(hwnd);
            return (state.pressed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
        }
        // Changes only the look: it starts no tracking and sends no BN_CLICKED.
        case BM_SETSTATE: SetPressed(hwnd, wParam != 0); return 0;
        case BM_SETSTYLE: {
            LONG style = GetWindowLong(hwnd, GWL_STYLE);
            // Only the type in the low four bits is replaced: style 50010000h with wParam 1
            // becomes 50010001h. The outline thickness follows from it at the next painting, which
            // is requested here only when lParam is not 0.
            LONG changed = (style & ~0x0FL) | (wParam & 0x0F);
            if (changed != style) {
                SetWindowLong(hwnd, GWL_STYLE, changed);
                if (lParam != 0) Redraw(hwnd);
            }
            return 0;
        }
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Has to run before the first BUTTON window is created, as a window needs its class to be
// registered.
void RegisterButtonClass() { RegisterSystemClass("BUTTON", ButtonProc); }
