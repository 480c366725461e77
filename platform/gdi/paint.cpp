// Pixel access shared by the drawing calls.
#include "platform/gdi/paint.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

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
    return &dc->surface
                ->pixels[static_cast<size_t>(sy) * static_cast<size_t>(dc->surface->width) + static_cast<size_t>(sx)];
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
//
// A glyph drawn again and again (a status line naming one file after
// another) is also kept whole, blended in the ink over the background with
// the background where it has no coverage: where it lands on rows of plain
// background its rows are copied as they are.
struct BlendedGlyph {
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint32_t> pixels;
};

struct BlendTable {
    bool made = false;
    uint32_t under = 0;
    uint32_t over = 0;
    uint32_t mixed[256];
    std::unordered_map<const uint8_t*, BlendedGlyph> glyphs;  // by coverage bitmap
};

#define BLEND_TABLES 4  // inks over backgrounds in use at once

BlendTable& BlendTableOf(uint32_t under, uint32_t over) {
    static BlendTable tables[BLEND_TABLES];
    static size_t next = 0;
    for (BlendTable& table : tables) {
        if (table.made && table.under == under && table.over == over) return table;
    }
    BlendTable& table = tables[next];
    next = (next + 1) % BLEND_TABLES;
    table.made = true;
    table.under = under;
    table.over = over;
    table.glyphs.clear();
    for (uint32_t coverage = 0; coverage < 256; ++coverage) table.mixed[coverage] = Mix(under, over, coverage);
    return table;
}

const uint32_t* BlendedGlyphOf(BlendTable& table, const uint8_t* coverage, int32_t width, int32_t rows) {
    BlendedGlyph& glyph = table.glyphs[coverage];
    if (glyph.width != width || glyph.rows != rows || glyph.pixels.empty()) {
        glyph.width = width;
        glyph.rows = rows;
        glyph.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
        for (size_t i = 0; i < glyph.pixels.size(); ++i) {
            glyph.pixels[i] = coverage[i] == 0 ? table.under : table.mixed[coverage[i]];
        }
    }
    return glyph.pixels.data();
}

bool Overlaps(const RECT& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return x0 < r.right && x1 > r.left && y0 < r.bottom && y1 > r.top;
}

// Drawing on [x0, x1) x [y0, y1) of the surface: what stays known plain is
// the part of the plain rectangle right of it (text goes left to right).
void DrawnOn(Surface* surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    RECT& plain = surface->plain;
    if (!Overlaps(plain, x0, y0, x1, y1)) return;
    if (x1 >= plain.right) plain = {0, 0, 0, 0};
    else plain.left = static_cast<int16_t>(x1);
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
    Surface* surface = dc->surface;
    // Columns on the right known to hold the colour already are left as
    // they are (a status line filled again, behind the end of its text).
    const RECT& known = surface->plain;
    int32_t writeTo = x1;
    if (pixel == surface->plainColour && y0 >= known.top && y1 <= known.bottom && x1 <= known.right &&
        known.left < x1) {
        writeTo = std::max<int32_t>(x0, known.left);
    }
    surface->plain = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                      static_cast<int16_t>(y1)};
    surface->plainColour = pixel;
    if (writeTo == x0) return;
    // One row filled, the others copied from it: the copies go many pixels
    // at a time. The row itself is a few pixels set and copied onto the
    // rest, doubling each time.
    const size_t stride = static_cast<size_t>(surface->width);
    uint32_t* first = &surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)];
    const size_t count = static_cast<size_t>(writeTo - x0);
    size_t done = std::min<size_t>(count, 8);
    std::fill(first, first + done, pixel);
    while (done < count) {
        const size_t more = std::min(done, count - done);
        std::memcpy(first + done, first, more * sizeof(uint32_t));
        done += more;
    }
    const size_t bytes = count * sizeof(uint32_t);
    for (int32_t y = y0 + 1; y < y1; ++y) {
        std::memcpy(&surface->pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x0)], first, bytes);
    }
}

void GdiBlendLogical(GdiDC* dc, int32_t x, int32_t y, uint32_t pixel, uint8_t coverage) {
    if (coverage == 0) return;
    uint32_t* target = PixelAt(dc, x, y);
    if (target == nullptr) return;
    *target = coverage == 255 ? pixel : Mix(*target, pixel, coverage);
    const int32_t sx = x + dc->originX;
    const int32_t sy = y + dc->originY;
    DrawnOn(dc->surface, sx, sy, sx + 1, sy + 1);
}

void GdiBlendCoverage(GdiDC* dc, int32_t left, int32_t top, int32_t width, int32_t rows, const uint8_t* coverage,
                      uint32_t pixel, bool lasting) {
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
    Surface* surface = dc->surface;
    // The columns from `copyFrom` on lie on background known plain: a kept
    // glyph's rows are copied there; the others (where a neighbour's ink may
    // reach in) are blended point by point.
    const RECT& known = surface->plain;
    int32_t copyFrom = x1;
    if (lasting && y0 >= known.top && y1 <= known.bottom && x1 <= known.right) {
        copyFrom = std::min<int32_t>(std::max<int32_t>(x0, known.left), x1);
    }
    // Otherwise the background is taken to be the colour at the glyph's
    // first pixel.
    const uint32_t background = copyFrom < x1
                                    ? surface->plainColour
                                    : surface->pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)];
    BlendTable& table = BlendTableOf(background, pixel);
    // Held apart from the table: the stores into the picture could alias it.
    const uint32_t plain = table.under;
    const uint32_t* const mixed = table.mixed;
    const uint32_t* const blended = copyFrom < x1 ? BlendedGlyphOf(table, coverage, width, rows) : nullptr;
    for (int32_t sy = y0; sy < y1; ++sy) {
        uint32_t* row = &surface->pixels[static_cast<size_t>(sy) * stride];
        const size_t from = static_cast<size_t>(sy - y) * static_cast<size_t>(width);
        const uint8_t* source = coverage + from;
        for (int32_t sx = x0; sx < copyFrom; ++sx) {
            const uint8_t c = source[sx - x];
            if (c == 0) continue;
            const uint32_t under = row[sx];
            row[sx] = under == plain ? mixed[c] : Mix(under, pixel, c);
        }
        if (blended != nullptr) {
            std::memcpy(row + copyFrom, blended + from + (copyFrom - x),
                        static_cast<size_t>(x1 - copyFrom) * sizeof(uint32_t));
        }
    }
    DrawnOn(surface, x0, y0, x1, y1);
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
