// GDI of our Windows-like layer: device contexts, pens, brushes, fonts,
// lines, fills and text. Text is Windows-1252 in the program and is drawn
// from grey-scale glyphs: those of the fonts the layer carries, or those
// FreeType renders from the host's fonts, chosen through fontconfig.
#pragma once

#include "platform/types.h"

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

// Pen styles.
#define PS_SOLID 0
#define PS_NULL 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Device capabilities.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// CreateFont constants.
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0x00

// System colours (GetSysColor), with the Windows 3.1 default scheme.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

COLORREF GetSysColor(int16_t index);

// Brushes: besides brush handles, (HBRUSH)(COLOR_xxx + 1) paints in that
// system colour, as on Windows.
HBRUSH CreateSolidBrush(COLORREF colour);
// Pens are PS_SOLID or PS_NULL (other styles draw solid). A pen of width w
// paints, at each pixel of the one-pixel line, w pixels across the line,
// centred on it; for an even width the extra pixel goes up (mostly
// horizontal lines) or left (mostly vertical ones). Width 0 is 1.
HPEN CreatePen(int16_t style, int16_t width, COLORREF colour);
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HGDIOBJ GetStockObject(int16_t object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the object selected before
// Stock objects are never deleted (TRUE all the same); an object still
// selected into a context is not deleted (FALSE), as on Windows.
BOOL DeleteObject(HGDIOBJ object);

// A memory context compatible with `dc` (or with the screen for 0).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int16_t GetDeviceCaps(HDC dc, int16_t index);  // LOGPIXELSY: the display's, or SFX_DPI

DWORD MoveTo(HDC dc, int16_t x, int16_t y);                // the previous position, x low word
BOOL LineTo(HDC dc, int16_t x, int16_t y);                 // the end point is not drawn
int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // right and bottom edges excluded
// Outline with the pen along the outermost pixels of [left, right) x
// [top, bottom), inside filled with the brush; with the null pen the fill
// stops one pixel short of the right and bottom edges, as on Windows.
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
// One-pixel frame in the brush's colour, inside the rectangle.
int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
// A dotted frame that a second call takes away again.
void DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF colour);
COLORREF GetPixel(HDC dc, int16_t x, int16_t y);  // (COLORREF)-1 outside the clip

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int16_t SetBkMode(HDC dc, int16_t mode);
BOOL TextOut(HDC dc, int16_t x, int16_t y, LPCSTR text, int16_t count);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count);

// ExtTextOut options: fill `rect` with the background colour first, clip
// the text to `rect`. Character spacing (`widths`) is not supported.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* widths);

struct TEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// Dialog base units of the system font: width low word, height high word
// (8 by 16 at 96 dots per inch).
DWORD GetDialogBaseUnits();

// Icons (LoadIcon is USER's; the picture is drawn here).
BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);
