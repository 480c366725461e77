// libFuzzer target: arbitrary bytes through our decoder and through zlib's
// raw inflate. Wherever zlib decodes the stream to its end, our output must
// match it byte for byte and Inflate must succeed; on any input the decoder
// must not crash, hang or leak.
//
// The decoder reads through its own feed from the memory source and writes
// into the memory sink (tests/inflate/memory_stream.h). See
// fuzz_input.h for the input variants that place the stream at a window
// position or make an allocation fail.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "inflate/inflate_internal.h"
#include "tests/inflate/memory_stream.h"
#include "tests/inflate/zlib_oracle.h"

namespace {

// The decoder flushes whole windows one after the other, from offset 0.
bool FlushesAreSequential()
{
    int64_t next = 0;
    for (const MemoryFlush& flush : memoryFlushes) {
        if (flush.offset != next) return false;
        next += flush.count;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = ReadFuzzInput(data, size);
    StartMemoryStream(input.stream.data(), input.stream.size());
    SetInflateAllocFailure(input.failingAllocation);
    int16_t result = Inflate();
    SetInflateAllocFailure(0);
    if (InflateLiveBlocks() != 0) {
        std::fprintf(stderr, "decoder left %d blocks allocated\n", InflateLiveBlocks());
        std::abort();
    }
    if (!FlushesAreSequential()) std::abort();
    const std::vector<uint8_t>& ours = memoryOutput;

    std::vector<uint8_t> expected;
    if (!ZlibInflateRaw(input.stream, expected)) return 0;
    if (input.failingAllocation != 0 && result == 0) {
        // A failed allocation may stop the run; what it wrote is whole windows of the right output.
        if (ours.size() % 32768 != 0 || ours.size() > expected.size() ||
            !std::equal(ours.begin(), ours.end(), expected.begin())) {
            std::fprintf(stderr, "output before the failed allocation differs\n");
            std::abort();
        }
        return 0;
    }
    if (result != 1) {
        std::fprintf(stderr, "zlib decodes the stream, Inflate failed\n");
        std::abort();
    }
    if (ours != expected) {
        size_t at = 0;
        while (at < ours.size() && at < expected.size() && ours[at] == expected[at]) at++;
        std::fprintf(stderr, "output differs from byte %zu: ours %zu bytes, zlib %zu bytes\n", at, ours.size(),
                     expected.size());
        std::abort();
    }
    return 0;
}
