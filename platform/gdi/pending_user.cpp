// Temporary stand-ins for USER calls that GDI, the display and SHELL use,
// until the window manager provides them. Weak, so the real ones win.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/codepages.h"
#include "platform/resource.h"
#include "platform/user/layer.h"
#include "platform/user/trace.h"

// Fills in for a few window manager services with plain defaults: empty results for broadcasts,
// pictures and the resource table, a linear resource search, and a trace log. The search walks
// whichever moduleResources table was linked, so with the empty default it finds nothing. Tracing
// is on while SFX_TRACE names a file.
__attribute__((weak)) void UserBroadcastTopLevel(UINT, WPARAM, LPARAM) {}

__attribute__((weak)) std::vector<TopLevelPicture> UserTopLevelPictures() { return {}; }

// A const at namespace scope is local to its file unless marked extern, and a local symbol could
// not give way to another definition.
__attribute__((weak)) extern const ResourceTable moduleResources = {nullptr, 0};

__attribute__((weak)) const ResourceEntry* FindModuleResource(WORD type, WORD id) {
    for (uint16_t i = 0; i < moduleResources.count; ++i) {
        const ResourceEntry& entry = moduleResources.entries[i];
        if (entry.type == type && entry.id == id) return &entry;
    }
    return nullptr;
}

__attribute__((weak)) bool TraceEnabled() {
    const char* path = std::getenv("SFX_TRACE");
    return path != nullptr && path[0] != '\0';
}

__attribute__((weak)) void TraceLine(const std::string& line) {
    if (!TraceEnabled()) return;
    FILE* file = std::fopen(std::getenv("SFX_TRACE"), "a");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

__attribute__((weak)) std::string TraceQuote(std::string_view ansiText) {
    std::string quoted = "\"";
    // Escaping runs on the UTF-8 form, where bytes of multi-byte characters are all 0x80 or above
    // and cannot look like a quote or backslash.
    for (char c : AnsiToUtf8(ansiText)) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}
