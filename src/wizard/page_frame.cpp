// The layout and the frame shared by the four pages.
#include "wizard/page_frame.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "wizard/wizard.h"

// Converts dialog units to pixels, creates the pages' controls under hwndMain and draws their
// frame and text. A page's painting calls BeginPageFrame, draws its own lines in the system font,
// then hands the returned font to EndPageFrame.
int16_t DluX(int16_t units) { return static_cast<int16_t>(dlgBaseX * units / 4); }

// Multiplying first keeps the precision: with dlgBaseY 13, 14 units give 182 / 8 = 22, not 14.
int16_t DluY(int16_t units) { return static_cast<int16_t>(dlgBaseY * units / 8); }

HWND CreatePageControl(LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                       int16_t id) {
    return CreateWindow(className, text, style, x, y, width, height, hwndMain, static_cast<HMENU>(id), hInst, nullptr);
}

HFONT BeginPageFrame(HDC hdc, LPCSTR title) {
    // The rule pen stays selected: the welcome page draws its second rule
    // with it.
    MoveTo(hdc, DluX(3), DluY(127));
    SelectObject(hdc, rulePen);
    LineTo(hdc, DluX(237), DluY(127));
    // Kept for EndPageFrame: the later SelectObject would return titleFont instead.
    HFONT previous = SelectObject(hdc, titleFont);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    DrawCentred(hdc, title, 10, MeasureText(hdc, title));
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    return previous;
}

void EndPageFrame(HDC hdc, HFONT previous) { SelectObject(hdc, previous); }

DWORD MeasureText(HDC hdc, LPCSTR text) { return GetTextExtent(hdc, text, static_cast<int16_t>(std::strlen(text))); }

void DrawCentred(HDC hdc, LPCSTR text, int16_t y, DWORD extent) {
    RECT client;
    GetClientRect(hwndMain, &client);
    int16_t x = static_cast<int16_t>((client.right - static_cast<int16_t>(LOWORD(extent))) / 2);
    // Text wider than the window starts at the left edge: client 400 and extent 420 give -10,
    // drawn at 0.
    DrawAt(hdc, text, x < 0 ? 0 : x, y);
}

void DrawAt(HDC hdc, LPCSTR text, int16_t x, int16_t y) {
    TextOut(hdc, x, y, text, static_cast<int16_t>(std::strlen(text)));
}
