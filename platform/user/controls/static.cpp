// The "STATIC" class: text (SS_LEFT wrapped at spaces, SS_CENTER, SS_RIGHT,
// SS_LEFTNOWORDWRAP on one clipped line; "&" prefixes unless SS_NOPREFIX),
// frames and rectangles (SS_BLACKFRAME, SS_BLACKRECT) and icons (SS_ICON).
//
// Text statics paint on the parent's background: the brush the parent
// answers to WM_CTLCOLOR (CTLCOLOR_STATIC). A black frame leaves its inside
// alone, so whatever the parent draws there stays (the wizard's progress
// bar lives inside one).
//
// An icon static names its icon in its text: "#100" (a template's icon id
// becomes that) is resource 100 of the instance, any other text an icon
// name. It takes the icon's size, as on Windows; STM_SETICON changes it.
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_states.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/user.h"

namespace {

struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};

ControlStates<StaticState> statics;

StaticState& StateOf(HWND hwnd) { return statics.Of(hwnd); }

LONG KindOf(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE) & 0x0F; }

std::string TextOf(HWND hwnd) {
    int16_t length = GetWindowTextLength(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(hwnd, text.data(), static_cast<int16_t>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

void LoadNamedIcon(HWND hwnd, const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    HINSTANCE instance = GetWindowWord(hwnd, GWW_HINSTANCE);
    HICON icon = 0;
    if (name[0] == '#') icon = LoadIcon(instance, MAKEINTRESOURCE(std::atoi(name + 1)));
    else icon = LoadIcon(instance, name);
    StateOf(hwnd).icon = icon;
    if (icon != 0) {
        SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PaintText(HWND hwnd, HDC dc, const RECT& client) {
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    LONG kind = style & 0x0F;
    bool prefix = (style & SS_NOPREFIX) == 0;
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(StateOf(hwnd).font));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string text = TextOf(hwnd);
    int16_t width = static_cast<int16_t>(client.right - client.left);
    if (kind == SS_LEFTNOWORDWRAP) {
        DrawPrefixedText(dc, 0, 0, text, prefix);
    } else {
        int16_t height = LineHeight(dc);
        int16_t y = 0;
        for (const TextLine& line : WrapText(dc, text, width, prefix)) {
            if (y >= client.bottom) break;
            std::string piece = text.substr(line.start, line.end - line.start);
            int16_t lineWidth = PrefixedTextWidth(dc, piece, prefix);
            int16_t x = 0;
            if (kind == SS_CENTER) x = static_cast<int16_t>((width - lineWidth) / 2);
            else if (kind == SS_RIGHT) x = static_cast<int16_t>(width - lineWidth);
            DrawPrefixedText(dc, x, y, piece, prefix);
            y = static_cast<int16_t>(y + height);
        }
    }
    SelectObject(dc, oldFont);
}

// A line of text that keeps its start (a status line naming one file
// after another in the same folder) is painted again from a little before
// the first character that changed: two characters' room, so that no
// glyph reaching left or right of its own cell is cut. The same text again
// paints nothing. Any other change paints it all.
void InvalidateChangedText(HWND hwnd, const std::string& before) {
    if (KindOf(hwnd) != SS_LEFTNOWORDWRAP || before.empty() || !IsWindowVisible(hwnd)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    std::string after = TextOf(hwnd);
    if (after == before) return;
    size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) same++;
    bool prefix = (GetWindowLong(hwnd, GWL_STYLE) & SS_NOPREFIX) == 0;
    if (same <= 2 || (prefix && (before.find('&') != std::string::npos || after.find('&') != std::string::npos))) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // No "&" in it, as seen above.
    int16_t kept = TextWidthIn(ControlFontOrSystem(StateOf(hwnd).font), before.data(), same - 2);
    RECT changed;
    GetClientRect(hwnd, &changed);
    changed.left = kept;
    InvalidateRect(hwnd, &changed, TRUE);
}

void PaintStatic(HWND hwnd, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    LONG kind = KindOf(hwnd);
    if (kind == SS_BLACKFRAME) {
        FrameSolid(dc, client, GetSysColor(COLOR_WINDOWFRAME));
        return;
    }
    if (kind == SS_BLACKRECT) {
        FillSolid(dc, client, GetSysColor(COLOR_WINDOWFRAME));
        return;
    }
    FillRect(dc, &client, ControlBackgroundBrush(hwnd, dc, CTLCOLOR_STATIC));
    if (kind == SS_ICON) {
        if (StateOf(hwnd).icon != 0) DrawIcon(dc, 0, 0, StateOf(hwnd).icon);
        return;
    }
    PaintText(hwnd, dc, client);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    statics.Follow(hwnd, message);
    switch (message) {
        case WM_CREATE: {
            const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (KindOf(hwnd) == SS_ICON && create != nullptr) LoadNamedIcon(hwnd, create->lpszName);
            return 0;
        }
        case WM_ERASEBKGND: return 1;  // painted in WM_PAINT; a frame's inside is left alone
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            PaintStatic(hwnd, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_SETTEXT: {
            std::string before = KindOf(hwnd) == SS_LEFTNOWORDWRAP ? TextOf(hwnd) : std::string();
            LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
            if (KindOf(hwnd) == SS_ICON) LoadNamedIcon(hwnd, reinterpret_cast<const char*>(lParam));
            InvalidateChangedText(hwnd, before);
            return result;
        }
        case WM_SETFONT:
            StateOf(hwnd).font = static_cast<HFONT>(wParam);
            if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return StateOf(hwnd).font;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            HICON previous = StateOf(hwnd).icon;
            StateOf(hwnd).icon = static_cast<HICON>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterSystemClass("STATIC", StaticProc); }
