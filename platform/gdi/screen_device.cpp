// The screen's size and dots per inch as the display reported them.
#include "platform/gdi/screen_device.h"

#include <cstdlib>

namespace {

struct ScreenDevice {
    int16_t width = 800;
    int16_t height = 600;
    int16_t dpi = 96;
};

ScreenDevice screen;

}  // namespace

void GdiSetScreenDevice(int16_t width, int16_t height, int16_t dpi) { screen = {width, height, dpi}; }

int16_t GdiScreenWidth() { return screen.width; }

int16_t GdiScreenHeight() { return screen.height; }

int16_t GdiDpi() {
    // Read on every call: tests and users may change it between runs of the
    // layout.
    const char* value = std::getenv("SFX_DPI");
    if (value == nullptr) return screen.dpi;
    long dpi = std::strtol(value, nullptr, 10);
    return dpi >= 48 && dpi <= 480 ? static_cast<int16_t>(dpi) : screen.dpi;
}
