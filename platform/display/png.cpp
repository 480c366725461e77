// Writing a surface as an 8-bit RGB PNG file with libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/display/display.h"

namespace {

// libpng reports errors by long jump; everything that must be released is
// set up before the jump point.
bool WriteRows(FILE* file, const Surface& surface, const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SavePng(const Surface& surface, const char* path) {
    if (path == nullptr || surface.width <= 0 || surface.height <= 0) return false;
    const size_t width = static_cast<size_t>(surface.width);
    const size_t height = static_cast<size_t>(surface.height);
    if (surface.pixels.size() < width * height) return false;
    std::vector<png_byte> bytes(width * height * 3);
    for (size_t i = 0; i < width * height; ++i) {
        uint32_t pixel = surface.pixels[i];
        bytes[i * 3] = static_cast<png_byte>(pixel >> 16);
        bytes[i * 3 + 1] = static_cast<png_byte>(pixel >> 8);
        bytes[i * 3 + 2] = static_cast<png_byte>(pixel);
    }
    std::vector<png_bytep> rows(height);
    for (size_t y = 0; y < height; ++y) rows[y] = &bytes[y * width * 3];
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool written = WriteRows(file, surface, rows);
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(path);
    return written;
}
