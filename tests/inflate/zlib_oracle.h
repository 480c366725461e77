// zlib as the oracle of the inflate decoder's tests, fuzzer and benchmark.
#pragma once

#include <cstdint>
#include <vector>

// A raw deflate stream (no zlib header) of `data`.
std::vector<uint8_t> ZlibDeflateRaw(const std::vector<uint8_t>& data, int level, int strategy);
// zlib's raw inflate, through a 32 KB output window; false unless it
// reaches the end of the stream.
bool ZlibInflateRaw(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out);
