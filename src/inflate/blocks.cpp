// Block headers and the three block kinds of a deflate stream.
#include <cstring>

#include "inflate/inflate_internal.h"

namespace {

constexpr uint32_t FIXED_LIT_BITS = 7;
constexpr uint32_t FIXED_DIST_BITS = 5;
constexpr uint32_t CODE_LENGTH_BITS = 7;

// The fixed literal/length code (RFC 1951, 3.2.6): the symbols below each
// bound, from the previous one, have codes of that length.
struct FixedLengths {
    uint32_t end;
    uint32_t length;
};
constexpr FixedLengths FIXED_LIT_LEN_LENGTHS[] = {{144, 8}, {256, 9}, {280, 7}, {FIXED_LIT_LEN_SYMBOLS, 8}};
// Every fixed distance code has 5 bits; 30 and 31 are never sent.
constexpr uint32_t FIXED_DIST_LENGTH = 5;

// Code-length symbols: 0..15 are lengths, the rest repeat one.
constexpr uint32_t REPEAT_PREVIOUS = 16;
constexpr uint32_t REPEAT_ZERO_SHORT = 17;
constexpr uint32_t REPEAT_ZERO_LONG = 18;

// Bytes of a stored block that can be copied straight out of inputBuffer,
// up to `wanted`: those already read and within the stream's compressed
// size.
uint32_t StoredBytesAtHand(const InflateStream* stream, uint32_t wanted)
{
    int64_t atHand = EntryBytesAtHand(stream);
    if (atHand <= 0) return 0;
    return atHand < wanted ? static_cast<uint32_t>(atHand) : wanted;
}

void AdvanceWindow(InflateState* state, uint32_t& pos, uint32_t count)
{
    pos += count;
    if (pos == WINDOW_SIZE) {
        FlushWindow(state, WINDOW_SIZE);
        pos = 0;
    }
}

// Decodes a compressed block's codes with its two tables and releases them,
// whatever the outcome.
uint32_t DecodeCodesAndRelease(InflateState* state, HuffEntry* litTable, HuffEntry* distTable, uint32_t litBits,
                               uint32_t distBits)
{
    uint32_t result = InflateCodes(state, litTable, distTable, litBits, distBits);
    FreeHuffTable(litTable);
    FreeHuffTable(distTable);
    return result != 0 ? BAD_DATA : 0;
}

}  // namespace

uint32_t InflateBlock(InflateState* state, uint32_t* lastFlag)
{
    uint32_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    if (!NeedBits(state, buf, count, 1)) return BAD_DATA;
    *lastFlag = buf & 1;
    DropBits(buf, count, 1);
    if (!NeedBits(state, buf, count, 2)) return BAD_DATA;
    uint32_t type = buf & 3;
    DropBits(buf, count, 2);
    state->bitBuf = buf;
    state->bitCount = count;
    switch (type) {
    case 2:
        return InflateDynamic(state);
    case 0:
        return InflateStored(state);
    case 1:
        return InflateFixed(state);
    default:
        return BAD_BLOCK_TYPE;
    }
}

uint32_t InflateStored(InflateState* state)
{
    uint32_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    uint32_t pos = state->windowPos;
    DropBits(buf, count, count % 8);
    if (!NeedBits(state, buf, count, 16)) return BAD_DATA;
    uint32_t len = buf & 0xFFFF;
    DropBits(buf, count, 16);
    if (!NeedBits(state, buf, count, 16)) return BAD_DATA;
    if (len != (~buf & 0xFFFF)) return BAD_DATA;
    DropBits(buf, count, 16);

    while (len > 0) {
        // Once the bit buffer is empty the block's bytes are the feed's next
        // bytes: copy those at hand in one move, the same bytes in the same
        // order as the one-by-one path below.
        InflateStream* stream = state->stream;
        uint32_t atHand = count == 0 ? StoredBytesAtHand(stream, len < WINDOW_SIZE - pos ? len : WINDOW_SIZE - pos) : 0;
        if (atHand > 0) {
            std::memcpy(state->window + pos, stream->inputBuffer + stream->inputPos, atHand);
            TakeInputBytes(stream, atHand);
            len -= atHand;
            AdvanceWindow(state, pos, atHand);
            continue;
        }
        if (!NeedBits(state, buf, count, 8)) return BAD_DATA;
        state->window[pos] = static_cast<uint8_t>(buf);
        DropBits(buf, count, 8);
        len--;
        AdvanceWindow(state, pos, 1);
    }
    state->windowPos = pos;
    state->bitBuf = buf;
    state->bitCount = count;
    return 0;
}

uint32_t InflateFixed(InflateState* state)
{
    uint32_t lengths[FIXED_LIT_LEN_SYMBOLS];
    uint32_t symbol = 0;
    for (const FixedLengths& range : FIXED_LIT_LEN_LENGTHS) {
        while (symbol < range.end) lengths[symbol++] = range.length;
    }
    HuffEntry* litTable = nullptr;
    uint32_t litBits = FIXED_LIT_BITS;
    uint32_t result = BuildHuffTable(state, lengths, FIXED_LIT_LEN_SYMBOLS, FIRST_LENGTH_SYMBOL, lengthBase,
                                     lengthExtra, &litTable, &litBits);
    if (result != HUFF_COMPLETE) return result;

    for (uint32_t i = 0; i < MAX_DIST_SYMBOLS; i++) lengths[i] = FIXED_DIST_LENGTH;
    HuffEntry* distTable = nullptr;
    uint32_t distBits = FIXED_DIST_BITS;
    // Incomplete by design: codes 30 and 31 stand for no distance and decode
    // as OP_INVALID.
    result = BuildHuffTable(state, lengths, MAX_DIST_SYMBOLS, 0, distBase, distExtra, &distTable, &distBits);
    if (result == HUFF_BAD_LENGTHS || result == HUFF_NO_MEMORY) {
        FreeHuffTable(litTable);
        return result;
    }

    return DecodeCodesAndRelease(state, litTable, distTable, litBits, distBits);
}

