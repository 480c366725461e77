/*
 * Lets tests draw through a context into a surface they own, then read the result as text or
 * compare it with a PNG decoded into the same pixel layout.
 */
#include "gdi_test_support.h"

#include <png.h>

#include <cstdio>
#include <vector>

// The surface gets its size first; the clip then covers all of it.
TestCanvas::TestCanvas(int16_t width, int16_t height, uint32_t fill) {
    surface.Resize(width, height, fill);
    dc = GdiOpenSurfaceDC(&surface, 0, 0, RECT{0, 0, width, height});
}

TestCanvas::~TestCanvas() { GdiCloseSurfaceDC(dc); }

// x1 and y1 are excluded, and each row ends with a newline, the last one too.
std::string TestCanvas::Rows(int x0, int y0, int x1, int y1, uint32_t ink) const {
    std::string rows;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) rows += At(x, y) == ink ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

bool LoadPng(const std::string& path, Surface* surface) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    surface->Resize(static_cast<int16_t>(image.width), static_cast<int16_t>(image.height), 0);
    for (size_t i = 0; i < surface->pixels.size(); ++i) {
        // Rows follow each other without padding, so pixel i starts at byte 3 * i.
        surface->pixels[i] = (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    }
    return true;
}
