// Inside the layer: drawing helpers shared by the controls, the dialogs and
// the message box (Windows 3.1 look: flat fills, black frames, 3D edges).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Fills `rect` with a solid colour (a brush made and deleted around it).
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
void FillSolid(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom, COLORREF colour);
// A one-pixel frame just inside `rect`.
void FrameSolid(HDC dc, const RECT& rect, COLORREF colour);
// A raised 3D square (scroll-bar arrows and thumb): black outline, white
// top-left edge, grey bottom-right edge, face inside.
void DrawRaisedBox(HDC dc, const RECT& rect);
// The dotted rectangle of the keyboard focus.
void DrawFocusDots(HDC dc, const RECT& rect);

// The font a control draws with: the one given by WM_SETFONT, else the
// system font.
HFONT ControlFontOrSystem(HFONT font);
// Height of a line of text in the font selected into `dc`.
int16_t LineHeight(HDC dc);
int16_t TextWidth(HDC dc, const char* text, size_t count);
// The same in `font`, measured on a memory context kept for measuring: for
// a control that needs a width where it does not paint.
int16_t TextWidthIn(HFONT font, const char* text, size_t count);

// Text with mnemonic prefixes: "&x" underlines x, "&&" is a literal "&".
// `prefix` false draws every "&" as it is.
int16_t PrefixedTextWidth(HDC dc, const std::string& text, bool prefix);
void DrawPrefixedText(HDC dc, int16_t x, int16_t y, const std::string& text, bool prefix);
// The mnemonic letter of a text ("&Oui" gives 'o'), 0 when none.
char MnemonicOf(const std::string& text);

// Word wrapping: lines broken at spaces to fit `width` pixels, at CR LF or
// a lone LF, and inside a word only when the word alone is wider than a
// line. Each line is [start, end) of `text`; spaces where a line was broken
// are left out.
struct TextLine {
    size_t start;
    size_t end;
};
std::vector<TextLine> WrapText(HDC dc, const std::string& text, int16_t width, bool prefix);

// The background brush of a control: WM_CTLCOLOR to its parent (wParam the
// DC, lParam MAKELONG(control, type)), else the parent's class background,
// else COLOR_WINDOW. The colours the parent chose stay selected in `dc`.
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_STATIC 6
HBRUSH ControlBackgroundBrush(HWND control, HDC dc, WORD ctlType);
// A brush of a system colour that lives until the colour changes.
HBRUSH SystemColourBrush(int16_t colourIndex);

// Called by every control when it gains the focus: a dialog moves its
// default push button look, and remembers the focus for reactivation.
void ControlGotFocus(HWND control);
// Sends WM_COMMAND with `code` from `control` to its parent.
void NotifyParent(HWND control, WORD code);
