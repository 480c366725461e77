// The GDI handle table. Handles are handed out in rising order and wrap
// around, so a handle that was just deleted is not given out again at once:
// a stale handle then finds nothing rather than somebody else's object.
#include "platform/gdi/objects.h"

#include <unordered_map>

namespace {

std::unordered_map<HGDIOBJ, GdiObject>& Table() {
    static std::unordered_map<HGDIOBJ, GdiObject> table;
    return table;
}

HGDIOBJ nextHandle = GDI_FIRST_HANDLE;

}  // namespace

HGDIOBJ GdiAllocate(GdiKind kind, GdiObject** object) {
    auto& table = Table();
    const uint32_t slots = 0x10000u - GDI_FIRST_HANDLE;
    for (uint32_t tries = 0; tries < slots; ++tries) {
        HGDIOBJ handle = nextHandle;
        nextHandle = nextHandle == 0xFFFF ? GDI_FIRST_HANDLE : static_cast<HGDIOBJ>(nextHandle + 1);
        if (table.count(handle) != 0) continue;
        GdiObject& entry = table[handle];
        entry.kind = kind;
        if (object != nullptr) *object = &entry;
        return handle;
    }
    return 0;
}

GdiObject* GdiFindAny(HGDIOBJ handle) {
    auto& table = Table();
    auto it = table.find(handle);
    return it == table.end() ? nullptr : &it->second;
}

GdiObject* GdiFind(HGDIOBJ handle, GdiKind kind) {
    GdiObject* object = GdiFindAny(handle);
    return object != nullptr && object->kind == kind ? object : nullptr;
}

void GdiFree(HGDIOBJ handle) { Table().erase(handle); }

bool GdiIsSelected(HGDIOBJ handle) {
    for (auto& [key, object] : Table()) {
        if (object.kind != GdiKind::DC) continue;
        const GdiDC& dc = object.dc;
        if (dc.pen == handle || dc.brush == handle || dc.font == handle) return true;
    }
    return false;
}

GdiDC* GdiFindDC(HDC dc) {
    GdiObject* object = GdiFind(dc, GdiKind::DC);
    return object != nullptr ? &object->dc : nullptr;
}
