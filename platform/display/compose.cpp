// The screen as one picture: the desktop and the windows over it.
#include <algorithm>

#include "platform/display/display.h"

namespace {

// Clips the picture to the screen, then copies it row by row without blending. With x = -10 and a
// width of 100 on an 800-pixel screen, x0 is 0 and x1 is 90, so each row starts at source column
// 10.
void Blit(Surface* screen, const TopLevelPicture& picture) {
    const Surface* source = picture.surface;
    if (source == nullptr) return;
    const int32_t x0 = std::max<int32_t>(picture.x, 0);
    const int32_t y0 = std::max<int32_t>(picture.y, 0);
    const int32_t x1 = std::min<int32_t>(picture.x + source->width, screen->width);
    const int32_t y1 = std::min<int32_t>(picture.y + source->height, screen->height);
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* from = &source->pixels[static_cast<size_t>(y - picture.y) * source->width + (x0 - picture.x)];
        uint32_t* to = &screen->pixels[static_cast<size_t>(y) * screen->width + x0];
        std::copy(from, from + (x1 - x0), to);
    }
}

}  // namespace

// Vector order is stacking order: a later picture overwrites earlier ones where they overlap.
void ComposePictures(const std::vector<TopLevelPicture>& windows, int16_t width, int16_t height, uint32_t background,
                     Surface* screen) {
    screen->Resize(width, height, background);
    for (const TopLevelPicture& picture : windows) Blit(screen, picture);
}
