// Inside the wizard: layout in dialog units, and the frame that every page
// painter draws first (rule, title) and closes last.
#pragma once

#include "platform/types.h"

// Dialog units to pixels: multiplied first, the division truncates.
int16_t DluX(int16_t units);
int16_t DluY(int16_t units);

// A child control of hwndMain, placed in dialog units, with its id.
HWND CreatePageControl(LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                       int16_t id);

// The separator rule and the title, centred at y 10 in the title font; then
// the system font is selected for the page's own texts. Returns the font
// to put back with EndPageFrame.
HFONT BeginPageFrame(HDC hdc, LPCSTR title);
void EndPageFrame(HDC hdc, HFONT previous);

// Width (low word) and height (high word) of a text in the font selected.
DWORD MeasureText(HDC hdc, LPCSTR text);
// Draws a text measured with MeasureText centred in the client area; a text
// wider than the client area starts at its left edge.
void DrawCentred(HDC hdc, LPCSTR text, int16_t y, DWORD extent);
// Draws a text at a position.
void DrawAt(HDC hdc, LPCSTR text, int16_t x, int16_t y);
