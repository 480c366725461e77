// Inside GDI: the table of GDI objects. Every pen, brush, font, device
// context and icon is one entry, found by its 16-bit handle. Handles start at
// GDI_FIRST_HANDLE so that the small numbers 1..COLOR_BTNHIGHLIGHT + 1 stay
// free: as on Windows, a "brush" of (HBRUSH)(COLOR_xxx + 1) paints in that
// system colour.
#pragma once

#include <memory>

#include "platform/gdi/surface.h"
#include "platform/types.h"

#define GDI_FIRST_HANDLE 0x0100

enum class GdiKind : uint8_t { Pen, Brush, Font, DC, Icon };

struct RealizedFont;  // fonts.h

struct GdiPen {
    int16_t style = 0;
    int16_t width = 1;
    COLORREF colour = 0;
};

struct GdiBrush {
    bool hollow = false;
    COLORREF colour = 0;
};

struct GdiFont {
    RealizedFont* realized = nullptr;  // shared, owned by the font cache
};

struct GdiDC {
    Surface* surface = nullptr;
    std::unique_ptr<Surface> ownSurface;  // memory contexts only
    bool memory = false;
    int16_t originX = 0;
    int16_t originY = 0;
    RECT clip = {0, 0, 0, 0};  // surface pixels, right and bottom exclusive
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    POINT position = {0, 0};
    COLORREF textColour = 0x000000;
    COLORREF backColour = 0xFFFFFF;
    int16_t backMode = 2;  // OPAQUE
};

struct GdiIcon {
    const BYTE* picture = nullptr;  // RT_ICON_PICTURE data, see icon.h
};

struct GdiObject {
    GdiKind kind = GdiKind::Pen;
    bool stock = false;
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    GdiDC dc;
    GdiIcon icon;
};

// A new entry of that kind; 0 when the table is full.
HGDIOBJ GdiAllocate(GdiKind kind, GdiObject** object);
// The entry of `handle` when it is of that kind, else nullptr.
GdiObject* GdiFind(HGDIOBJ handle, GdiKind kind);
// The entry of `handle` of any kind, else nullptr.
GdiObject* GdiFindAny(HGDIOBJ handle);
void GdiFree(HGDIOBJ handle);
// Whether some device context has `handle` selected.
bool GdiIsSelected(HGDIOBJ handle);
// The device context entry, or nullptr.
GdiDC* GdiFindDC(HDC dc);
