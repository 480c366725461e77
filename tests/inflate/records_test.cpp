// Stream records: two streams decoded at the same time, each through its
// own record, and the whole-buffer form the layer unpacks its fonts with.
#include <gtest/gtest.h>

#include <memory>

#include "inflate/inflate_internal.h"
#include "support.h"

namespace {

// The stream decoded inside the first flush of memoryRecord's stream.
struct Nested {
    Bytes stream;
    InflateStream record = {};
    MemoryStream memory;
    int16_t result = -1;
    int32_t outerBlocksLive = 0;
};
Nested* nested;

void DecodeNestedThenKeep(InflateStream* record, const uint8_t* buffer, int32_t offset, uint32_t count) {
    if (nested->result == -1) {
        nested->outerBlocksLive = InflateLiveBlocks();
        StartMemoryStream(&nested->record, &nested->memory, nested->stream.data(), nested->stream.size());
        nested->result = Inflate(&nested->record);
    }
    WriteMemory(record, buffer, offset, count);
}

TEST(InflateRecords, AStreamDecodedInsideAnothersSinkLeavesBothWhole) {
    Bytes outerData = MixedData(100000, 41);
    Bytes innerData = MixedData(70000, 42);
    Bytes outer = ZlibDeflateRaw(outerData, 6, 0);
    auto inner = std::make_unique<Nested>();
    inner->stream = ZlibDeflateRaw(innerData, 9, 0);
    nested = inner.get();

    StartMemoryStream(outer.data(), outer.size());
    memoryRecord.writeOutput = DecodeNestedThenKeep;
    EXPECT_EQ(Inflate(&memoryRecord), 1);
    EXPECT_GT(inner->outerBlocksLive, 0);  // inside a compressed block, its tables in use
    EXPECT_EQ(inner->result, 1);
    EXPECT_TRUE(inner->memory.output == innerData);
    EXPECT_TRUE(memoryOutput == outerData);
    EXPECT_EQ(InflateLiveBlocks(), 0);
    nested = nullptr;
}

TEST(InflateRecords, AWholeBufferGivesExactlyItsSizeOrFails) {
    Bytes data = MixedData(50000, 43);
    Bytes stream = ZlibDeflateRaw(data, 9, 0);
    struct Case {
        size_t outputSize;
        bool whole;
    };
    for (Case c :
         {Case{data.size(), true}, Case{data.size() - 1, false}, Case{data.size() + 1, false}, Case{0, false}}) {
        SCOPED_TRACE("output of " + std::to_string(c.outputSize));
        Bytes output(c.outputSize + 1, 0xEE);
        EXPECT_EQ(InflateBuffer(&memoryRecord, stream.data(), stream.size(), output.data(), c.outputSize), c.whole);
        if (c.whole) {
            EXPECT_TRUE(Bytes(output.begin(), output.end() - 1) == data);
        }
        EXPECT_EQ(output.back(), 0xEE);  // nothing written past the size given
    }
    Bytes cut(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(stream.size() / 2));
    Bytes output(data.size());
    EXPECT_FALSE(InflateBuffer(&memoryRecord, cut.data(), cut.size(), output.data(), output.size()));
    EXPECT_EQ(InflateLiveBlocks(), 0);
}

}  // namespace
