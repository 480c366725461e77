// The input feed: the entry's bytes, then ten zero bytes, then exhaustion.
#include <gtest/gtest.h>

#include "inflate/inflate.h"
#include "support.h"

namespace {

// Sets the feed up for `limit` bytes of `data`, served from memory.
struct OpenFeed {
    // The struct keeps its own copy of the bytes, so the pointer given to StartMemoryStream stays
    // valid for as long as the OpenFeed lives; keep it in scope while reading.
    Bytes stream;
    OpenFeed(const Bytes& data, int32_t limit) : stream(data) {
        StartMemoryStream(stream.data(), stream.size(), limit);
    }
};

TEST(InflateInputFeed, HandsOutTheEntryThenTenZerosThenNothing) {
    Bytes data = MixedData(12000, 21);
    // Limit 0 goes straight to the zeros; 11999 stops one byte short of the data, so the limit
    // must end the entry.
    for (int32_t limit : {0, 3, 5000, 11999}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        OpenFeed feed(data, limit);
        for (int32_t i = 0; i < limit; i++) {
            // No byte has this value, so a slot left unwritten, or written only in its low half,
            // fails the comparison.
            uint16_t slot = 0xFFFF;
            ASSERT_EQ(NextInputByte(&memoryRecord, &slot), 8);
            ASSERT_EQ(slot, data[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < 10; i++) {
            uint16_t slot = 0xFFFF;
            EXPECT_EQ(NextInputByte(&memoryRecord, &slot), 8);
            EXPECT_EQ(slot, 0);
        }
        EXPECT_EQ(memoryRecord.inputConsumed, limit + 10);
        for (int i = 0; i < 3; i++) {
            // A dry feed returns 0 and must leave both the slot and inputConsumed as they were.
            uint16_t slot = 77;
            EXPECT_EQ(NextInputByte(&memoryRecord, &slot), 0);
            EXPECT_EQ(slot, 77);
        }
        EXPECT_EQ(memoryRecord.inputConsumed, limit + 10);
    }
}

TEST(InflateInputFeed, RunsDryWhenTheSourceEndsBeforeTheEntry) {
    Bytes data = MixedData(100, 22);
    // The source ends at 100 of 200 bytes, so the ten zeros must not follow.
    OpenFeed feed(data, 200);
    uint16_t slot = 0;
    for (int i = 0; i < 100; i++) ASSERT_EQ(NextInputByte(&memoryRecord, &slot), 8);
    slot = 77;
    EXPECT_EQ(NextInputByte(&memoryRecord, &slot), 0);
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(memoryRecord.inputConsumed, 100);
}

}  // namespace
