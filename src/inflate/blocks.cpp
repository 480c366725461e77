// Block headers and the three block kinds of a deflate stream.
#include <cstring>

#include "inflate/inflate_internal.h"

namespace {

// A block's header (RFC 1951, 3.2.3): its final bit, then its type.
constexpr uint32_t FINAL_BIT = 1;
constexpr uint32_t BLOCK_TYPE_BITS = 2;
constexpr uint32_t STORED_BLOCK = 0;
constexpr uint32_t FIXED_BLOCK = 1;
constexpr uint32_t DYNAMIC_BLOCK = 2;

// A stored block's length and its complement (3.2.4), on byte boundaries.
constexpr uint32_t STORED_LENGTH_BITS = 16;
constexpr uint32_t STORED_LENGTH_MASK = 0xFFFF;
constexpr uint32_t BYTE_BITS = 8;

// The fixed codes' longest lengths: one lookup finds every code.
constexpr uint32_t FIXED_LIT_BITS = 9;
static_assert(FIXED_LIT_BITS <= LIT_LOOKUP_BITS, "the fast loop counts on first levels of at most LIT_LOOKUP_BITS");
constexpr uint32_t FIXED_DIST_BITS = 5;
constexpr uint32_t CODE_LENGTH_BITS = 7;

// The fixed literal/length code (3.2.6): the symbols below each bound, from
// the previous one, have codes of that length.
struct FixedLengths {
    uint32_t end;
    uint32_t length;
};
constexpr FixedLengths FIXED_LIT_LEN_LENGTHS[] = {{144, 8}, {256, 9}, {280, 7}, {FIXED_LIT_LEN_SYMBOLS, 8}};
// Every fixed distance code has 5 bits; 30 and 31 are never sent.
constexpr uint32_t FIXED_DIST_LENGTH = 5;

// A dynamic block's header (3.2.7) begins with three counts, each the
// stored field plus its least value: literal/length codes (HLIT + 257),
// distance codes (HDIST + 1) and code-length codes (HCLEN + 4), whose
// lengths follow in 3 bits each.
constexpr uint32_t HLIT_BITS = 5;
constexpr uint32_t HDIST_BITS = 5;
constexpr uint32_t HCLEN_BITS = 4;
constexpr uint32_t MIN_DIST_CODES = 1;
constexpr uint32_t MIN_CODE_LENGTH_CODES = 4;
constexpr uint32_t CODE_LENGTH_LENGTH_BITS = 3;

// Code-length symbols: 0..15 are lengths, the rest repeat one, a number of
// times that is `base` plus their extra bits.
constexpr uint32_t REPEAT_PREVIOUS = 16;
constexpr uint32_t REPEAT_ZERO_SHORT = 17;
constexpr uint32_t REPEAT_ZERO_LONG = 18;
struct Repeat {
    uint32_t bits;
    uint32_t base;
};
constexpr Repeat REPEATS[] = {{2, 3}, {3, 3}, {7, 11}};  // REPEAT_PREVIOUS, REPEAT_ZERO_SHORT, REPEAT_ZERO_LONG
// REPEATS is indexed by the symbol less REPEAT_PREVIOUS.
static_assert(REPEAT_ZERO_SHORT == REPEAT_PREVIOUS + 1 && REPEAT_ZERO_LONG == REPEAT_ZERO_SHORT + 1);
static_assert(REPEAT_ZERO_LONG - REPEAT_PREVIOUS + 1 == sizeof REPEATS / sizeof REPEATS[0]);

// The tables of a compressed block and their lookup widths.
struct BlockCodes {
    HuffEntry* litTable;
    HuffEntry* distTable;
    uint32_t litBits;
    uint32_t distBits;
};

// The code lengths a dynamic block's header gives: the literal/length
// codes', then the distance codes'.
struct DynamicLengths {
    uint32_t litCount;
    uint32_t distCount;
    uint32_t lengths[MAX_LIT_LEN_SYMBOLS + MAX_DIST_SYMBOLS];
};

// Bytes of a stored block that can be copied straight out of inputBuffer,
// up to `wanted`: those already read and within the stream's compressed
// size.
uint32_t StoredBytesAtHand(const InflateStream* stream, uint32_t wanted) {
    int64_t atHand = EntryBytesAtHand(stream);
    if (atHand <= 0) return 0;
    return atHand < wanted ? static_cast<uint32_t>(atHand) : wanted;
}

void AdvanceWindow(InflateState* state, uint32_t& pos, uint32_t count) { pos = FlushIfFull(state, pos + count); }

// BuildHuffTable for a code that must be complete: the tables of an
// incomplete one are released unread, and the data is bad.
InflateResult BuildCompleteCode(InflateState* state, const uint32_t* lengths, uint32_t symbolCount,
                                uint32_t firstBaseSymbol, const uint16_t* base, const uint16_t* extra,
                                HuffEntry** table, uint32_t* lookupBits) {
    InflateResult result = BuildHuffTable(state, lengths, symbolCount, firstBaseSymbol, base, extra, table, lookupBits);
    if (result != InflateResult::INCOMPLETE_CODE) return result;
    FreeHuffTable(*table);
    *table = nullptr;
    return InflateResult::BAD_DATA;
}

// Decodes a compressed block's codes with its two tables and releases them,
// whatever the outcome.
InflateResult DecodeCodesAndRelease(InflateState* state, const BlockCodes& codes) {
    InflateResult result = InflateCodes(state, codes.litTable, codes.distTable, codes.litBits, codes.distBits);
    FreeHuffTable(codes.litTable);
    FreeHuffTable(codes.distTable);
    return result;
}

}  // namespace

