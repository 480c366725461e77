// Internals of the inflate decoder, shared by its source files and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "inflate/inflate.h"

// Zero bytes the feed hands out past the compressed data, so that the last
// codes of a stream can be looked up with the full lookup width.
constexpr int32_t ZERO_PADDING = 10;

// The alphabets of deflate (RFC 1951, 3.2.5 to 3.2.7). Literal/length
// symbols are the literals 0..255, the end of a block, then the lengths.
constexpr uint32_t LITERAL_SYMBOLS = 256;
constexpr uint32_t END_OF_BLOCK_SYMBOL = 256;
constexpr uint32_t FIRST_LENGTH_SYMBOL = 257;
// A dynamic block's codes hold at most 286 literal/length and 30 distance
// symbols; the fixed code has 288 (286 and 287 are never sent).
constexpr uint32_t MAX_LIT_LEN_SYMBOLS = 286;
constexpr uint32_t MAX_DIST_SYMBOLS = 30;
constexpr uint32_t FIXED_LIT_LEN_SYMBOLS = 288;
constexpr uint32_t CODE_LENGTH_SYMBOLS = 19;
// The longest code of any of them.
constexpr uint32_t MAX_CODE_LENGTH = 15;

// Block results: 0 decoded; then these, or a BuildHuffTable result.
constexpr uint32_t BAD_DATA = 1;
constexpr uint32_t BAD_BLOCK_TYPE = 2;
// Lookup widths asked of BuildHuffTable for the dynamic codes.
constexpr uint32_t LIT_LOOKUP_BITS = 9;
constexpr uint32_t DIST_LOOKUP_BITS = 6;

// HuffEntry::op values besides 0..13 (extra bits of a length or distance).
constexpr uint8_t OP_END_OF_BLOCK = 15;
constexpr uint8_t OP_LITERAL = 16;
constexpr uint8_t OP_INVALID = 99;
// Above OP_LITERAL (and not OP_INVALID): a link to a sub-table of op - 16 bits.

// BuildHuffTable results.
constexpr uint32_t HUFF_COMPLETE = 0;
constexpr uint32_t HUFF_INCOMPLETE = 1;
constexpr uint32_t HUFF_BAD_LENGTHS = 2;
constexpr uint32_t HUFF_NO_MEMORY = 3;

// One slot of a decoding table.
struct HuffEntry {
    uint8_t op;
    uint8_t bits;  // stream bits this slot accounts for at its level
    union {
        uint16_t value;   // symbol, base length or base distance
        HuffEntry* next;  // link: the sub-table; in a header, the next table
    };
};

// Base values and extra bits of the length symbols from FIRST_LENGTH_SYMBOL
// and of the distance symbols; the order of a dynamic header's code lengths.
extern const uint16_t lengthBase[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL];
extern const uint16_t lengthExtra[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL];
extern const uint16_t distBase[MAX_DIST_SYMBOLS];
extern const uint16_t distExtra[MAX_DIST_SYMBOLS];
extern const uint32_t codeLengthOrder[CODE_LENGTH_SYMBOLS];
extern const uint16_t maskBits[17];

// Writes the first `count` window bytes at outputOffset and advances it.
void FlushWindow(InflateState* state, uint32_t count);

// Builds the lookup tables of a canonical code; see huffman.cpp.
uint32_t BuildHuffTable(InflateState* state, const uint32_t* lengths, uint32_t n, uint32_t s,
                        const uint16_t* base, const uint16_t* extra, HuffEntry** table,
                        uint32_t* lookupBits);
void FreeHuffTable(HuffEntry* table);

// Block results: 0 decoded, 1 bad data, 2 block type 3 or over-subscribed
// lengths, 3 out of memory.
uint32_t InflateBlock(InflateState* state, uint32_t* lastFlag);
uint32_t InflateStored(InflateState* state);
uint32_t InflateFixed(InflateState* state);
uint32_t InflateDynamic(InflateState* state);
uint32_t InflateCodes(InflateState* state, const HuffEntry* litTable, const HuffEntry* distTable,
                      uint32_t litBits, uint32_t distBits);

// Heap blocks of the decoder (its tables). Tests can make the n-th
// allocation from now fail (0: none fails) and count the live blocks.
void* InflateAlloc(size_t size);
void InflateFree(void* block);
void SetInflateAllocFailure(int32_t nth);
int32_t InflateLiveBlocks();

// Fetches bytes through NextInputByte until `count` holds at least n bits;
// false when the feed is exhausted first.
template <typename Bits>
inline bool NeedBits(InflateState* state, Bits& buf, uint32_t& count, uint32_t n)
{
    while (count < n) {
        if (NextInputByte(state->stream, &state->inputByte) == 0) return false;
        buf |= static_cast<Bits>(state->inputByte) << count;
        count += 8;
    }
    return true;
}

template <typename Bits>
inline void DropBits(Bits& buf, uint32_t& count, uint32_t n)
{
    buf >>= n;
    count -= n;
}

// Bytes of the stream that inputBuffer holds and the feed has not handed
// out yet: those a reader may take from the buffer directly.
inline int64_t EntryBytesAtHand(const InflateStream* stream)
{
    int64_t inBuffer = stream->inputFill - stream->inputPos;
    int64_t inEntry = static_cast<int64_t>(stream->inputLimit) - stream->inputConsumed;
    return inBuffer < inEntry ? inBuffer : inEntry;
}

// Hands the next `count` bytes out of inputBuffer, which holds them.
inline void TakeInputBytes(InflateStream* stream, uint32_t count)
{
    stream->inputPos = static_cast<int16_t>(static_cast<uint32_t>(stream->inputPos) + count);
    stream->inputConsumed += static_cast<int32_t>(count);
}

// NeedBits for a 64-bit buffer: while 8 bytes of the entry are at hand, one
// load tops the buffer up to 56..63 bits, and the feed is used only near the
// end of the data. The loaded bytes above the count are the stream's next
// bytes, so whatever fills those bits later ORs the same values over them;
// ReturnUnusedBytes hands the whole unused ones back.
inline bool NeedBitsWide(InflateState* state, uint64_t& buf, uint32_t& count, uint32_t n)
{
    if (count >= n) return true;
    InflateStream* stream = state->stream;
    if (EntryBytesAtHand(stream) < 8) return NeedBits(state, buf, count, n);
    uint64_t word;
    std::memcpy(&word, stream->inputBuffer + stream->inputPos, 8);
    buf |= word << count;
    uint32_t taken = (63 - count) >> 3;
    TakeInputBytes(stream, taken);
    count += 8 * taken;
    return true;
}

// Hands the whole unused bytes of a 64-bit buffer back to the feed, newest
// first, so that the buffer keeps only what a byte-at-a-time decoder would
// hold and the next read goes on from the right byte: at most a byte's
// bits, or a few more when the feed has refilled inputBuffer since the
// bytes were loaded.
void ReturnUnusedBytes(InflateStream* stream, uint64_t& buf, uint32_t& count);
