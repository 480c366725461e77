// Inside the layer: what USER tells the display about its windows.
#pragma once

#include <vector>

#include "platform/gdi/surface.h"

struct TopLevelPicture {
    const Surface* surface;
    int16_t x;  // screen position of the window's top left corner
    int16_t y;
};

// The visible top-level windows, bottom of the z-order first.
std::vector<TopLevelPicture> UserTopLevelPictures();
