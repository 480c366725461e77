// Decoding of literal/length and distance codes until the end of a block.
//
// Two paths share the work. The fast path runs while the window has room for
// a whole round and inputBuffer holds enough bytes of the entry: it keeps up
// to 63 bits, refills 8 bytes at a time straight from inputBuffer and decodes
// literals for as long as the bits of a whole code remain. The careful path
// decodes one code at a time through the feed, asking for no more bits than
// each step needs, so that the end of the data and the feed's zero bytes
// behave exactly as with a byte-at-a-time decoder; it also flushes the
// window when it fills.
#include <cstring>

#include "inflate/copy.h"
#include "inflate/inflate_internal.h"

namespace {

// Where one step of either path leaves the block's decoding.
enum class Step : uint8_t {
    NEXT_CODE,     // go on (the careful path takes over from the fast one)
    END_OF_BLOCK,  // the end-of-block code was read
    BAD_DATA,      // an OP_INVALID code, a length with no distance code, or a feed run dry
};
using enum Step;

constexpr uint32_t MAX_MATCH = 258;
// A refill loads one word and leaves the buffer holding REFILL_MIN_BITS to
// MAX_BITS_HELD bits.
constexpr uint32_t REFILL_BYTES = 8;
constexpr uint32_t REFILL_MIN_BITS = 56;
constexpr uint32_t MAX_BITS_HELD = 63;
// A fast round writes at most MAX_BITS_HELD literals (each takes at least
// one bit) and then one match, whose copy needs a few bytes of room behind
// it; it must leave the window short of full, since only the careful path
// flushes.
constexpr uint32_t FAST_ROUND_OUTPUT = MAX_BITS_HELD + MAX_MATCH + COPY_NEAR_SLACK;
constexpr uint32_t FAST_WINDOW_END = WINDOW_SIZE - 1 - FAST_ROUND_OUTPUT;
// A fast round refills at most twice.
constexpr uint32_t FAST_ROUND_REFILLS = 2;
constexpr int64_t FAST_INPUT_MARGIN = FAST_ROUND_REFILLS * REFILL_BYTES;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast refill loads little-endian words");
static_assert(REFILL_MIN_BITS == 8 * (REFILL_BYTES - 1) && MAX_BITS_HELD == 8 * REFILL_BYTES - 1,
              "a refill takes whole bytes up to the word's width, less one bit");
// The bit budget of a round. Its first refill holds the bits of its first
// code and of a whole match after it: length extra bits, distance code and
// distance extra bits. A run of literals goes on only while the bits of a
// whole code remain; the length code that ends it is then in the buffer,
// and the second refill holds the rest of its match.
static_assert(MAX_CODE_LENGTH + MAX_LENGTH_EXTRA_BITS + MAX_CODE_LENGTH + MAX_DIST_EXTRA_BITS <= REFILL_MIN_BITS,
              "a round's first code and its match fit in one refill");
static_assert(FAST_ROUND_OUTPUT < WINDOW_SIZE, "a round fits in the window");

// Tops the bit buffer up to 56..63 bits from `in`. Bits above the count hold
// the bytes loaded but not taken; they are the stream's next bits, so later
// refills and the careful path OR the same values over them.
inline void Refill(const uint8_t*& in, uint64_t& buf, uint32_t& count)
{
    uint64_t word;
    std::memcpy(&word, in, REFILL_BYTES);
    buf |= word << count;
    in += (MAX_BITS_HELD - count) >> 3;
    count |= REFILL_MIN_BITS;
}

// Walks link slots to the final slot of a code whose bits are all in the
// buffer, dropping each level's bits. Null for an OP_INVALID slot.
inline const HuffEntry* Resolve(const HuffEntry* slot, uint64_t& buf, uint32_t& count)
{
    while (slot->op > OP_LITERAL) {
        if (slot->op == OP_INVALID) return nullptr;
        DropBits(buf, count, slot->bits);
        slot = &slot->next[buf & maskBits[slot->op - OP_LITERAL]];
    }
    DropBits(buf, count, slot->bits);
    return slot;
}

struct Registers {
    uint64_t buf;
    uint32_t count;
    uint32_t pos;
};

struct Codes {
    const HuffEntry* litTable;
    const HuffEntry* distTable;
    uint32_t litBits;
    uint32_t distBits;
};

// Runs fast rounds over the `available` stream bytes from `start` for as
// long as their conditions hold, and returns how many bytes they took in
// `taken`. Returns NEXT_CODE when the careful path must take over,
// END_OF_BLOCK or BAD_DATA.
//
// Entry assumptions, kept by DecodeFast, so that a round checks nothing
// else:
// - Each of the `available` bytes from `start` is the byte the feed would
//   hand out there: one of the stream's, within its compressed size, or
//   one of the feed's zero bytes past it. A round starts only while
//   FAST_INPUT_MARGIN of them remain, as many as its refills load.
// - reg.count is at most MAX_BITS_HELD, and the bits of reg.buf above it
//   are zero or the stream's next bits, which a refill ORs over them.
// - A round starts only at reg.pos <= FAST_WINDOW_END: its output stays
//   below the window's end, so that it never flushes.
// - codes.litTable is not null; a length found with no distance table is
//   bad data.
// The bit budget of a round is in the static_asserts above.
Step RunFast(InflateState* state, const Codes& codes, Registers& reg, const uint8_t* start, int64_t available,
             int32_t& taken)
{
    const uint8_t* in = start;
    const uint8_t* inLast = start + (available - FAST_INPUT_MARGIN);
    uint64_t buf = reg.buf;
    uint32_t count = reg.count;
    uint32_t pos = reg.pos;
    uint8_t* window = state->window;
    const HuffEntry* litTable = codes.litTable;
    const uint64_t litMask = maskBits[codes.litBits];
    const uint64_t distMask = maskBits[codes.distBits];
    Step status = NEXT_CODE;

    while (in <= inLast && pos <= FAST_WINDOW_END) {
        Refill(in, buf, count);
        const HuffEntry* slot = Resolve(&litTable[buf & litMask], buf, count);
        if (slot == nullptr) {
            status = BAD_DATA;
            break;
        }
        if (slot->op == OP_LITERAL) {
            // Further literals as long as a whole code is sure to be in the
            // buffer.
            do {
                window[pos++] = static_cast<uint8_t>(slot->value);
                if (count < MAX_CODE_LENGTH) break;
                slot = Resolve(&litTable[buf & litMask], buf, count);
            } while (slot != nullptr && slot->op == OP_LITERAL);
            if (slot == nullptr) {
                status = BAD_DATA;
                break;
            }
            if (slot->op == OP_LITERAL) continue;
            // The length's extra bits and its distance code and extra bits.
            Refill(in, buf, count);
        }
        if (slot->op == OP_END_OF_BLOCK) {
            status = END_OF_BLOCK;
            break;
        }
        uint32_t length = slot->value + static_cast<uint32_t>(buf & maskBits[slot->op]);
        DropBits(buf, count, slot->op);
        if (codes.distTable == nullptr) {
            status = BAD_DATA;
            break;
        }
        slot = Resolve(&codes.distTable[buf & distMask], buf, count);
        if (slot == nullptr) {
            status = BAD_DATA;
            break;
        }
        uint32_t distance = slot->value + static_cast<uint32_t>(buf & maskBits[slot->op]);
        DropBits(buf, count, slot->op);
        if (distance <= pos) {
            CopyNear(window + pos, distance, length);
            pos += length;
        } else {
            // The source starts in the window's previous pass. No flush can
            // happen: the round's output fits below the window's end.
            pos = CopyMatch(state, pos, pos - distance, length);
        }
    }

    taken = static_cast<int32_t>(in - start);
    reg.buf = buf;
    reg.count = count;
    reg.pos = pos;
    return status;
}

// Fast rounds over the entry's bytes in inputBuffer; then, once the whole
// rest of the entry is there, over a copy of it followed by the feed's zero
// bytes, so that only the last few bytes of the stream are left to the
// careful path. Every bit a round looks at lies within what the feed would
// hand out, so the rounds decode exactly what the careful path would.
Step DecodeFast(InflateState* state, const Codes& codes, Registers& reg)
{
    if (reg.pos > FAST_WINDOW_END) return NEXT_CODE;
    InflateStream* stream = state->stream;
    int64_t available = EntryBytesAtHand(stream);
    int32_t taken = 0;
    if (available >= FAST_INPUT_MARGIN) {
        Step status = RunFast(state, codes, reg, stream->inputBuffer + stream->inputPos, available, taken);
        stream->inputPos = static_cast<int16_t>(stream->inputPos + taken);
        stream->inputConsumed += taken;
        return status;
    }
    int64_t rest = static_cast<int64_t>(stream->inputLimit) - stream->inputConsumed;
    if (rest < 0 || rest > available || rest + ZERO_PADDING < FAST_INPUT_MARGIN) return NEXT_CODE;
    // The rest of the data (fewer than FAST_INPUT_MARGIN bytes, or the first
    // branch would have run) and the feed's zero bytes after it.
    uint8_t tail[FAST_INPUT_MARGIN + ZERO_PADDING] = {};
    static_assert(sizeof tail >= FAST_INPUT_MARGIN, "a round can start on the tail");
    std::memcpy(tail, stream->inputBuffer + stream->inputPos, static_cast<size_t>(rest));
    Step status = RunFast(state, codes, reg, tail, rest + ZERO_PADDING, taken);
    // Bytes taken past the data are zero bytes of the feed, counted only in
    // inputConsumed.
    stream->inputPos = static_cast<int16_t>(stream->inputPos + (taken < rest ? taken : rest));
    stream->inputConsumed += taken;
    return status;
}

// Fetches the bits of a code's sub-table levels through the feed and walks
// to its final slot. Null on an OP_INVALID slot or an exhausted feed.
const HuffEntry* LookupCareful(InflateState* state, const HuffEntry* table, uint32_t bits, Registers& reg)
{
    if (!NeedBits(state, reg.buf, reg.count, bits)) return nullptr;
    const HuffEntry* slot = &table[reg.buf & maskBits[bits]];
    while (slot->op > OP_LITERAL) {
        if (slot->op == OP_INVALID) return nullptr;
        DropBits(reg.buf, reg.count, slot->bits);
        uint32_t subBits = slot->op - OP_LITERAL;
        if (!NeedBits(state, reg.buf, reg.count, subBits)) return nullptr;
        slot = &slot->next[reg.buf & maskBits[subBits]];
    }
    DropBits(reg.buf, reg.count, slot->bits);
    return slot;
}

// Decodes one literal, match or end of block through the feed.
Step DecodeCareful(InflateState* state, const Codes& codes, Registers& reg)
{
    const HuffEntry* slot = LookupCareful(state, codes.litTable, codes.litBits, reg);
    if (slot == nullptr) return BAD_DATA;
    if (slot->op == OP_LITERAL) {
        state->window[reg.pos++] = static_cast<uint8_t>(slot->value);
        if (reg.pos == WINDOW_SIZE) {
            FlushWindow(state, WINDOW_SIZE);
            reg.pos = 0;
        }
        return NEXT_CODE;
    }
    if (slot->op == OP_END_OF_BLOCK) return END_OF_BLOCK;
    uint32_t extraBits = slot->op;
    if (!NeedBits(state, reg.buf, reg.count, extraBits)) return BAD_DATA;
    uint32_t length = slot->value + static_cast<uint32_t>(reg.buf & maskBits[extraBits]);
    DropBits(reg.buf, reg.count, extraBits);

    // An empty distance code: a length code has no distance to go with it.
    if (codes.distTable == nullptr) return BAD_DATA;
    slot = LookupCareful(state, codes.distTable, codes.distBits, reg);
    if (slot == nullptr) return BAD_DATA;
    extraBits = slot->op;
    if (!NeedBits(state, reg.buf, reg.count, extraBits)) return BAD_DATA;
    uint32_t from = reg.pos - slot->value - static_cast<uint32_t>(reg.buf & maskBits[extraBits]);
    DropBits(reg.buf, reg.count, extraBits);
    reg.pos = CopyMatch(state, reg.pos, from, length);
    return NEXT_CODE;
}

}  // namespace

InflateResult InflateCodes(InflateState* state, const HuffEntry* litTable, const HuffEntry* distTable,
                           uint32_t litBits, uint32_t distBits)
{
    // An empty literal/length code: not even the end of block can be read.
    if (litTable == nullptr) return InflateResult::BAD_DATA;
    const Codes codes = {litTable, distTable, litBits, distBits};
    Registers reg = {state->bitBuf, state->bitCount, state->windowPos};
    Step status = NEXT_CODE;
    while (status == NEXT_CODE) {
        status = DecodeFast(state, codes, reg);
        if (status == NEXT_CODE) status = DecodeCareful(state, codes, reg);
        // The sink wants no more: a stream that gives far more than its
        // entry's size would otherwise be decoded to its end.
        if (state->stream->stopped) return InflateResult::BAD_DATA;
    }
    if (status == BAD_DATA) return InflateResult::BAD_DATA;
    ReturnUnusedBytes(state->stream, reg.buf, reg.count);
    state->windowPos = reg.pos;
    state->bitBuf = static_cast<uint32_t>(reg.buf);
    state->bitCount = reg.count;
    return InflateResult::DONE;
}