InflateResult InflateBlock(InflateState* state, uint32_t* lastFlag) {
    uint32_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    if (!NeedBits(state, buf, count, FINAL_BIT)) return InflateResult::BAD_DATA;
    *lastFlag = buf & 1;
    DropBits(buf, count, FINAL_BIT);
    if (!NeedBits(state, buf, count, BLOCK_TYPE_BITS)) return InflateResult::BAD_DATA;
    uint32_t type = buf & maskBits[BLOCK_TYPE_BITS];
    DropBits(buf, count, BLOCK_TYPE_BITS);
    state->bitBuf = buf;
    state->bitCount = count;
    switch (type) {
        case DYNAMIC_BLOCK: return InflateDynamic(state);
        case STORED_BLOCK: return InflateStored(state);
        case FIXED_BLOCK: return InflateFixed(state);
        default: return InflateResult::BAD_BLOCK_TYPE;
    }
}

InflateResult InflateStored(InflateState* state) {
    uint32_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    uint32_t pos = state->windowPos;
    DropBits(buf, count, count % BYTE_BITS);
    if (!NeedBits(state, buf, count, STORED_LENGTH_BITS)) return InflateResult::BAD_DATA;
    uint32_t len = buf & STORED_LENGTH_MASK;
    DropBits(buf, count, STORED_LENGTH_BITS);
    if (!NeedBits(state, buf, count, STORED_LENGTH_BITS)) return InflateResult::BAD_DATA;
    if (len != (~buf & STORED_LENGTH_MASK)) return InflateResult::BAD_DATA;
    DropBits(buf, count, STORED_LENGTH_BITS);

    while (len > 0) {
        // Once the bit buffer is empty the block's bytes are the feed's next
        // bytes: copy those at hand in one move, the same bytes in the same
        // order as the one-by-one path below.
        InflateStream* stream = state->stream;
        uint32_t room = state->windowStart + WINDOW_SIZE - pos;
        uint32_t atHand = count == 0 ? StoredBytesAtHand(stream, len < room ? len : room) : 0;
        if (atHand > 0) {
            std::memcpy(state->window + pos, stream->inputBuffer + stream->inputPos, atHand);
            TakeInputBytes(stream, atHand);
            len -= atHand;
            AdvanceWindow(state, pos, atHand);
            continue;
        }
        if (!NeedBits(state, buf, count, BYTE_BITS)) return InflateResult::BAD_DATA;
        state->window[pos] = static_cast<uint8_t>(buf);
        DropBits(buf, count, BYTE_BITS);
        len--;
        AdvanceWindow(state, pos, 1);
    }
    state->windowPos = pos;
    state->bitBuf = buf;
    state->bitCount = count;
    return InflateResult::DONE;
}

