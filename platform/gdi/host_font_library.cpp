// Loading FreeType and fontconfig at run time.
#include "platform/gdi/host_font_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

const char* freetypeName = "libfreetype.so.6";
const char* fontconfigName = "libfontconfig.so.1";

// Missing is kept apart from NotYet so that a failed load is remembered: later calls get nullptr
// at once, without trying the files again or repeating the note.
enum class Loading { NotYet, Loaded, Missing };
Loading loading = Loading::NotYet;
HostFontCalls calls;

// Looks a call up in either library.
bool Resolve(void* freetype, void* fontconfig, const char* name, void** slot, std::string* why) {
    *slot = dlsym(freetype, name);
    if (*slot == nullptr) *slot = dlsym(fontconfig, name);
    if (*slot != nullptr) return true;
    *why = std::string(name) + " is missing from " + freetypeName + " and " + fontconfigName;
    return false;
}

bool LoadCalls(void* freetype, void* fontconfig, HostFontCalls* table, std::string* why) {
// For each name in the list this macro looks the call up and stores it in the table's member of
// the same name. The first name found in neither library ends the function, with the slots after
// it not filled in.
#define FONT_CALL(name) \
    if (!Resolve(freetype, fontconfig, #name, reinterpret_cast<void**>(&table->name), why)) return false;
#include "platform/gdi/host_font_calls.inc"
#undef FONT_CALL
    return true;
}

bool Load(HostFontCalls* table, std::string* why) {
    // RTLD_NOW makes an unresolved symbol fail here, where the built-in fonts can still stand in,
    // and not at a later call.
    void* freetype = dlopen(freetypeName, RTLD_NOW | RTLD_LOCAL);
    void* fontconfig = dlopen(fontconfigName, RTLD_NOW | RTLD_LOCAL);
    if (freetype == nullptr || fontconfig == nullptr) {
        *why = std::string(freetype == nullptr ? freetypeName : fontconfigName) + " is not installed";
    } else if (LoadCalls(freetype, fontconfig, table, why)) {
        // Both handles stay open on success, because the table now points into the libraries.
        return true;
    }
    if (freetype != nullptr) dlclose(freetype);
    if (fontconfig != nullptr) dlclose(fontconfig);
    return false;
}

}  // namespace

const HostFontCalls* HostFontLibraries() {
    if (loading == Loading::NotYet) {
        std::string why;
        loading = Load(&calls, &why) ? Loading::Loaded : Loading::Missing;
        if (loading == Loading::Missing) {
            std::fprintf(stderr,
                         "fonts other than the built-in ones need FreeType and fontconfig, and %s: text is drawn "
                         "in the nearest built-in font instead (install the packages " FONT_RUNTIME_PACKAGES
                         " for the others)\n",
                         why.c_str());
        }
    }
    return loading == Loading::Loaded ? &calls : nullptr;
}

// Only the pointers are kept, so the strings must live until the next HostFontLibraries call has
// loaded. That call refills the same table, which pointers handed out earlier also see.
void HostFontLibrariesForTests(const char* freetype, const char* fontconfig) {
    freetypeName = freetype;
    fontconfigName = fontconfig;
    loading = Loading::NotYet;
}
