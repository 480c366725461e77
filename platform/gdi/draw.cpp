// Lines, rectangles and fills.
//
// Wide pens: a line is walked pixel by pixel as a one-pixel line would be
// (Bresenham, the end point left out as on Windows); at every pixel a pen of
// width w paints a run of w pixels across the line's main direction, centred
// on it. For an even width the extra pixel goes up (for a mostly horizontal
// line) or left (for a mostly vertical one): a horizontal line at y with a
// 2-pixel pen covers rows y - 1 and y, with a 3-pixel pen rows y - 1 to y + 1.
#include <cstdlib>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"

namespace {

// The pen's colour and width; false for the null pen.
bool PenOf(GdiDC* dc, uint32_t* pixel, int16_t* width) {
    GdiObject* pen = GdiFind(dc->pen, GdiKind::Pen);
    if (pen == nullptr || pen->pen.style == PS_NULL) return false;
    *pixel = GdiPixelOf(pen->pen.colour);
    *width = pen->pen.width;
    return true;
}

// How far a pen of `width` reaches before (up/left of) the line's pixel.
int32_t PenBefore(int16_t width) { return width / 2; }

void PaintLine(GdiDC* dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel, int16_t width) {
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int32_t before = PenBefore(width);
    int32_t error = dx - dy;
    int32_t x = x0;
    int32_t y = y0;
    while (x != x1 || y != y1) {
        if (xMajor) {
            GdiFillLogical(dc, x, y - before, x + 1, y - before + width, pixel);
        } else {
            GdiFillLogical(dc, x - before, y, x - before + width, y + 1, pixel);
        }
        int32_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

GdiDC* ContextOf(HDC dc) { return GdiFindDC(dc); }

}  // namespace

DWORD MoveTo(HDC dc, int16_t x, int16_t y) {
    GdiDC* context = ContextOf(dc);
    if (context == nullptr) return 0;
    POINT previous = context->position;
    context->position = {x, y};
    return static_cast<DWORD>(MAKELONG(previous.x, previous.y));
}

BOOL LineTo(HDC dc, int16_t x, int16_t y) {
    GdiDC* context = ContextOf(dc);
    if (context == nullptr) return FALSE;
    uint32_t pixel = 0;
    int16_t width = 1;
    if (PenOf(context, &pixel, &width)) {
        PaintLine(context, context->position.x, context->position.y, x, y, pixel, width);
    }
    context->position = {x, y};
    return TRUE;
}

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiDC* context = ContextOf(dc);
    COLORREF colour = 0;
    if (context == nullptr || rect == nullptr) return 0;
    if (!GdiBrushColour(brush, &colour)) return 1;  // the null brush paints nothing
    GdiFillLogical(context, rect->left, rect->top, rect->right, rect->bottom, GdiPixelOf(colour));
    return 1;
}

BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    GdiDC* context = ContextOf(dc);
    if (context == nullptr) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    COLORREF inside = 0;
    const bool filled = GdiBrushColour(context->brush, &inside);
    uint32_t pen = 0;
    int16_t width = 1;
    if (!PenOf(context, &pen, &width)) {
        // Without an outline Windows fills one pixel less to the right and bottom.
        if (filled) GdiFillLogical(context, left, top, right - 1, bottom - 1, GdiPixelOf(inside));
        return TRUE;
    }
    if (filled) GdiFillLogical(context, left + 1, top + 1, right - 1, bottom - 1, GdiPixelOf(inside));
    // The outline runs along the rectangle's outermost pixels, widened by the
    // same rule as lines; the four edges overlap at the corners.
    const int32_t before = PenBefore(width);
    const int32_t after = width - before;
    const int32_t l = left, t = top, r = right - 1, b = bottom - 1;
    GdiFillLogical(context, l - before, t - before, r + after, t + after, pen);
    GdiFillLogical(context, l - before, b - before, r + after, b + after, pen);
    GdiFillLogical(context, l - before, t - before, l + after, b + after, pen);
    GdiFillLogical(context, r - before, t - before, r + after, b + after, pen);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF colour) {
    GdiDC* context = ContextOf(dc);
    if (context == nullptr) return static_cast<COLORREF>(-1);
    GdiBlendLogical(context, x, y, GdiPixelOf(colour), 255);
    return colour & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc, int16_t x, int16_t y) {
    GdiDC* context = ContextOf(dc);
    uint32_t pixel = 0;
    if (context == nullptr || !GdiReadLogical(context, x, y, &pixel)) return static_cast<COLORREF>(-1);
    return GdiColourOf(pixel);
}

int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiDC* context = ContextOf(dc);
    COLORREF colour = 0;
    if (context == nullptr || rect == nullptr) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top || !GdiBrushColour(brush, &colour)) return 1;
    const uint32_t pixel = GdiPixelOf(colour);
    const RECT& r = *rect;
    GdiFillLogical(context, r.left, r.top, r.right, r.top + 1, pixel);
    GdiFillLogical(context, r.left, r.bottom - 1, r.right, r.bottom, pixel);
    GdiFillLogical(context, r.left, r.top, r.left + 1, r.bottom, pixel);
    GdiFillLogical(context, r.right - 1, r.top, r.right, r.bottom, pixel);
    return 1;
}

void InvertRect(HDC dc, const RECT* rect) {
    GdiDC* context = ContextOf(dc);
    if (context == nullptr || rect == nullptr) return;
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        for (int32_t x = rect->left; x < rect->right; ++x) {
            uint32_t pixel = 0;
            if (GdiReadLogical(context, x, y, &pixel)) GdiBlendLogical(context, x, y, ~pixel & 0xFFFFFF, 255);
        }
    }
}

void DrawFocusRect(HDC dc, const RECT* rect) {
    // A dotted frame: every other pixel round the edge is inverted, walking
    // clockwise from the top left corner, so drawing it twice takes it away.
    GdiDC* context = ContextOf(dc);
    if (context == nullptr || rect == nullptr) return;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    int32_t step = 0;
    auto dot = [context, &step](int32_t x, int32_t y) {
        uint32_t pixel = 0;
        if (step++ % 2 == 0 && GdiReadLogical(context, x, y, &pixel)) {
            GdiBlendLogical(context, x, y, ~pixel & 0xFFFFFF, 255);
        }
    };
    for (int32_t x = r.left; x < r.right; ++x) dot(x, r.top);
    for (int32_t y = r.top + 1; y < r.bottom; ++y) dot(r.right - 1, y);
    if (r.bottom - 1 > r.top) {
        for (int32_t x = r.right - 2; x >= r.left; --x) dot(x, r.bottom - 1);
    }
    if (r.right - 1 > r.left) {
        for (int32_t y = r.bottom - 2; y > r.top; --y) dot(r.left, y);
    }
}
