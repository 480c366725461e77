// The decoder's source and sink in memory, for the decoder's tests, its
// fuzz target and its benchmark: the source serves a stream from memory and
// the sink keeps every flush and the bytes flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "inflate/inflate.h"

struct MemoryFlush {
    int32_t offset;
    uint32_t count;
    bool operator==(const MemoryFlush&) const = default;
};

// What one memory record serves and what it was given.
struct MemoryStream {
    const uint8_t* source = nullptr;
    size_t sourceSize = 0;
    size_t sourcePos = 0;
    // The flushes since the stream was started, in order, and the output
    // they made: each flush's bytes at its offset.
    std::vector<MemoryFlush> flushes;
    std::vector<uint8_t> output;
};

// Sets `record` up as the entry writer sets its record up for an entry
// whose compressed size is `limit` (the whole stream when negative),
// serving the `size` bytes at `stream` through `memory`, whose output it
// empties. The stream must stay in place while it is decoded.
void StartMemoryStream(InflateStream* record, MemoryStream* memory, const uint8_t* stream, size_t size,
                       int64_t limit = -1);

// The same with the shared record and memory below.
void StartMemoryStream(const uint8_t* stream, size_t size, int64_t limit = -1);
extern InflateStream memoryRecord;
extern MemoryStream memoryStream;
// memoryStream's flushes and output.
extern std::vector<MemoryFlush>& memoryFlushes;
extern std::vector<uint8_t>& memoryOutput;

// The sink StartMemoryStream gives a record, for a test's own sink to pass
// the bytes on to.
void WriteMemory(InflateStream* record, const uint8_t* buffer, int32_t offset, uint32_t count);
