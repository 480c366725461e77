// Pens, brushes, stock objects, SelectObject and DeleteObject.
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace {

// Makes pens and brushes, hands out the stock objects, and selects and deletes objects by handle.
// Stock objects are made when first asked for and then shared through `stockHandles`. A context
// stores only the handles selected into it, so DeleteObject has to search the contexts before it
// frees an entry.
const int16_t STOCK_COUNT = SYSTEM_FONT + 1;
// Indexed by stock number. 0 means not made yet, which cannot be mistaken for a real handle
// because those start at GDI_FIRST_HANDLE.
HGDIOBJ stockHandles[STOCK_COUNT];

HGDIOBJ MakeStockBrush(bool hollow, COLORREF colour) {
    GdiObject* object = nullptr;
    HGDIOBJ handle = GdiAllocate(GdiKind::Brush, &object);
    if (handle == 0) return 0;
    // Makes DeleteObject leave the entry alone while still reporting success.
    object->stock = true;
    object->brush.hollow = hollow;
    object->brush.colour = colour;
    return handle;
}

HGDIOBJ MakeStockPen(int16_t style, COLORREF colour) {
    GdiObject* object = nullptr;
    HGDIOBJ handle = GdiAllocate(GdiKind::Pen, &object);
    if (handle == 0) return 0;
    object->stock = true;
    object->pen.style = style;
    object->pen.colour = colour;
    return handle;
}

HGDIOBJ MakeStockObject(int16_t which) {
    switch (which) {
        case WHITE_BRUSH: return MakeStockBrush(false, RGB(255, 255, 255));
        case LTGRAY_BRUSH: return MakeStockBrush(false, RGB(192, 192, 192));
        case GRAY_BRUSH: return MakeStockBrush(false, RGB(128, 128, 128));
        case DKGRAY_BRUSH: return MakeStockBrush(false, RGB(64, 64, 64));
        case BLACK_BRUSH: return MakeStockBrush(false, RGB(0, 0, 0));
        // Hollow makes GdiBrushColour return false, so the colour given here is not used.
        case NULL_BRUSH: return MakeStockBrush(true, 0);
        case WHITE_PEN: return MakeStockPen(PS_SOLID, RGB(255, 255, 255));
        case BLACK_PEN: return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        case NULL_PEN: return MakeStockPen(PS_NULL, 0);
        case SYSTEM_FONT: {
            // A font entry without a realized font stands for the system
            // font, realized for the dots per inch in force when it is used.
            GdiObject* object = nullptr;
            HGDIOBJ handle = GdiAllocate(GdiKind::Font, &object);
            if (handle != 0) object->stock = true;
            return handle;
        }
        // Numbers within the range that stand for no object here end up as 0, like a full table.
        default: return 0;
    }
}

}  // namespace

HGDIOBJ GetStockObject(int16_t object) {
    if (object < 0 || object >= STOCK_COUNT) return 0;
    // If making the object fails, the slot stays 0 and the next call tries again.
    if (stockHandles[object] == 0) stockHandles[object] = MakeStockObject(object);
    return stockHandles[object];
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiObject* object = nullptr;
    HBRUSH handle = GdiAllocate(GdiKind::Brush, &object);
    // Keeps the three colour bytes and drops the top one, so 0x02FF8040 is stored as 0x00FF8040.
    if (handle != 0) object->brush.colour = colour & 0x00FFFFFF;
    return handle;
}

HPEN CreatePen(int16_t style, int16_t width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) style = PS_SOLID;  // other styles draw solid
    GdiObject* object = nullptr;
    HPEN handle = GdiAllocate(GdiKind::Pen, &object);
    if (handle == 0) return 0;
    object->pen.style = style;
    object->pen.width = width < 1 ? 1 : width;  // width 0 is one pixel, as on Windows
    object->pen.colour = colour & 0x00FFFFFF;
    return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    GdiDC* context = GdiFindDC(dc);
    GdiObject* object = GdiFindAny(handle);
    // A system colour brush, such as COLOR_xxx + 1, has no table entry, so it cannot be selected
    // and gives 0.
    if (context == nullptr || object == nullptr) return 0;
    HGDIOBJ* slot = nullptr;
    // The kind of the object alone decides which slot it replaces. Contexts and icons have no slot
    // and are refused.
    switch (object->kind) {
        case GdiKind::Pen: slot = &context->pen; break;
        case GdiKind::Brush: slot = &context->brush; break;
        case GdiKind::Font: slot = &context->font; break;
        default: return 0;
    }
    HGDIOBJ previous = *slot;
    *slot = handle;
    // The caller needs this handle to put the old object back, and an object can be deleted only
    // once no context has it selected.
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = GdiFindAny(handle);
    if (object == nullptr || object->kind == GdiKind::DC || object->kind == GdiKind::Icon) return FALSE;
    // Comes before the selection test, so deleting a stock object succeeds even while a context
    // uses it.
    if (object->stock) return TRUE;  // stock objects live for the whole run
    // Windows refuses to delete an object that a context still uses.
    if (GdiIsSelected(handle)) return FALSE;
    // Erases the entry, so `object` must not be used after this.
    GdiFree(handle);
    return TRUE;
}
