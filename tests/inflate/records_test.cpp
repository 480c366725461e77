// Stream records: two streams decoded at the same time, each through its
// own record.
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

void DecodeNestedThenKeep(InflateStream* record, const uint8_t* buffer, int32_t offset, uint32_t count)
{
    if (nested->result == -1) {
        nested->outerBlocksLive = InflateLiveBlocks();
        StartMemoryStream(&nested->record, &nested->memory, nested->stream.data(), nested->stream.size());
        nested->result = Inflate(&nested->record);
    }
    WriteMemory(record, buffer, offset, count);
}

TEST(InflateRecords, AStreamDecodedInsideAnothersSinkLeavesBothWhole)
{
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

}  // namespace
