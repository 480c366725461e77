// Writing a surface as an 8-bit RGB PNG file with stb_image_write
// (libstb-dev), compiled in so that snapshots need no library at run time.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/display/display.h"
#include "platform/kernel/out_of_memory.h"

// Every allocation of the writer is checked: out of memory it ends the
// program as a failed `new` does, rather than writing through nullptr.
#define STBIW_MALLOC(size) CheckedMalloc(size)
#define STBIW_REALLOC(memory, size) CheckedRealloc(memory, size)
#define STBIW_FREE(memory) std::free(memory)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// The file is made only once the picture is whole in memory, so that
// running out of memory on the way leaves no file behind.
struct Output {
    const char* path;
    FILE* file;
    bool failed;
};

void WriteBytes(void* context, void* data, int size) {
    auto* output = static_cast<Output*>(context);
    if (output->failed) return;
    if (output->file == nullptr) output->file = std::fopen(output->path, "wb");
    if (output->file == nullptr ||
        (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), output->file) != static_cast<size_t>(size))) {
        output->failed = true;
    }
}

}  // namespace

bool SavePng(const Surface& surface, const char* path) {
    if (path == nullptr || surface.width <= 0 || surface.height <= 0) return false;
    const size_t width = static_cast<size_t>(surface.width);
    const size_t height = static_cast<size_t>(surface.height);
    if (surface.pixels.size() < width * height) return false;
    std::vector<unsigned char> bytes(width * height * 3);
    for (size_t i = 0; i < width * height; ++i) {
        uint32_t pixel = surface.pixels[i];
        bytes[i * 3] = static_cast<unsigned char>(pixel >> 16);
        bytes[i * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
        bytes[i * 3 + 2] = static_cast<unsigned char>(pixel);
    }
    Output output{path, nullptr, false};
    bool written = stbi_write_png_to_func(WriteBytes, &output, surface.width, surface.height, 3, bytes.data(),
                                          static_cast<int>(width * 3)) != 0;
    if (output.failed || output.file == nullptr) written = false;
    if (output.file != nullptr && std::fclose(output.file) != 0) written = false;
    if (!written && output.file != nullptr) std::remove(path);
    return written;
}
