// The writes the output file receives: a full window each time it fills,
// then the rest (possibly nothing) when the stream ends; nothing of the
// partial window after a failure.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using Flush = MemoryFlush;

// DecodeStream leaves its writes in the shared memoryFlushes; returning a copy keeps them apart
// from later decodes. The decode result is not checked here, so failing streams can be passed too.
std::vector<Flush> FlushesOf(const Bytes& stream, Bytes* data) {
    Decoded decoded = DecodeStream(stream);
    if (data != nullptr) *data = decoded.output;
    return memoryFlushes;
}

TEST(InflateWindowFlushes, FullWindowsThenTheRest) {
    struct Case {
        size_t size;
        std::vector<Flush> expected;
    };
    // Each pair is an offset and a length. A size that fills the window exactly still ends with an
    // empty write, as in {32768, 0}; 40000 leaves 40000 - 32768 = 7232.
    const Case cases[] = {
        {0, {{0, 0}}},
        {100, {{0, 100}}},
        {32768, {{0, 32768}, {32768, 0}}},
        {65536, {{0, 32768}, {32768, 32768}, {65536, 0}}},
        {40000, {{0, 32768}, {32768, 7232}}},
    };
    for (const Case& c : cases) {
        for (int level : {0, 1, 9}) {
            SCOPED_TRACE("size " + std::to_string(c.size) + " level " + std::to_string(level));
            Bytes data = MixedData(c.size, 31);
            Bytes out;
            EXPECT_EQ(FlushesOf(ZlibDeflateRaw(data, level, 0), &out), c.expected);
            EXPECT_TRUE(out == data);
        }
    }
}

TEST(InflateWindowFlushes, StoredBlockFromPosition32000WrapsAfter768Bytes) {
    BitWriter w;
    PutStoredBlock(w, false, MixedData(32000, 1));
    PutStoredBlock(w, true, MixedData(1000, 2));
    // 32000 + 768 fills the window inside the second block; the other 1000 - 768 = 232 bytes come
    // at the end.
    EXPECT_EQ(FlushesOf(w.Finish(), nullptr), (std::vector<Flush>{{0, 32768}, {32768, 232}}));
}

TEST(InflateWindowFlushes, FailureKeepsThePartialWindowBack) {
    BitWriter w;
    // A stored block holds at most 65535 bytes, so 70000 takes two: 4465 and 65535. Two windows go
    // out and 4464 bytes stay behind.
    PutStoredBlock(w, false, MixedData(70000 - 65535, 3));
    PutStoredBlock(w, false, MixedData(65535, 4));
    // A final block of type 3, which deflate reserves, makes the decoder fail.
    w.Put(1, 1);
    w.Put(3, 2);
    EXPECT_EQ(FlushesOf(w.Finish(), nullptr), (std::vector<Flush>{{0, 32768}, {32768, 32768}}));
}

}  // namespace
