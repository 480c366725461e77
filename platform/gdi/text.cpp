// Fonts and text: CreateFont, text colours, TextOut, ExtTextOut and the
// measures. Text is Windows-1252; each byte becomes its Unicode character and
// is drawn from a grey-scale glyph blended in the text colour.
#include <algorithm>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// Keeps the text attributes of a device context, draws text with them and measures it. TextOut
// goes through ExtTextOut, which fills backgrounds first and then has DrawGlyphs lay the letters
// over them. Drawing and measuring take the font from the context's handle by FontOfHandle, and
// the cell height from the sum of ascent and descent, so a painted background is as high as
// GetTextExtent reports.
int16_t CellHeight(const RealizedFont* font) { return static_cast<int16_t>(font->ascent + font->descent); }

// The point (x, y) is the top left of the text cell, not the baseline: with y = 10, an ascent of
// 12 and a glyph top of 9, the baseline is 22 and the glyph's first row 13. Going left to right
// keeps the background ahead of the pen known as plain, which GdiBlendCoverage needs to copy kept
// glyphs.
void DrawGlyphs(GdiDC* dc, RealizedFont* font, int32_t x, int32_t y, const char* text, int32_t count) {
    const uint32_t ink = GdiPixelOf(dc->textColour);
    const int32_t baseline = y + font->ascent;
    // Glyphs left or right of the clip are passed over unblended: a line
    // painted again from its first changed letter costs only the letters
    // from there.
    const int32_t clipLeft = dc->clip.left - dc->originX;
    const int32_t clipRight = dc->clip.right - dc->originX;
    int32_t pen = x;
    for (int32_t i = 0; i < count; ++i) {
        const FontGlyph& glyph = FontGlyphOf(font, AnsiToUnicode(static_cast<BYTE>(text[i])));
        const int32_t left = pen + glyph.left;
        // Both sides are logical here, hence the origin taken off the clip above; the right edge
        // is exclusive.
        if (left < clipRight && left + glyph.width > clipLeft) {
            GdiBlendCoverage(dc, left, baseline - glyph.top, glyph.width, glyph.rows, glyph.coverage.data(), ink, true);
        }
        // The pen moves on for skipped glyphs too, or the visible ones would shift left.
        pen += glyph.advance;
    }
}

// A negative count has to become 0 here, before TextOut casts it to the unsigned UINT, where it
// would turn into a huge length.
int32_t CountOf(LPCSTR text, int16_t count) { return text == nullptr || count < 0 ? 0 : count; }

}  // namespace

HFONT CreateFont(int16_t height, int16_t, int16_t, int16_t, int16_t weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE,
                 BYTE, BYTE, LPCSTR faceName) {
    // The width, escapement, orientation, underline, strike-out, character
    // set and precision fields are not used: every face is drawn upright at
    // its own proportions, and all faces have the Windows-1252 characters.
    GdiObject* object = nullptr;
    HFONT handle = GdiAllocate(GdiKind::Font, &object);
    // Zero means the handle table is full; no font is realized then.
    if (handle == 0) return 0;
    object->font.realized = FontRealize(height, weight, italic, faceName);
    return handle;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr) return 0;
    COLORREF previous = context->textColour;
    // Only the three colour bytes are kept: 0x02FF0000 is stored as 0x00FF0000, and a later call
    // returns it in that form.
    context->textColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr) return 0;
    COLORREF previous = context->backColour;
    context->backColour = colour & 0x00FFFFFF;
    return previous;
}

int16_t SetBkMode(HDC dc, int16_t mode) {
    GdiDC* context = GdiFindDC(dc);
    // Neither mode is 0, so 0 can stand for a bad context or mode, which leaves the old mode in
    // place.
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int16_t previous = context->backMode;
    context->backMode = mode;
    return previous;
}

BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int16_t*) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr) return FALSE;
    // A null text still lets ETO_OPAQUE fill its rectangle.
    if (text == nullptr) count = 0;
    RealizedFont* font = FontOfHandle(context->font);
    const uint32_t back = GdiPixelOf(context->backColour);
    if (rect != nullptr && (options & ETO_OPAQUE) != 0) {
        GdiFillLogical(context, rect->left, rect->top, rect->right, rect->bottom, back);
    }
    // Clipping to `rect` narrows the context's clip for this call only.
    RECT savedClip = context->clip;
    // The rectangle is logical and the clip in surface pixels, so the origin is added: a left of 5
    // with an origin of 20 clips at 25. Taking the larger left and top and the smaller right and
    // bottom can only narrow the clip.
    if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
        RECT& clip = context->clip;
        clip.left = static_cast<int16_t>(std::max<int32_t>(clip.left, rect->left + context->originX));
        clip.top = static_cast<int16_t>(std::max<int32_t>(clip.top, rect->top + context->originY));
        clip.right = static_cast<int16_t>(std::min<int32_t>(clip.right, rect->right + context->originX));
        clip.bottom = static_cast<int16_t>(std::min<int32_t>(clip.bottom, rect->bottom + context->originY));
    }
    if (context->backMode == OPAQUE) {
        // This has to come before the glyphs, which it would paint over. It also records the cell
        // as plain background, and writes no pixels where an ETO_OPAQUE fill has just covered the
        // whole cell in the same colour.
        GdiFillLogical(context, x, y, x + FontTextWidth(font, text, static_cast<int32_t>(count)), y + CellHeight(font),
                       back);
    }
    DrawGlyphs(context, font, x, y, text, count);
    // The clip lives in the context, so any return added above this line has to restore it as
    // well.
    context->clip = savedClip;
    return TRUE;
}

BOOL TextOut(HDC dc, int16_t x, int16_t y, LPCSTR text, int16_t count) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(CountOf(text, count)), nullptr);
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr) return 0;
    RealizedFont* font = FontOfHandle(context->font);
    int32_t width = FontTextWidth(font, text, CountOf(text, count));
    // The width goes in the low word and the height in the high word: 50 by 16 gives 0x00100032.
    // The limit keeps the low word positive when read as a signed 16-bit number.
    return static_cast<DWORD>(MAKELONG(std::min<int32_t>(width, 0x7FFF), CellHeight(font)));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr || metrics == nullptr) return FALSE;
    const RealizedFont* font = FontOfHandle(context->font);
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = CellHeight(font);
    metrics->tmAscent = font->ascent;
    metrics->tmDescent = font->descent;
    metrics->tmInternalLeading = font->internalLeading;
    metrics->tmAveCharWidth = font->averageWidth;
    metrics->tmMaxCharWidth = font->maxWidth;
    metrics->tmWeight = font->weight;
    metrics->tmItalic = font->italic;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    // One dpi value serves both directions, which describes square pixels.
    metrics->tmDigitizedAspectX = GdiDpi();
    metrics->tmDigitizedAspectY = GdiDpi();
    return TRUE;
}

DWORD GetDialogBaseUnits() {
    const RealizedFont* font = FontSystem();
    // Measured on the system font, whatever font a context has selected. A dialog unit is a
    // quarter of the low word across and an eighth of the high word down: with 8 and 16, ten units
    // are 20 pixels either way.
    return static_cast<DWORD>(MAKELONG(font->averageWidth, CellHeight(font)));
}
