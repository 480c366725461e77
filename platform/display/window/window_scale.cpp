/*
 * Works out the whole factor that enlarges the layer's screen. DesktopDpi settles the density
 * first, then ChooseWindowScale weighs it against the environment and the screen's size. X11 is
 * asked over a short-lived connection of its own, apart from SDL's. The window display's Metrics
 * runs both in that order and keeps the result in windowScale.
 */
#include "platform/display/window/window_scale.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

int windowScale = 1;

namespace {

constexpr int LARGEST_SCALE = 8;
constexpr int SCREEN_DPI = 96;

// A whole number from 1 to LARGEST_SCALE in the variable, else 0.
int ScaleFromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return 0;
    char* end = nullptr;
    long scale = std::strtol(value, &end, 10);
    // Anything else, such as 9, 1.5 or 2x, counts as unset rather than being clamped, so the next
    // source decides.
    return *end == '\0' && scale >= 1 && scale <= LARGEST_SCALE ? static_cast<int>(scale) : 0;
}

// Xft.dpi of the X server's resources, else the screen's dots per inch as
// the server gives its size; 0 when neither says. SDL has loaded libX11;
// nothing is loaded here.
int X11Dpi(bool resourcesOnly) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return 0;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto resources = reinterpret_cast<char* (*)(Display*)>(dlsym(x11, "XResourceManagerString"));
    auto heightOf = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XDisplayHeight"));
    auto millimetresOf = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XDisplayHeightMM"));
    auto screenOf = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XDefaultScreen"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool found = open && resources && heightOf && millimetresOf && screenOf && close;
    Display* display = found ? open(nullptr) : nullptr;
    int dpi = 0;
    if (display != nullptr) {
        const char* text = resources(display);
        const char* line = text != nullptr ? std::strstr(text, "Xft.dpi:") : nullptr;
        if (line != nullptr && (line == text || line[-1] == '\n')) dpi = std::atoi(line + std::strlen("Xft.dpi:"));
        const int millimetres = millimetresOf(display, screenOf(display));
        if (dpi <= 0 && !resourcesOnly && millimetres > 0) {
            // 25.4 millimetres to the inch, rounded: 1080 pixels over 286 mm give 96.
            dpi = static_cast<int>(heightOf(display, screenOf(display)) * 25.4 / millimetres + 0.5);
        }
        close(display);
    }
    dlclose(x11);
    return dpi;
}

}  // namespace

int DesktopDpi(bool x11, float displayDpi) {
    // Resources only at first, so that SDL's figure goes before the size the server reports.
    int dpi = x11 ? X11Dpi(true) : 0;
    if (dpi <= 0) dpi = static_cast<int>(displayDpi + 0.5f);
    if (dpi <= 0 && x11) dpi = X11Dpi(false);
    return dpi > 0 ? dpi : 0;
}

int ChooseWindowScale(int desktopDpi, int screenWidth, int screenHeight) {
    int scale = ScaleFromVariable("SFX_SCALE");
    if (scale == 0) scale = ScaleFromVariable("GDK_SCALE");
    if (scale == 0) {
        // Division rounds down: 144 dpi stays at 1, 192 gives 2, and an unknown 0 is raised to 1.
        scale = std::max(1, desktopDpi / SCREEN_DPI);
        if (scale == 1 && screenWidth >= 3840 && screenHeight >= 2160) scale = 2;
    }
    // This also caps the variables: 1920 by 1080 allows min(3, 2) = 2, even with SFX_SCALE=4. At
    // least 1, since Metrics divides by the factor.
    const int fits = std::max(1, std::min(screenWidth / 640, screenHeight / 480));
    return std::min({scale, fits, LARGEST_SCALE});
}
