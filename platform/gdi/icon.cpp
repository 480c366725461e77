// Icons are GDI table entries pointing at their picture; DrawIcon puts the
// picture on a context. USER's LoadIcon finds the pictures.
#include "platform/gdi/icon.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"

namespace {

// Checks 16-colour pictures, ties them to GDI icon handles and paints them pixel by pixel. Only
// IconPictureValid knows how many bytes there are; GdiCreateIcon keeps the bare pointer and
// DrawIcon takes the header at its word, so a picture has to pass the check before an icon is made
// of it.
const COLORREF palette[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128), RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

}  // namespace

// The mask keeps the lookup inside the table, so ICON_TRANSPARENT (255 & 15 = 15) comes out white:
// callers test for transparency first.
COLORREF IconPaletteColour(BYTE index) { return palette[index & 15]; }

bool IconPictureValid(const BYTE* data, uint32_t size) {
    if (data == nullptr || size < ICON_PICTURE_HEADER) return false;
    const uint32_t width = data[0], height = data[1];
    if (width == 0 || width > 64 || height == 0 || height > 64 || data[2] != ICON_PICTURE_VERSION) return false;
    // A 32 by 32 picture needs 4 + 1024 = 1028 bytes; longer data passes too.
    return size >= ICON_PICTURE_HEADER + width * height;
}

HICON GdiCreateIcon(const BYTE* picture) {
    GdiObject* object = nullptr;
    HICON handle = GdiAllocate(GdiKind::Icon, &object);
    if (handle != 0) {
        object->stock = true;
        object->icon.picture = picture;
    }
    return handle;
}

const BYTE* GdiIconPicture(HICON icon) {
    GdiObject* object = GdiFind(icon, GdiKind::Icon);
    return object != nullptr ? object->icon.picture : nullptr;
}

BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon) {
    GdiDC* context = GdiFindDC(dc);
    GdiObject* object = GdiFind(icon, GdiKind::Icon);
    if (context == nullptr || object == nullptr) return FALSE;
    const BYTE* picture = object->icon.picture;
    const int32_t width = picture[0], height = picture[1];
    const BYTE* pixels = picture + ICON_PICTURE_HEADER;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            BYTE index = pixels[row * width + column];
            // Skipping these pixels also keeps the index within the 16 palette entries.
            if (index > 15) continue;
            // Each pixel is clipped on its own, so an icon partly outside the clip is drawn in
            // part.
            GdiBlendLogical(context, x + column, y + row, GdiPixelOf(palette[index]), 255);
        }
    }
    return TRUE;
}
