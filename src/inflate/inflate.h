// The inflate decoder: turns one deflated stream (RFC 1951) into its bytes,
// flushed window by window. The decoder reads and writes nothing itself:
// its user gives it a source and a sink in the stream record, and it needs
// nothing but the C library, so that any part of the program, the layer
// below it included, may link it.
#pragma once

#include <cstddef>
#include <cstdint>

// The output window, and the most a flush hands the sink.
constexpr uint32_t WINDOW_SIZE = 32768;
// The decoder's output buffer: the window being filled and, below it, at
// least the 32768 bytes before it (all of the stream's output, before the
// first flush). A window is flushed once the decoder has passed its end;
// the fast loop may write up to WINDOW_SLACK bytes further before it
// stops. When too little room is left above a new window, the last 32768
// bytes and the new window's start move down to the buffer's start, which
// happens once every WINDOW_PASSES - 1 windows.
constexpr uint32_t WINDOW_PASSES = 4;
constexpr uint32_t WINDOW_SLACK = 512;
constexpr uint32_t WINDOW_BUFFER_SIZE = WINDOW_PASSES * WINDOW_SIZE + WINDOW_SLACK;
// The feed reads its source this many bytes at a time.
constexpr uint16_t INPUT_BUFFER_SIZE = 5000;

struct InflateStream;

// The source: reads up to `count` bytes of the stream, from where the last
// read ended, into `buffer`, and returns how many it placed there; 0 or less
// when the stream's bytes have run out or cannot be read, which ends the
// feed. The feed asks for more than the entry holds; bytes past inputLimit
// are read but never handed out.
using InflateSource = int16_t (*)(InflateStream* stream, uint8_t* buffer, uint16_t count);

// The sink: `count` decoded bytes (at most WINDOW_SIZE) that belong at
// `offset` of the output. The decoder flushes a full window each time it
// fills, at offsets 0, 32768, 65536..., then the rest (possibly 0 bytes)
// when the stream ends. The sink may set the stream's `stopped`.
using InflateSink = void (*)(InflateStream* stream, const uint8_t* buffer, int32_t offset, uint32_t count);

// The decoder's working state during one Inflate run; its user leaves it
// alone.
struct InflateState {
    uint32_t windowPos;     // next byte to write in the output buffer
    uint32_t bitBuf;        // fetched bits not yet consumed; next bit is bit 0
    uint32_t bitCount;      // valid bits in bitBuf
    uint32_t tableEntries;  // HuffEntry slots allocated for the current block
    uint16_t inputByte;     // the slot NextInputByte fills
    uint8_t* window;        // the output buffer, WINDOW_BUFFER_SIZE bytes
    int32_t outputOffset;   // bytes flushed so far
    InflateStream* stream;  // the record this state belongs to
    uint32_t windowStart;   // where the window being filled starts
};

// One stream being decoded: its source and sink, the input feed and the
// decoder's state and window. A record serves one Inflate run at a time
// and may be used again for the next stream; records of their own let
// streams be decoded at the same time (one inside another's sink, say).
struct InflateStream {
    // Set by the user.
    InflateSource readInput;
    InflateSink writeOutput;
    void* context;  // for the source and the sink; the decoder never looks at it

    // The input feed, set up for each stream by StartInflateFeed. The user
    // may also use inputBuffer while no stream is being decoded.
    int16_t inputPos;       // next byte to hand out from inputBuffer
    int16_t inputFill;      // bytes the last read placed in inputBuffer
    int32_t inputConsumed;  // bytes handed out, zero bytes past the limit included
    int32_t inputLimit;     // the stream's compressed size
    uint8_t inputBuffer[INPUT_BUFFER_SIZE];

    // Set by the sink when the output must go no further (it passed the
    // size the output should have, or the run is being stopped): the
    // decoder then ends with failure before it flushes again. Inflate
    // clears it as it starts.
    int16_t stopped;

    // The decoder's own. The output buffer is not cleared between streams:
    // each stream starts at its start, and a distance that reaches before a
    // stream's first byte copies zeros, so no byte of an earlier stream can
    // show through.
    InflateState state;
    uint8_t window[WINDOW_BUFFER_SIZE];
};

// Sets the feed up for a stream of `compressedSize` bytes: the first byte
// asked for starts a fresh read from the source.
void StartInflateFeed(InflateStream* stream, int32_t compressedSize);

// Decodes the stream the feed is set up for. Returns 1 when the final block
// was decoded and the window flushed, 0 on any failure; on a failure the
// output holds only the whole windows flushed before it.
int16_t Inflate(InflateStream* stream);

// Hands out the next compressed byte of the stream in *slot and returns 8
// (the bits it brings); past the stream's compressed size it hands out up
// to 10 zero bytes, then returns 0 (exhausted) and leaves *slot alone.
// Refills inputBuffer INPUT_BUFFER_SIZE bytes at a time from the source.
int16_t NextInputByte(InflateStream* stream, uint16_t* slot);

// A whole stream in memory into exactly `outputSize` bytes in memory,
// through `record` (one not in use; its source, sink and context are set
// here): false when the stream is damaged or gives another size.
bool InflateBuffer(InflateStream* record, const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize);
