// stb_image built for its zlib decoder alone: no files, no image formats the
// layer does not read.
#include "platform/gdi/zlib_decoder.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

bool ZlibInflateRaw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
    if (inputSize > INT_MAX || outputSize > INT_MAX) return false;
    // The output does not grow: a stream that would give more fails.
    int made = stbi_zlib_decode_noheader_buffer(reinterpret_cast<char*>(output), static_cast<int>(outputSize),
                                                reinterpret_cast<const char*>(input), static_cast<int>(inputSize));
    return made >= 0 && static_cast<size_t>(made) == outputSize;
}
