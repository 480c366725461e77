// Temporary stand-ins for USER calls that GDI, the display and SHELL use,
// until the window manager provides them. Weak, so the real ones win.
#include <string>

#include "platform/resource.h"
#include "platform/user/layer.h"
#include "platform/user/trace.h"

__attribute__((weak)) void UserBroadcastTopLevel(UINT, WPARAM, LPARAM) {}

__attribute__((weak)) std::vector<TopLevelPicture> UserTopLevelPictures() { return {}; }

__attribute__((weak)) const ResourceEntry* FindModuleResource(WORD, WORD) { return nullptr; }
