// Pixel access shared by the drawing calls.
#include "platform/gdi/paint.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

uint32_t GdiPixelOf(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

COLORREF GdiColourOf(uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

namespace {

// The clip rectangle of `dc` within its surface, in surface pixels.
RECT EffectiveClip(const GdiDC* dc) {
    RECT clip = dc->clip;
    clip.left = std::max<int16_t>(clip.left, 0);
    clip.top = std::max<int16_t>(clip.top, 0);
    clip.right = std::min<int16_t>(clip.right, dc->surface->width);
    clip.bottom = std::min<int16_t>(clip.bottom, dc->surface->height);
    return clip;
}

uint32_t* PixelAt(GdiDC* dc, int32_t x, int32_t y) {
    if (dc->surface == nullptr) return nullptr;
    int32_t sx = x + dc->originX;
    int32_t sy = y + dc->originY;
    RECT clip = EffectiveClip(dc);
    if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom) return nullptr;
    return &dc->surface->pixels[static_cast<size_t>(sy) * static_cast<size_t>(dc->surface->width) +
                                static_cast<size_t>(sx)];
}

uint32_t Mix(uint32_t under, uint32_t over, uint32_t coverage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t a = (under >> shift) & 0xFF;
        uint32_t b = (over >> shift) & 0xFF;
        uint32_t c = (a * (255 - coverage) + b * coverage + 127) / 255;
        result |= c << shift;
    }
    return result;
}

// Every blend of one colour over another, by coverage. Text goes on a
// plain background nearly always, so most of a glyph's pixels take their
// colour from the table of its ink over that background instead of being
// mixed one by one.
struct BlendTable {
    bool made = false;
    uint32_t under = 0;
    uint32_t over = 0;
    uint32_t mixed[256];
};

#define BLEND_TABLES 4  // inks over backgrounds in use at once

const BlendTable& BlendTableOf(uint32_t under, uint32_t over) {
    static BlendTable tables[BLEND_TABLES];
    static size_t next = 0;
    for (const BlendTable& table : tables) {
        if (table.made && table.under == under && table.over == over) return table;
    }
    BlendTable& table = tables[next];
    next = (next + 1) % BLEND_TABLES;
    table.made = true;
    table.under = under;
    table.over = over;
    for (uint32_t coverage = 0; coverage < 256; ++coverage) table.mixed[coverage] = Mix(under, over, coverage);
    return table;
}

}  // namespace

void GdiFillLogical(GdiDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel) {
    if (dc->surface == nullptr) return;
    RECT clip = EffectiveClip(dc);
    int32_t x0 = std::max<int32_t>(left + dc->originX, clip.left);
    int32_t x1 = std::min<int32_t>(right + dc->originX, clip.right);
    int32_t y0 = std::max<int32_t>(top + dc->originY, clip.top);
    int32_t y1 = std::min<int32_t>(bottom + dc->originY, clip.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    // One row filled, the others copied from it: the copy goes many pixels
    // at a time.
    const size_t stride = static_cast<size_t>(dc->surface->width);
    const uint32_t* first = &dc->surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)];
    std::fill(&dc->surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)],
              &dc->surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x1)], pixel);
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
    for (int32_t y = y0 + 1; y < y1; ++y) {
        std::memcpy(&dc->surface->pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x0)], first, bytes);
    }
}

void GdiBlendLogical(GdiDC* dc, int32_t x, int32_t y, uint32_t pixel, uint8_t coverage) {
    if (coverage == 0) return;
    uint32_t* target = PixelAt(dc, x, y);
    if (target == nullptr) return;
    *target = coverage == 255 ? pixel : Mix(*target, pixel, coverage);
}

void GdiBlendCoverage(GdiDC* dc, int32_t left, int32_t top, int32_t width, int32_t rows, const uint8_t* coverage,
                      uint32_t pixel) {
    if (dc->surface == nullptr || width <= 0 || rows <= 0) return;
    RECT clip = EffectiveClip(dc);
    const int32_t x = left + dc->originX;
    const int32_t y = top + dc->originY;
    const int32_t x0 = std::max<int32_t>(x, clip.left);
    const int32_t x1 = std::min<int32_t>(x + width, clip.right);
    const int32_t y0 = std::max<int32_t>(y, clip.top);
    const int32_t y1 = std::min<int32_t>(y + rows, clip.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t stride = static_cast<size_t>(dc->surface->width);
    // The background is taken to be the colour at the glyph's first pixel.
    const BlendTable& table = BlendTableOf(dc->surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)],
                                           pixel);
    // Held apart from the table: the stores into the picture could alias it.
    const uint32_t plain = table.under;
    const uint32_t* const mixed = table.mixed;
    for (int32_t sy = y0; sy < y1; ++sy) {
        uint32_t* row = &dc->surface->pixels[static_cast<size_t>(sy) * stride];
        const uint8_t* source = coverage + static_cast<size_t>(sy - y) * static_cast<size_t>(width);
        for (int32_t sx = x0; sx < x1; ++sx) {
            const uint8_t c = source[sx - x];
            if (c == 0) continue;
            const uint32_t under = row[sx];
            row[sx] = under == plain ? mixed[c] : Mix(under, pixel, c);
        }
    }
}

bool GdiReadLogical(GdiDC* dc, int32_t x, int32_t y, uint32_t* pixel) {
    uint32_t* source = PixelAt(dc, x, y);
    if (source == nullptr) return false;
    *pixel = *source;
    return true;
}

bool GdiBrushColour(HBRUSH brush, COLORREF* colour) {
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) {
        *colour = GetSysColor(static_cast<int16_t>(brush - 1));
        return true;
    }
    GdiObject* object = GdiFind(brush, GdiKind::Brush);
    if (object == nullptr || object->brush.hollow) return false;
    *colour = object->brush.colour;
    return true;
}
