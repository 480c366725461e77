// The decoder's source and sink in memory, for the decoder's tests, its
// fuzz target and its benchmark: ReadInput serves a stream from memory and
// WriteOutput keeps every flush and the bytes flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MemoryFlush {
    int32_t offset;
    uint32_t count;
    bool operator==(const MemoryFlush&) const = default;
};

// Sets the feed up as the entry writer does for an entry whose compressed
// size is `limit` (the whole stream when negative), serving the `size`
// bytes at `stream`, and empties the output. The stream must stay in place
// while it is decoded.
void StartMemoryStream(const uint8_t* stream, size_t size, int64_t limit = -1);

// The flushes since StartMemoryStream, in order, and the output they made:
// each flush's bytes at its offset.
extern std::vector<MemoryFlush> memoryFlushes;
extern std::vector<uint8_t> memoryOutput;
