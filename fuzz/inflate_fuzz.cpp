// libFuzzer target: arbitrary bytes through our decoder and through zlib's
// raw inflate. Wherever zlib decodes the stream to its end, our output must
// match it byte for byte and Inflate must succeed; where zlib stops at a
// fault, what both wrote before must agree; on any input the decoder
// must not crash, hang or leak, and its output must not depend on the
// stream decoded before.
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

// The decoder flushes whole windows one after the other, from offset 0;
// only the last flush of a stream may be shorter.
bool FlushesAreSequential() {
    int64_t next = 0;
    for (size_t i = 0; i < memoryFlushes.size(); i++) {
        const MemoryFlush& flush = memoryFlushes[i];
        if (flush.offset != next) return false;
        if (flush.count != 32768 && i + 1 != memoryFlushes.size()) return false;
        next += flush.count;
    }
    return true;
}

// The decoder keeps its window from one stream to the next: decoded again
// after a stream that leaves other bytes in the whole window, the stream
// must give the same result and output, even where zlib rejects it (a
// distance before the first byte).
bool SameAfterAnotherStream(const std::vector<uint8_t>& stream, int16_t result, const std::vector<uint8_t>& output) {
    std::vector<uint8_t> filler = {0x01, 0x00, 0x80, 0xFF, 0x7F};  // final stored block of 32768 bytes
    for (uint32_t i = 0; i < 32768; i++) filler.push_back(static_cast<uint8_t>(0xA5 ^ i ^ (i >> 7)));
    StartMemoryStream(filler.data(), filler.size());
    if (Inflate(&memoryRecord) != 1) return false;
    StartMemoryStream(stream.data(), stream.size());
    return Inflate(&memoryRecord) == result && memoryOutput == output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input = ReadFuzzInput(data, size);
    StartMemoryStream(input.stream.data(), input.stream.size());
    SetInflateAllocFailure(input.failingAllocation);
    int16_t result = Inflate(&memoryRecord);
    SetInflateAllocFailure(0);
    if (InflateLiveBlocks() != 0) {
        std::fprintf(stderr, "decoder left %d blocks allocated\n", InflateLiveBlocks());
        std::abort();
    }
    if (!FlushesAreSequential()) std::abort();
    const std::vector<uint8_t> ours = memoryOutput;
    if (input.failingAllocation == 0 && !SameAfterAnotherStream(input.stream, result, ours)) {
        std::fprintf(stderr, "the output depends on the stream decoded before\n");
        std::abort();
    }

    std::vector<uint8_t> expected;
    if (!ZlibInflateRaw(input.stream, expected)) {
        // zlib stops at the first fault and keeps what it decoded before;
        // up to there both decoders read the same stream, and ours may go
        // further only where it reads distances before the first byte as
        // zeros.
        size_t common = std::min(ours.size(), expected.size());
        if (!std::equal(ours.begin(), ours.begin() + static_cast<long>(common), expected.begin())) {
            std::fprintf(stderr, "output differs from zlib's before zlib stopped\n");
            std::abort();
        }
        return 0;
    }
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
