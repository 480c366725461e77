// Inside the layer: the pictures that device contexts draw into.
//
// Every top-level window owns one Surface of its full window size (frame,
// caption and client area); its child windows draw into the same surface at
// their offset. The screen picture is composed from those surfaces in
// z-order. Memory contexts own a small surface of their own.
#pragma once

#include <vector>

#include "platform/types.h"

struct Surface {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
    // A rectangle known to hold `plainColour` only: the last one filled, less
    // what was drawn on it since (text laid on it from the left takes it
    // from the left). GDI's drawing keeps it true; whoever writes `pixels`
    // in another way empties it.
    RECT plain = {0, 0, 0, 0};
    uint32_t plainColour = 0;

    void Resize(int16_t w, int16_t h, uint32_t fill) {
        width = w;
        height = h;
        plain = {0, 0, 0, 0};
        pixels.assign(static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0), fill);
    }
};

// Opens a device context on `surface`. Logical (0, 0) is surface pixel
// (originX, originY); drawing is clipped to `clip`, in surface pixels.
HDC GdiOpenSurfaceDC(Surface* surface, int16_t originX, int16_t originY, const RECT& clip);
// Closes a context opened by GdiOpenSurfaceDC (GetDC/ReleaseDC, BeginPaint/EndPaint).
void GdiCloseSurfaceDC(HDC dc);
