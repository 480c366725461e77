// Helpers of the GDI tests: a context on a surface of their own.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

struct TestCanvas {
    Surface surface;
    HDC dc = 0;

    TestCanvas(int16_t width, int16_t height, uint32_t fill = 0xFFFFFF);
    ~TestCanvas();
    uint32_t At(int x, int y) const { return surface.pixels[static_cast<size_t>(y) * surface.width + x]; }
    // The picture as rows of characters: `ink` pixels '#', others '.'.
    std::string Rows(int x0, int y0, int x1, int y1, uint32_t ink) const;
};

// Reads an 8-bit RGB PNG file into a surface; false when it cannot.
bool LoadPng(const std::string& path, Surface* surface);
