// Inside GDI: putting pixels on a context's surface, in logical coordinates,
// clipped to the context's clip rectangle and the surface.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/screen_device.h"

// A COLORREF (0x00BBGGRR) as a surface pixel (0x00RRGGBB), and back.
uint32_t GdiPixelOf(COLORREF colour);
COLORREF GdiColourOf(uint32_t pixel);

// Fills the logical rectangle [left, right) x [top, bottom).
void GdiFillLogical(GdiDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel);
// Blends `pixel` over the logical point with coverage 0..255.
void GdiBlendLogical(GdiDC* dc, int32_t x, int32_t y, uint32_t pixel, uint8_t coverage);
// Blends `pixel` over the logical rectangle at (left, top), `width` by
// `rows`, each point with its own coverage from `coverage` (row by row):
// what GdiBlendLogical does point by point, clipped once for all of them.
// `lasting`: the coverage stays unchanged at its address for the whole run
// (a font's glyph), so its blends may be kept for the next time.
void GdiBlendCoverage(GdiDC* dc, int32_t left, int32_t top, int32_t width, int32_t rows, const uint8_t* coverage,
                      uint32_t pixel, bool lasting = false);
// The pixel at the logical point, or false when it is outside the clip.
bool GdiReadLogical(GdiDC* dc, int32_t x, int32_t y, uint32_t* pixel);

// The colour a brush paints with; false for the null brush or a bad handle.
// (HBRUSH)(COLOR_xxx + 1) is the brush of that system colour.
bool GdiBrushColour(HBRUSH brush, COLORREF* colour);