InflateResult InflateFixed(InflateState* state) {
    uint32_t lengths[FIXED_LIT_LEN_SYMBOLS];
    uint32_t symbol = 0;
    for (const FixedLengths& range : FIXED_LIT_LEN_LENGTHS) {
        while (symbol < range.end) lengths[symbol++] = range.length;
    }
    BlockCodes codes = {nullptr, nullptr, FIXED_LIT_BITS, FIXED_DIST_BITS};
    InflateResult result = BuildCompleteCode(state, lengths, FIXED_LIT_LEN_SYMBOLS, FIRST_LENGTH_SYMBOL, lengthBase,
                                             lengthExtra, &codes.litTable, &codes.litBits);
    if (result != InflateResult::DONE) return result;

    for (uint32_t i = 0; i < MAX_DIST_SYMBOLS; i++) lengths[i] = FIXED_DIST_LENGTH;
    // Incomplete by design: codes 30 and 31 stand for no distance and decode
    // as invalid.
    result = BuildHuffTable(state, lengths, MAX_DIST_SYMBOLS, 0, distBase, distExtra, &codes.distTable,
                            &codes.distBits);
    if (result != InflateResult::DONE && result != InflateResult::INCOMPLETE_CODE) {
        FreeHuffTable(codes.litTable);
        return result;
    }

    return DecodeCodesAndRelease(state, codes);
}

