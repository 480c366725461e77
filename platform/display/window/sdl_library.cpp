// Loading SDL2 at run time.
#include "platform/display/window/sdl_library.h"

#include <dlfcn.h>

#include "platform/display/display.h"

namespace {

// Read at each load attempt and in the error texts; once a load has succeeded, changing it has no
// effect.
const char* libraryName = "libSDL2-2.0.so.0";

// `slot` is the storage of a function pointer in SdlCalls, written through void** because dlsym
// returns a plain void*.
bool Resolve(void* library, const char* name, void** slot, std::string* why) {
    *slot = dlsym(library, name);
    if (*slot != nullptr) return true;
    *why = std::string(libraryName) + " has no " + name + " (SDL 2.0.16 or later is needed)";
    return false;
}

bool LoadCalls(void* library, SdlCalls* calls, std::string* why) {
// The list that declares the fields of SdlCalls is expanded again here, one lookup per entry:
// SDL_CALL(Init) fills calls->Init from "SDL_Init". The first missing name ends the function.
#define SDL_CALL(name) \
    if (!Resolve(library, "SDL_" #name, reinterpret_cast<void**>(&calls->name), why)) return false;
#include "platform/display/window/sdl_calls.inc"
#undef SDL_CALL
    return true;
}

}  // namespace

const SdlCalls* LoadSdl(std::string* why) {
    static SdlCalls calls;
    // Set only after every call was found, so a failed load is tried afresh next time.
    static bool loaded = false;
    if (loaded) return &calls;
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        *why = std::string("a window needs SDL2 (") + libraryName + "), which is not installed: install the package " +
               SDL_RUNTIME_PACKAGE + " (apt-get install " + SDL_RUNTIME_PACKAGE + "), or run with SFX_DISPLAY=headless";
        return nullptr;
    }
    if (!LoadCalls(library, &calls, why)) {
        dlclose(library);
        return nullptr;
    }
    // The library stays open from here on, because the pointers in `calls` lead into it.
    loaded = true;
    return &calls;
}

void DisplaySdlLibraryForTests(const char* name) { libraryName = name; }
