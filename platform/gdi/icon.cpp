// LoadIcon, DrawIcon and the trivial cursors. Icons are GDI table entries
// pointing at their picture; each icon is loaded once and then shared, as
// Windows shares icon resources.
#include "platform/gdi/icon.h"

#include <map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/resource.h"
#include "platform/user/user.h"

namespace {

const COLORREF palette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// Loaded icons by (instance given, id).
std::map<uint32_t, HICON>& Loaded() {
    static std::map<uint32_t, HICON> loaded;
    return loaded;
}

HICON NewIcon(const BYTE* picture) {
    GdiObject* object = nullptr;
    HICON handle = GdiAllocate(GdiKind::Icon, &object);
    if (handle != 0) {
        object->stock = true;
        object->icon.picture = picture;
    }
    return handle;
}

const BYTE* ProgramIconPicture(WORD id) {
    const ResourceEntry* entry = FindModuleResource(RT_ICON_PICTURE, id);
    if (entry == nullptr || !IconPictureValid(entry->data, entry->size)) return nullptr;
    return entry->data;
}

}  // namespace

COLORREF IconPaletteColour(BYTE index) { return palette[index & 15]; }

bool IconPictureValid(const BYTE* data, uint32_t size) {
    if (data == nullptr || size < ICON_PICTURE_HEADER) return false;
    const uint32_t width = data[0], height = data[1];
    if (width == 0 || width > 64 || height == 0 || height > 64 || data[2] != ICON_PICTURE_VERSION) return false;
    return size >= ICON_PICTURE_HEADER + width * height;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value == 0 || value > 0xFFFF) return 0;  // only numbered icons exist here
    const WORD id = static_cast<WORD>(value);
    const uint32_t key = (instance != 0 ? 0x10000u : 0u) | id;
    auto& loaded = Loaded();
    auto it = loaded.find(key);
    if (it != loaded.end()) return it->second;
    const BYTE* picture = instance != 0 ? ProgramIconPicture(id) : SystemIconPicture(id);
    if (picture == nullptr) return 0;
    HICON icon = NewIcon(picture);
    if (icon != 0) loaded[key] = icon;
    return icon;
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
            if (index > 15) continue;
            GdiBlendLogical(context, x + column, y + row, GdiPixelOf(palette[index]), 255);
        }
    }
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    // The headless screen shows no pointer: every cursor is one handle.
    return name != nullptr ? 1 : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = 0;
    HCURSOR previous = current;
    current = cursor;
    return previous;
}