namespace {

// Reads the literal/length and distance code lengths of a dynamic block
// through the code-length table. 0, or BAD_DATA.
uint32_t ReadCodeLengths(InflateState* state, uint64_t& buf, uint32_t& count, const HuffEntry* table,
                         uint32_t width, uint32_t* lengths, uint32_t n)
{
    // Empty code-length code: no symbol can be read.
    if (table == nullptr) return BAD_DATA;
    uint32_t prev = 0;
    uint32_t i = 0;
    while (i < n) {
        if (!NeedBitsWide(state, buf, count, width)) return BAD_DATA;
        const HuffEntry& slot = table[buf & maskBits[width]];
        // Only the partner of a lone length-1 code is invalid here.
        if (slot.op == OP_INVALID) return BAD_DATA;
        DropBits(buf, count, slot.bits);
        uint32_t symbol = slot.value;
        if (symbol < REPEAT_PREVIOUS) {
            lengths[i++] = symbol;
            prev = symbol;
            continue;
        }
        uint32_t repeatBits = symbol == REPEAT_PREVIOUS ? 2 : symbol == REPEAT_ZERO_SHORT ? 3 : 7;
        uint32_t repeatBase = symbol == REPEAT_ZERO_LONG ? 11 : 3;
        if (!NeedBitsWide(state, buf, count, repeatBits)) return BAD_DATA;
        uint32_t repeat = repeatBase + static_cast<uint32_t>(buf & maskBits[repeatBits]);
        DropBits(buf, count, repeatBits);
        if (i + repeat > n) return BAD_DATA;
        uint32_t length = symbol == REPEAT_PREVIOUS ? prev : 0;
        while (repeat-- > 0) lengths[i++] = length;
        prev = length;
    }
    return 0;
}

}  // namespace

uint32_t InflateDynamic(InflateState* state)
{
    // The header is read a word at a time; the bytes loaded beyond it go
    // back to the feed before the codes are decoded.
    uint64_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    if (!NeedBitsWide(state, buf, count, 5)) return BAD_DATA;
    uint32_t litCount = FIRST_LENGTH_SYMBOL + static_cast<uint32_t>(buf & 0x1F);
    DropBits(buf, count, 5);
    if (!NeedBitsWide(state, buf, count, 5)) return BAD_DATA;
    uint32_t distCount = 1 + static_cast<uint32_t>(buf & 0x1F);
    DropBits(buf, count, 5);
    if (!NeedBitsWide(state, buf, count, 4)) return BAD_DATA;
    uint32_t codeLengthCount = 4 + static_cast<uint32_t>(buf & 0x0F);
    DropBits(buf, count, 4);
    if (litCount > MAX_LIT_LEN_SYMBOLS || distCount > MAX_DIST_SYMBOLS) return BAD_DATA;

    uint32_t lengths[MAX_LIT_LEN_SYMBOLS + MAX_DIST_SYMBOLS];
    for (uint32_t j = 0; j < codeLengthCount; j++) {
        if (!NeedBitsWide(state, buf, count, 3)) return BAD_DATA;
        lengths[codeLengthOrder[j]] = static_cast<uint32_t>(buf & 7);
        DropBits(buf, count, 3);
    }
    for (uint32_t j = codeLengthCount; j < CODE_LENGTH_SYMBOLS; j++) lengths[codeLengthOrder[j]] = 0;

    HuffEntry* codeLengthTable = nullptr;
    uint32_t width = CODE_LENGTH_BITS;
    uint32_t result = BuildHuffTable(state, lengths, CODE_LENGTH_SYMBOLS, CODE_LENGTH_SYMBOLS, nullptr, nullptr,
                                     &codeLengthTable, &width);
    if (result != HUFF_COMPLETE) {
        if (result == HUFF_INCOMPLETE) FreeHuffTable(codeLengthTable);
        return result;
    }
    result = ReadCodeLengths(state, buf, count, codeLengthTable, width, lengths, litCount + distCount);
    FreeHuffTable(codeLengthTable);
    if (result != 0) return result;
    ReturnUnusedBytes(state->stream, buf, count);
    state->bitBuf = static_cast<uint32_t>(buf);
    state->bitCount = count;

    HuffEntry* litTable = nullptr;
    uint32_t litBits = LIT_LOOKUP_BITS;
    result = BuildHuffTable(state, lengths, litCount, 257, lengthBase, lengthExtra, &litTable, &litBits);
    if (result != HUFF_COMPLETE) {
        if (result == HUFF_INCOMPLETE) FreeHuffTable(litTable);
        return result;
    }
    HuffEntry* distTable = nullptr;
    uint32_t distBits = DIST_LOOKUP_BITS;
    result = BuildHuffTable(state, lengths + litCount, distCount, 0, distBase, distExtra, &distTable, &distBits);
    if (result != HUFF_COMPLETE) {
        if (result == HUFF_INCOMPLETE) FreeHuffTable(distTable);
        FreeHuffTable(litTable);
        return result;
    }

    return DecodeCodesAndRelease(state, litTable, distTable, litBits, distBits);
}
