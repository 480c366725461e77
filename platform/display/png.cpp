// Writing a surface as an 8-bit RGB PNG file with stb_image_write
// (libstb-dev), compiled in so that snapshots need no library at run time.
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "platform/display/display.h"

namespace {

// Handed through stb to WriteBytes. The callback returns nothing to stb, so a short write is
// remembered in `failed`, which is never cleared, and SavePng looks at it afterwards.
struct Output {
    FILE* file;
    bool failed;
};

void WriteBytes(void* context, void* data, int size) {
    auto* output = static_cast<Output*>(context);
    if (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), output->file) != static_cast<size_t>(size)) {
        output->failed = true;
    }
}

}  // namespace

bool SavePng(const Surface& surface, const char* path) {
    if (path == nullptr || surface.width <= 0 || surface.height <= 0) return false;
    const size_t width = static_cast<size_t>(surface.width);
    const size_t height = static_cast<size_t>(surface.height);
    // The loop below reads width * height pixels, so a shorter buffer is refused; a longer one is
    // fine.
    if (surface.pixels.size() < width * height) return false;
    std::vector<unsigned char> bytes(width * height * 3);
    for (size_t i = 0; i < width * height; ++i) {
        uint32_t pixel = surface.pixels[i];
        // A pixel is 0x00RRGGBB and each cast keeps the low byte: 0x00123456 becomes the bytes 12,
        // 34, 56 in hex.
        bytes[i * 3] = static_cast<unsigned char>(pixel >> 16);
        bytes[i * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
        bytes[i * 3 + 2] = static_cast<unsigned char>(pixel);
    }
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    Output output{file, false};
    // The last argument is the distance between rows in bytes; they are packed, so 800 pixels give
    // 2400.
    bool written = stbi_write_png_to_func(WriteBytes, &output, surface.width, surface.height, 3, bytes.data(),
                                          static_cast<int>(width * 3)) != 0;
    if (output.failed) written = false;
    // Buffered bytes may reach the disk only now, so closing can be the first step to fail.
    if (std::fclose(file) != 0) written = false;
    // A half-written PNG is not left behind. Whatever the path held before is gone as well, since
    // "wb" emptied it.
    if (!written) std::remove(path);
    return written;
}
