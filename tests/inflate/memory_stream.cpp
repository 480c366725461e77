/*
 * Serves the decoder's reads from a caller's buffer and records its writes in two global vectors.
 * StartMemoryStream has to run before each decode, since it sets the source and clears the feed's
 * counters and the earlier output. The state is shared, so only one stream can be decoded at a
 * time.
 */
#include "tests/inflate/memory_stream.h"

#include <cstring>

#include "common/globals.h"
#include "inflate/inflate.h"

std::vector<MemoryFlush> memoryFlushes;
std::vector<uint8_t> memoryOutput;

namespace {

const uint8_t* source;
size_t sourceSize;
size_t sourcePos;

}  // namespace

void StartMemoryStream(const uint8_t* stream, size_t size, int64_t limit)
{
    source = stream;
    sourceSize = size;
    sourcePos = 0;
    memoryFlushes.clear();
    memoryOutput.clear();
    inputPos = 0;
    inputFill = 0;
    inputConsumed = 0;
    inputLimit = static_cast<int32_t>(limit < 0 ? static_cast<int64_t>(size) : limit);
}

int16_t ReadInput(BYTE* buffer, uint16_t count)
{
    // Past the end this gives 0, which tells the feed that the source is dry.
    size_t n = sourceSize - sourcePos < count ? sourceSize - sourcePos : count;
    if (n > 0) std::memcpy(buffer, source + sourcePos, n);
    sourcePos += n;
    return static_cast<int16_t>(n);
}

// The decoder flushes in order, so the bytes are appended; any other offset
// is honoured as a file would.
void WriteOutput(const BYTE* buffer, int32_t offset, uint32_t count)
{
    memoryFlushes.push_back({offset, count});
    size_t at = static_cast<size_t>(offset);
    if (at == memoryOutput.size()) {
        memoryOutput.insert(memoryOutput.end(), buffer, buffer + count);
        return;
    }
    // A gap before the offset is filled with zeros.
    if (memoryOutput.size() < at + count) memoryOutput.resize(at + count);
    if (count > 0) std::memcpy(memoryOutput.data() + at, buffer, count);
}
