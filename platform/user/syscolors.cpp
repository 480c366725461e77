// SetSysColors: GDI keeps the colours; every top-level window is told and
// painted anew.
#include "platform/gdi/syscolors.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

void SetSysColors(int16_t count, const int16_t* indexes, const COLORREF* colours) {
    if (count <= 0 || indexes == nullptr || colours == nullptr) return;
    GdiStoreSysColors(count, indexes, colours);
    UserBroadcastTopLevel(WM_SYSCOLORCHANGE, 0, 0);
}
