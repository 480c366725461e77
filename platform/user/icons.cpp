// LoadIcon, LoadCursor and SetCursor. Each icon is loaded once and then
// shared, as Windows shares icon resources; its picture comes from the
// program's resources or from GDI's system icons.
#include <map>

#include "platform/display/display.h"
#include "platform/gdi/icon.h"
#include "platform/resource.h"
#include "platform/user/window.h"
#include "platform/user/user.h"

namespace {

// Loaded icons by (instance given, id).
std::map<uint32_t, HICON>& Loaded() {
    static std::map<uint32_t, HICON> loaded;
    return loaded;
}

const BYTE* ProgramIconPicture(WORD id) {
    const ResourceEntry* entry = FindModuleResource(RT_ICON_PICTURE, id);
    if (entry == nullptr || !IconPictureValid(entry->data, entry->size)) return nullptr;
    return entry->data;
}

// The one cursor there is: the arrow.
constexpr HCURSOR ARROW_CURSOR = 1;
HCURSOR currentCursor = 0;

}  // namespace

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
    HICON icon = GdiCreateIcon(picture);
    if (icon != 0) loaded[key] = icon;
    return icon;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) { return name != nullptr ? ARROW_CURSOR : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    if (cursor != currentCursor) Display().setCursor(cursor != 0 ? DisplayCursor::Arrow : DisplayCursor::Hidden);
    currentCursor = cursor;
    return previous;
}

void UserForgetCursor() { currentCursor = 0; }
