// libFuzzer target: arbitrary bytes through our decoder and through zlib's
// raw inflate. Wherever zlib decodes the stream to its end, our output must
// match it byte for byte and Inflate must succeed; on any input the decoder
// must not crash, hang or leak.
//
// The decoder reads through its own feed (the run-time read below serves the
// stream from memory) and writes through an in-memory WriteOutput. See
// fuzz_input.h for the input variants that place the stream at a window
// position or make an allocation fail.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/globals.h"
#include "fuzz/fuzz_input.h"
#include "extract/extract.h"
#include "inflate/inflate.h"
#include "inflate/inflate_internal.h"
#include "platform/kernel/kernel.h"
#include "tests/inflate/zlib_oracle.h"

namespace {

const uint8_t* source;
size_t sourceSize;
size_t sourcePos;
std::vector<uint8_t> ours;

}  // namespace

int16_t _read(int16_t, void* buffer, uint16_t count)
{
    size_t n = sourceSize - sourcePos < count ? sourceSize - sourcePos : count;
    std::memcpy(buffer, source + sourcePos, n);
    sourcePos += n;
    return static_cast<int16_t>(n);
}

void WriteOutput(const BYTE* buffer, int32_t offset, uint32_t count)
{
    if (static_cast<size_t>(offset) != ours.size()) std::abort();  // flushes are sequential
    ours.insert(ours.end(), buffer, buffer + count);
}

void AddProgress(int32_t) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = ReadFuzzInput(data, size);
    source = input.stream.data();
    sourceSize = input.stream.size();
    sourcePos = 0;
    ours.clear();
    inputFile = 5;
    inputPos = 0;
    inputFill = 0;
    inputConsumed = 0;
    inputLimit = static_cast<int32_t>(input.stream.size());
    SetInflateAllocFailure(input.failingAllocation);
    int16_t result = Inflate();
    SetInflateAllocFailure(0);
    if (InflateLiveBlocks() != 0) {
        std::fprintf(stderr, "decoder left %d blocks allocated\n", InflateLiveBlocks());
        std::abort();
    }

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
