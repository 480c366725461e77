// The headless screen: its size and the composition of the top-level
// windows' surfaces over the desktop.
#include "platform/display/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/user/layer.h"

namespace {

// SFX_SCREEN=WxH, when it names a sensible size.
bool ScreenFromEnvironment(int16_t* width, int16_t* height) {
    const char* value = std::getenv("SFX_SCREEN");
    int w = 0, h = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "800x600" converts two fields and passes, "800x600a"
    // converts three and is refused.
    if (value == nullptr || std::sscanf(value, "%dx%d%c", &w, &h, &extra) != 2) return false;
    // The upper bound also keeps the casts below within int16_t.
    if (w < 64 || w > 8192 || h < 64 || h > 8192) return false;
    *width = static_cast<int16_t>(w);
    *height = static_cast<int16_t>(h);
    return true;
}

void ScreenSize(int16_t* width, int16_t* height) {
    *width = 800;
    *height = 600;
    // The result can be ignored: the outputs are written only once the value is accepted, so
    // otherwise 800 by 600 stands.
    ScreenFromEnvironment(width, height);
}

// COLORREF keeps red in its low byte, pixels keep blue there: RGB(255, 128, 0) is 0x0080FF as a
// COLORREF and 0xFF8000 as a pixel.
uint32_t PixelOf(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

void Blit(Surface* screen, const TopLevelPicture& picture) {
    const Surface* source = picture.surface;
    if (source == nullptr) return;
    const int32_t x0 = std::max<int32_t>(picture.x, 0);
    const int32_t y0 = std::max<int32_t>(picture.y, 0);
    const int32_t x1 = std::min<int32_t>(picture.x + source->width, screen->width);
    const int32_t y1 = std::min<int32_t>(picture.y + source->height, screen->height);
    for (int32_t y = y0; y < y1; ++y) {
        // Subtracting the picture's origin turns screen coordinates into source ones: for a
        // picture at y = 50, screen row 60 reads source row 10.
        const uint32_t* from = &source->pixels[static_cast<size_t>(y - picture.y) * source->width + (x0 - picture.x)];
        uint32_t* to = &screen->pixels[static_cast<size_t>(y) * screen->width + x0];
        std::copy(from, from + (x1 - x0), to);
    }
}

}  // namespace

int16_t ScreenWidth() {
    int16_t width = 0, height = 0;
    ScreenSize(&width, &height);
    return width;
}

int16_t ScreenHeight() {
    int16_t width = 0, height = 0;
    ScreenSize(&width, &height);
    return height;
}

void ComposeScreen(Surface* screen) {
    screen->Resize(ScreenWidth(), ScreenHeight(), PixelOf(GetSysColor(COLOR_BACKGROUND)));
    // A window later in the list covers earlier ones.
    for (const TopLevelPicture& picture : UserTopLevelPictures()) Blit(screen, picture);
}

// Composes into a surface of its own, so no earlier ComposeScreen call is needed.
bool SaveScreenSnapshot(const char* path) {
    Surface screen;
    ComposeScreen(&screen);
    return SavePng(screen, path);
}
