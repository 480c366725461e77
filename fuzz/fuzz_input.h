// How the inflate fuzzer reads its input; shared with the corpus regression
// test so that both run a corpus file the same way.
//
// Most inputs are a raw deflate stream as they stand. Two leading bytes that
// no valid stream starts with select a variant:
// - 0xFF, then a 16-bit little-endian count c: the stream is preceded by a
//   non-final stored block of c & 0x7FFF filler bytes, so that the rest of
//   the stream starts at that window position (window ends are reached
//   without 32 KB of fuzzed input);
// - 0xFE, then a byte n (n > 0): the n-th allocation of the decoder fails.
// As deflate data both bytes begin a block of type 3, which every decoder
// rejects, so no valid stream is taken for a variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzInput {
    std::vector<uint8_t> stream;  // the deflate stream to decode
    int32_t failingAllocation;    // 0: none
};

inline FuzzInput ReadFuzzInput(const uint8_t* data, size_t size) {
    FuzzInput input{{}, 0};
    if (size >= 3 && data[0] == 0xFF) {
        uint32_t fill = (data[1] | data[2] << 8) & 0x7FFF;
        input.stream = {0x00, static_cast<uint8_t>(fill), static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(~fill),
                        static_cast<uint8_t>(~fill >> 8)};
        for (uint32_t i = 0; i < fill; i++) input.stream.push_back(static_cast<uint8_t>(i * 7 + (i >> 8)));
        input.stream.insert(input.stream.end(), data + 3, data + size);
        return input;
    }
    if (size >= 2 && data[0] == 0xFE && data[1] != 0) {
        input.failingAllocation = data[1];
        input.stream.assign(data + 2, data + size);
        return input;
    }
    input.stream.assign(data, data + size);
    return input;
}
