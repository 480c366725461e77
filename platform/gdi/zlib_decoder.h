// Inside GDI: a deflate decoder for data compiled into the layer, stb_image's
// (libstb-dev). The program's own decoder reads its input through the
// extraction's file feed and writes through its output writer, both the
// program's globals, and lies above the layer.
#pragma once

#include <cstddef>
#include <cstdint>

// Inflates a raw deflate stream (RFC 1951) into exactly `outputSize` bytes;
// false when the stream is damaged or does not give exactly that many.
bool ZlibInflateRaw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize);
