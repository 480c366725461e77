// Device contexts: the ones USER opens on window surfaces and the memory
// contexts of CreateCompatibleDC. A new context starts as on Windows: white
// brush, black pen, system font, black text on an opaque white background,
// current position (0, 0).
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/screen_device.h"
#include "platform/gdi/surface.h"

namespace {

HDC NewContext(GdiDC** context) {
    GdiObject* object = nullptr;
    HDC handle = GdiAllocate(GdiKind::DC, &object);
    if (handle == 0) return 0;
    GdiDC& dc = object->dc;
    dc.pen = GetStockObject(BLACK_PEN);
    dc.brush = GetStockObject(WHITE_BRUSH);
    dc.font = GetStockObject(SYSTEM_FONT);
    *context = &dc;
    return handle;
}

}  // namespace

HDC GdiOpenSurfaceDC(Surface* surface, int16_t originX, int16_t originY, const RECT& clip) {
    if (surface == nullptr) return 0;
    GdiDC* dc = nullptr;
    HDC handle = NewContext(&dc);
    if (handle == 0) return 0;
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    dc->clip = clip;
    return handle;
}

void GdiCloseSurfaceDC(HDC dc) {
    GdiDC* context = GdiFindDC(dc);
    if (context != nullptr && !context->memory) GdiFree(dc);
}

HDC CreateCompatibleDC(HDC) {
    GdiDC* dc = nullptr;
    HDC handle = NewContext(&dc);
    if (handle == 0) return 0;
    // A memory context starts with a 1 by 1 picture, as Windows gives it a
    // 1 by 1 monochrome bitmap.
    dc->memory = true;
    dc->ownSurface = std::make_unique<Surface>();
    dc->ownSurface->Resize(1, 1, 0xFFFFFF);
    dc->surface = dc->ownSurface.get();
    dc->clip = {0, 0, 1, 1};
    return handle;
}

BOOL DeleteDC(HDC dc) {
    GdiDC* context = GdiFindDC(dc);
    if (context == nullptr || !context->memory) return FALSE;
    GdiFree(dc);
    return TRUE;
}

int16_t GetDeviceCaps(HDC, int16_t index) {
    switch (index) {
        case HORZRES: return GdiScreenWidth();
        case VERTRES: return GdiScreenHeight();
        case BITSPIXEL: return 24;
        case LOGPIXELSX:
        case LOGPIXELSY: return GdiDpi();
        default: return 0;
    }
}
