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
// The most extra bits a length or a distance symbol takes.
constexpr uint32_t MAX_LENGTH_EXTRA_BITS = 5;
constexpr uint32_t MAX_DIST_EXTRA_BITS = 13;

// What a step of the decoder came to: a table build, a block's codes or a
// whole block, in one set of values, so that a result passed up means the
// same at every level. Inflate fails on any but DONE.
enum class InflateResult : uint8_t {
    // The step is complete; a table build: its code is complete, or has no
    // codes at all (and no table).
    DONE,
    // BuildHuffTable only: the tables are built, but the lengths leave part
    // of the code space without codes, whose slots are ENTRY_INVALID. Only the
    // fixed distance code is used so; every other caller releases the tables
    // unread and fails with BAD_DATA.
    INCOMPLETE_CODE,
    // The stream is damaged: a stored length that its complement does not
    // match, an invalid code, too many code lengths, a repeat running
    // past them, an incomplete code, or a feed that ran dry.
    BAD_DATA,
    // Block type 3.
    BAD_BLOCK_TYPE,
    // Code lengths that ask for more codes than the code space holds.
    BAD_LENGTHS,
    // A table could not be allocated.
    NO_MEMORY,
};

// First-level widths asked of BuildHuffTable for the dynamic codes: wide
// enough that nearly every code is found in one lookup.
constexpr uint32_t LIT_LOOKUP_BITS = 11;
constexpr uint32_t DIST_LOOKUP_BITS = 8;

// The extra bits lengthExtra gives the two length symbols that stand for
// no length (286 and 287): their slots are ENTRY_INVALID.
constexpr uint16_t NO_LENGTH_EXTRA = 99;

// One slot of a decoding table, packed in 32 bits:
//   bits 0-7   the stream bits the slot accounts for: the whole code, and
//              for a length or distance its extra bits too; for a link,
//              the first level's width;
//   bits 8-11  the code's length (a link: its sub-table's width);
//   bits 12-15 what the slot is (the ENTRY_ flags; none for a length or
//              distance);
//   bits 16-31 the literal, plain symbol, base length or base distance; for
//              a link, the index of its sub-table in the block.
// A table is one block: 2^width first-level slots, then the sub-tables of
// the codes longer than the width, each indexed by the code's bits past the
// first level. A sub-table slot accounts for the whole code, first-level
// bits included.
using HuffEntry = uint32_t;
constexpr HuffEntry ENTRY_LINK = 0x1000;
constexpr HuffEntry ENTRY_END_OF_BLOCK = 0x2000;
constexpr HuffEntry ENTRY_INVALID = 0x4000;  // a code that stands for no symbol
constexpr HuffEntry ENTRY_LITERAL = 0x8000;  // a literal, or a plain symbol
constexpr HuffEntry ENTRY_SPECIAL = ENTRY_END_OF_BLOCK | ENTRY_INVALID;

constexpr uint32_t EntryBits(HuffEntry entry) { return entry & 0xFF; }
constexpr uint32_t EntryCodeLength(HuffEntry entry) { return (entry >> 8) & 0xF; }
constexpr uint32_t EntryValue(HuffEntry entry) { return entry >> 16; }

// The final slot for the stream bits `bits` (first bit lowest, at least the
// code's length of them valid): the first-level slot, or the slot its link
// leads to.
inline HuffEntry LookUpEntry(const HuffEntry* table, uint64_t bits, uint64_t mask) {
    HuffEntry entry = table[bits & mask];
    if (__builtin_expect((entry & ENTRY_LINK) != 0, 0)) {
        uint64_t subMask = (uint64_t{1} << EntryCodeLength(entry)) - 1;
        entry = table[EntryValue(entry) + ((bits >> EntryBits(entry)) & subMask)];
    }
    return entry;
}

// The value of a length or distance slot: its base plus its extra bits,
// which follow the code in `bits`.
inline uint32_t EntryLengthOrDistance(HuffEntry entry, uint64_t bits) {
    uint64_t field = bits & ((uint64_t{1} << EntryBits(entry)) - 1);
    // Such a slot has no flag, so bits 12-13 are clear: masking with 63 in
    // place of 15 gives the code's length all the same, and lets the
    // compiler leave the mask to the shift.
    return EntryValue(entry) + static_cast<uint32_t>(field >> ((entry >> 8) & 63));
}

// Base values and extra bits of the length symbols from FIRST_LENGTH_SYMBOL
// and of the distance symbols; the order of a dynamic header's code lengths.
extern const uint16_t lengthBase[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL];
extern const uint16_t lengthExtra[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL];
extern const uint16_t distBase[MAX_DIST_SYMBOLS];
extern const uint16_t distExtra[MAX_DIST_SYMBOLS];
extern const uint32_t codeLengthOrder[CODE_LENGTH_SYMBOLS];
// maskBits[n] keeps the low n bits, for n up to 16.
extern const uint16_t maskBits[17];

