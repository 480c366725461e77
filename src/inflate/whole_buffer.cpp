// A whole stream from memory into memory, for data that travels inside the
// program (the layer's fonts): the decoder with a source and a sink over
// two buffers.
#include <cstring>

#include "inflate/inflate_internal.h"

namespace {

struct Buffers {
    const uint8_t* input;
    size_t inputSize;
    size_t inputRead;
    uint8_t* output;
    size_t outputSize;
    size_t outputEnd;  // the end of the furthest flush
    bool tooLong;
};

int16_t ReadBuffer(InflateStream* stream, uint8_t* buffer, uint16_t count) {
    Buffers* buffers = static_cast<Buffers*>(stream->context);
    size_t left = buffers->inputSize - buffers->inputRead;
    size_t n = left < count ? left : count;
    if (n > 0) std::memcpy(buffer, buffers->input + buffers->inputRead, n);
    buffers->inputRead += n;
    return static_cast<int16_t>(n);
}

// Output past the buffer's end is not written, and stops the decoder.
void WriteBuffer(InflateStream* stream, const uint8_t* buffer, int32_t offset, uint32_t count) {
    Buffers* buffers = static_cast<Buffers*>(stream->context);
    size_t at = static_cast<size_t>(offset);
    if (at > buffers->outputSize || count > buffers->outputSize - at) {
        buffers->tooLong = true;
        stream->stopped = 1;
        return;
    }
    if (count > 0) std::memcpy(buffers->output + at, buffer, count);
    if (at + count > buffers->outputEnd) buffers->outputEnd = at + count;
}

}  // namespace

bool InflateBuffer(InflateStream* record, const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
    if (inputSize > INT32_MAX) return false;
    Buffers buffers = {input, inputSize, 0, output, outputSize, 0, false};
    record->readInput = ReadBuffer;
    record->writeOutput = WriteBuffer;
    record->context = &buffers;
    StartInflateFeed(record, static_cast<int32_t>(inputSize));
    bool whole = Inflate(record) == 1 && !buffers.tooLong && buffers.outputEnd == outputSize;
    record->context = nullptr;
    return whole;
}
