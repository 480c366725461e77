/*
 * Feeds a decoder record from a byte array and collects what it flushes. StartMemoryStream resets
 * the MemoryStream, hangs it and the two callbacks on the record, and only then starts the feed.
 * From there ReadMemory moves sourcePos on as input is asked for, and WriteMemory logs each flush
 * and places its bytes. The record holds a raw pointer to the MemoryStream, which must outlive the
 * decoding.
 */
#include "tests/inflate/memory_stream.h"

#include <cstring>

InflateStream memoryRecord;
MemoryStream memoryStream;
std::vector<MemoryFlush>& memoryFlushes = memoryStream.flushes;
std::vector<uint8_t>& memoryOutput = memoryStream.output;

namespace {

int16_t ReadMemory(InflateStream* record, uint8_t* buffer, uint16_t count) {
    MemoryStream* memory = static_cast<MemoryStream*>(record->context);
    size_t left = memory->sourceSize - memory->sourcePos;
    // Near the end of the source the count is cut short, and after it every read gives 0.
    size_t n = left < count ? left : count;
    if (n > 0) std::memcpy(buffer, memory->source + memory->sourcePos, n);
    memory->sourcePos += n;
    return static_cast<int16_t>(n);
}

}  // namespace

// The decoder flushes in order, so the bytes are appended; any other offset
// is honoured as a file would.
void WriteMemory(InflateStream* record, const uint8_t* buffer, int32_t offset, uint32_t count) {
    MemoryStream* memory = static_cast<MemoryStream*>(record->context);
    memory->flushes.push_back({offset, count});
    std::vector<uint8_t>& output = memory->output;
    size_t at = static_cast<size_t>(offset);
    if (at == output.size()) {
        output.insert(output.end(), buffer, buffer + count);
        return;
    }
    // A gap before the offset is filled with zeros; an offset inside the output overwrites in
    // place.
    if (output.size() < at + count) output.resize(at + count);
    if (count > 0) std::memcpy(output.data() + at, buffer, count);
}

void StartMemoryStream(InflateStream* record, MemoryStream* memory, const uint8_t* stream, size_t size, int64_t limit) {
    memory->source = stream;
    memory->sourceSize = size;
    memory->sourcePos = 0;
    memory->flushes.clear();
    memory->output.clear();
    record->readInput = ReadMemory;
    record->writeOutput = WriteMemory;
    record->context = memory;
    StartInflateFeed(record, static_cast<int32_t>(limit < 0 ? static_cast<int64_t>(size) : limit));
}

void StartMemoryStream(const uint8_t* stream, size_t size, int64_t limit) {
    StartMemoryStream(&memoryRecord, &memoryStream, stream, size, limit);
}