// Writes the first `count` bytes of the window being filled at
// outputOffset and advances it.
void FlushWindow(InflateState* state, uint32_t count);
// Flushes the window being filled once `pos` has reached its end, and starts
// the next one; returns the position of `pos` after any move.
uint32_t FlushIfFull(InflateState* state, uint32_t pos);

// Builds the lookup table of the canonical code that `lengths` gives, to be
// read with the stream's bits first bit lowest: one block holding a first
// level indexed by *lookupBits bits and the sub-tables of the longer codes
// (see HuffEntry; FreeHuffTable releases it).
//   lengths          the code length of each symbol, 0 for none
//   symbolCount      how many symbols `lengths` holds, at most 288
//   firstBaseSymbol  the symbols below it are plain (a literal, or from 256
//                    the end of block; each code-length symbol is plain);
//                    from it on they are lengths or distances, whose slots
//                    take base[symbol - firstBaseSymbol] as their value and
//                    the low 8 bits of extra[...] as their extra bits
//                    (NO_LENGTH_EXTRA: no symbol)
//   table            out: the first-level table, or null
//   lookupBits       in: the width asked for; out: the width built, kept
//                    between the shortest and the longest code
// Adds the slots allocated to state->tableEntries. After DONE and
// INCOMPLETE_CODE the caller owns *table (null for a code of no symbols);
// after BAD_LENGTHS nothing was allocated, and after NO_MEMORY nothing
// remains allocated: *table must not be used then.
InflateResult BuildHuffTable(InflateState* state, const uint32_t* lengths, uint32_t symbolCount,
                             uint32_t firstBaseSymbol, const uint16_t* base, const uint16_t* extra, HuffEntry** table,
                             uint32_t* lookupBits);
// Releases a table BuildHuffTable made (none for null).
void FreeHuffTable(HuffEntry* table);

// The block that starts at the feed's next bit: its header, then its data,
// with `lastFlag` set to the block's final bit. Every table a block builds
// is released before it returns, whatever the result.
InflateResult InflateBlock(InflateState* state, uint32_t* lastFlag);
InflateResult InflateStored(InflateState* state);
InflateResult InflateFixed(InflateState* state);
InflateResult InflateDynamic(InflateState* state);
// Decodes codes with the tables of a block until its end of block: DONE,
// or BAD_DATA. It neither builds nor releases tables.
InflateResult InflateCodes(InflateState* state, const HuffEntry* litTable, const HuffEntry* distTable, uint32_t litBits,
                           uint32_t distBits);

// Heap blocks of the decoder (its tables). Tests can make the n-th
// allocation from now fail (0: none fails) and count the live blocks.
void* InflateAlloc(size_t size);
void InflateFree(void* block);
void SetInflateAllocFailure(int32_t nth);
int32_t InflateLiveBlocks();

// Fetches bytes through NextInputByte until `count` holds at least n bits;
// false when the feed is exhausted first.
template <typename Bits>
inline bool NeedBits(InflateState* state, Bits& buf, uint32_t& count, uint32_t n) {
    while (count < n) {
        if (NextInputByte(state->stream, &state->inputByte) == 0) return false;
        buf |= static_cast<Bits>(state->inputByte) << count;
        count += 8;
    }
    return true;
}

template <typename Bits>
inline void DropBits(Bits& buf, uint32_t& count, uint32_t n) {
    buf >>= n;
    count -= n;
}

// Bytes of the stream that inputBuffer holds and the feed has not handed
// out yet: those a reader may take from the buffer directly.
inline int64_t EntryBytesAtHand(const InflateStream* stream) {
    int64_t inBuffer = stream->inputFill - stream->inputPos;
    int64_t inEntry = static_cast<int64_t>(stream->inputLimit) - stream->inputConsumed;
    return inBuffer < inEntry ? inBuffer : inEntry;
}

// Hands the next `count` bytes out of inputBuffer, which holds them.
inline void TakeInputBytes(InflateStream* stream, uint32_t count) {
    stream->inputPos = static_cast<int16_t>(static_cast<uint32_t>(stream->inputPos) + count);
    stream->inputConsumed += static_cast<int32_t>(count);
}

// NeedBits for a 64-bit buffer: while 8 bytes of the entry are at hand, one
// load tops the buffer up to 56..63 bits, and the feed is used only near the
// end of the data. The loaded bytes above the count are the stream's next
// bytes, so whatever fills those bits later ORs the same values over them;
// ReturnUnusedBytes hands the whole unused ones back.
inline bool NeedBitsWide(InflateState* state, uint64_t& buf, uint32_t& count, uint32_t n) {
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
