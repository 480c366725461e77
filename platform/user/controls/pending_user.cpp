// Temporary weak stand-ins for window-manager internals the controls use,
// until the window manager defines them; its definitions replace these.
#include <vector>

#include "platform/user/layer.h"

__attribute__((weak)) HBRUSH UserClassBackground(HWND) {
    return 0;
}

__attribute__((weak)) std::vector<HWND> UserTopLevelWindows() {
    return {};
}