namespace {

// Reads the literal/length and distance code lengths of a dynamic block
// through the code-length table: DONE, or BAD_DATA.
InflateResult ReadCodeLengths(InflateState* state, uint64_t& buf, uint32_t& count, const HuffEntry* table,
                              uint32_t width, uint32_t* lengths, uint32_t lengthCount) {
    // Empty code-length code: no symbol can be read.
    if (table == nullptr) return InflateResult::BAD_DATA;
    uint32_t prev = 0;
    uint32_t i = 0;
    while (i < lengthCount) {
        if (!NeedBitsWide(state, buf, count, width)) return InflateResult::BAD_DATA;
        HuffEntry slot = table[buf & maskBits[width]];
        // Only the partner of a lone length-1 code is invalid here.
        if (slot & ENTRY_INVALID) return InflateResult::BAD_DATA;
        DropBits(buf, count, EntryBits(slot));
        uint32_t symbol = EntryValue(slot);
        if (symbol < REPEAT_PREVIOUS) {
            lengths[i++] = symbol;
            prev = symbol;
            continue;
        }
        const Repeat& kind = REPEATS[symbol - REPEAT_PREVIOUS];
        if (!NeedBitsWide(state, buf, count, kind.bits)) return InflateResult::BAD_DATA;
        uint32_t repeat = kind.base + static_cast<uint32_t>(buf & maskBits[kind.bits]);
        DropBits(buf, count, kind.bits);
        if (i + repeat > lengthCount) return InflateResult::BAD_DATA;
        uint32_t length = symbol == REPEAT_PREVIOUS ? prev : 0;
        while (repeat-- > 0) lengths[i++] = length;
        prev = length;
    }
    return InflateResult::DONE;
}

// Reads a dynamic block's header: its three counts, its code-length code,
// then the code lengths through that code. The header is read a word at a
// time; the bytes loaded beyond it go back to the feed, which is left at
// the block's first code.
InflateResult ReadDynamicHeader(InflateState* state, DynamicLengths& header) {
    uint64_t buf = state->bitBuf;
    uint32_t count = state->bitCount;
    if (!NeedBitsWide(state, buf, count, HLIT_BITS)) return InflateResult::BAD_DATA;
    header.litCount = FIRST_LENGTH_SYMBOL + static_cast<uint32_t>(buf & maskBits[HLIT_BITS]);
    DropBits(buf, count, HLIT_BITS);
    if (!NeedBitsWide(state, buf, count, HDIST_BITS)) return InflateResult::BAD_DATA;
    header.distCount = MIN_DIST_CODES + static_cast<uint32_t>(buf & maskBits[HDIST_BITS]);
    DropBits(buf, count, HDIST_BITS);
    if (!NeedBitsWide(state, buf, count, HCLEN_BITS)) return InflateResult::BAD_DATA;
    uint32_t codeLengthCount = MIN_CODE_LENGTH_CODES + static_cast<uint32_t>(buf & maskBits[HCLEN_BITS]);
    DropBits(buf, count, HCLEN_BITS);
    if (header.litCount > MAX_LIT_LEN_SYMBOLS || header.distCount > MAX_DIST_SYMBOLS) return InflateResult::BAD_DATA;

    // The code-length code's lengths, in their order, borrow the start of
    // the lengths list.
    uint32_t* lengths = header.lengths;
    for (uint32_t j = 0; j < codeLengthCount; j++) {
        if (!NeedBitsWide(state, buf, count, CODE_LENGTH_LENGTH_BITS)) return InflateResult::BAD_DATA;
        lengths[codeLengthOrder[j]] = static_cast<uint32_t>(buf & maskBits[CODE_LENGTH_LENGTH_BITS]);
        DropBits(buf, count, CODE_LENGTH_LENGTH_BITS);
    }
    for (uint32_t j = codeLengthCount; j < CODE_LENGTH_SYMBOLS; j++) lengths[codeLengthOrder[j]] = 0;

    HuffEntry* codeLengthTable = nullptr;
    uint32_t width = CODE_LENGTH_BITS;
    InflateResult result = BuildCompleteCode(state, lengths, CODE_LENGTH_SYMBOLS, CODE_LENGTH_SYMBOLS, nullptr, nullptr,
                                             &codeLengthTable, &width);
    if (result != InflateResult::DONE) return result;
    result = ReadCodeLengths(state, buf, count, codeLengthTable, width, lengths, header.litCount + header.distCount);
    FreeHuffTable(codeLengthTable);
    if (result != InflateResult::DONE) return result;
    ReturnUnusedBytes(state->stream, buf, count);
    state->bitBuf = static_cast<uint32_t>(buf);
    state->bitCount = count;
    return InflateResult::DONE;
}

// Builds the literal/length and distance tables of a dynamic block from its
// code lengths. Both codes must be complete (a lone distance code of length
// 1 counts as complete). After DONE the caller owns both tables; after any
// other result neither remains.
InflateResult BuildDynamicCodes(InflateState* state, const DynamicLengths& header, BlockCodes& codes) {
    codes = {nullptr, nullptr, LIT_LOOKUP_BITS, DIST_LOOKUP_BITS};
    InflateResult result = BuildCompleteCode(state, header.lengths, header.litCount, FIRST_LENGTH_SYMBOL, lengthBase,
                                             lengthExtra, &codes.litTable, &codes.litBits);
    if (result != InflateResult::DONE) return result;
    result = BuildCompleteCode(state, header.lengths + header.litCount, header.distCount, 0, distBase, distExtra,
                               &codes.distTable, &codes.distBits);
    if (result != InflateResult::DONE) FreeHuffTable(codes.litTable);
    return result;
}

}  // namespace

InflateResult InflateDynamic(InflateState* state) {
    DynamicLengths header;
    InflateResult result = ReadDynamicHeader(state, header);
    if (result != InflateResult::DONE) return result;
    BlockCodes codes;
    result = BuildDynamicCodes(state, header, codes);
    if (result != InflateResult::DONE) return result;
    return DecodeCodesAndRelease(state, codes);
}
