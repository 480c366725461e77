// Decoding of literal/length and distance codes until the end of a block.
//
// Two paths share the work. The fast path runs while inputBuffer holds
// enough bytes of the entry and the window being filled has not reached its
// end: it keeps up to 63 bits, refills them 8 bytes at a time straight from
// inputBuffer without a branch, decodes up to four literals per refill, and
// looks the next code up before it copies a match. It may write past the
// window's end into the buffer's slack; the window is flushed as soon as it
// stops. The careful path decodes one code at a time through the feed,
// asking for no more bits than each step needs, so that the end of the data
// and the feed's zero bytes behave exactly as with a byte-at-a-time decoder.
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "inflate/copy.h"
#include "inflate/inflate_internal.h"

namespace {

// Where one step of either path leaves the block's decoding.
enum class Step : uint8_t {
    NEXT_CODE,     // go on (the careful path takes over from the fast one)
    END_OF_BLOCK,  // the end-of-block code was read
    BAD_DATA,      // an invalid code, a length with no distance code, or a feed run dry
};
using enum Step;

constexpr uint32_t MAX_MATCH = 258;
// A refill loads one word and leaves the buffer holding REFILL_MIN_BITS to
// MAX_BITS_HELD bits.
constexpr uint32_t REFILL_BYTES = 8;
constexpr uint32_t REFILL_MIN_BITS = 56;
constexpr uint32_t MAX_BITS_HELD = 63;
// A fast round refills at most twice, each refill moving on by at most
// REFILL_BYTES - 1: it reads up to FAST_READ_AHEAD bytes from where it
// starts.
constexpr uint32_t FAST_ROUND_REFILLS = 2;
constexpr int64_t FAST_READ_AHEAD = FAST_ROUND_REFILLS * REFILL_BYTES;
// A round starts with at least REFILL_MIN_BITS bits and takes at most four
// first-level literals, then a length and its distance: FAST_ROUND_BITS, of
// which those beyond REFILL_MIN_BITS come from bytes past where it starts,
// FAST_TAKE_AHEAD at most. Only those bits decide what it does, whatever the
// bytes it reads beyond them hold.
constexpr uint32_t FAST_ROUND_LITERALS = 4;
constexpr uint32_t MATCH_BITS = MAX_CODE_LENGTH + MAX_LENGTH_EXTRA_BITS + MAX_CODE_LENGTH + MAX_DIST_EXTRA_BITS;
constexpr uint32_t FAST_ROUND_BITS = FAST_ROUND_LITERALS * LIT_LOOKUP_BITS + MATCH_BITS;
constexpr int64_t FAST_TAKE_AHEAD = (FAST_ROUND_BITS - REFILL_MIN_BITS + 7) / 8;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the fast refill loads little-endian words");
static_assert(REFILL_MIN_BITS == 8 * (REFILL_BYTES - 1) && MAX_BITS_HELD == 8 * REFILL_BYTES - 1,
              "a refill takes whole bytes up to the word's width, less one bit");
// The bit budget of one refill. A literal found in the first level takes at
// most its width (which InflateCodes checks against LIT_LOOKUP_BITS), so
// four of them leave enough for the next first-level lookup; a link is
// followed, and a length decoded, only after a refill, and a length with
// its distance fits in one.
static_assert((FAST_ROUND_LITERALS + 1) * LIT_LOOKUP_BITS <= REFILL_MIN_BITS,
              "four first-level literals and a lookup per refill");
static_assert(MATCH_BITS <= REFILL_MIN_BITS, "a length and its distance per refill");
static_assert(MAX_CODE_LENGTH <= REFILL_MIN_BITS, "a link's code in one refill");
static_assert(FAST_TAKE_AHEAD * 8 + REFILL_MIN_BITS >= FAST_ROUND_BITS, "a round's bits lie within FAST_TAKE_AHEAD");
// A round's output: its literals and one match, whose copy may overrun.
static_assert(FAST_ROUND_LITERALS + 1 + MAX_MATCH + COPY_OVERRUN <= WINDOW_SLACK,
              "a round started before the window's end fits in the buffer's slack");

// Tops the bit buffer up to REFILL_MIN_BITS..MAX_BITS_HELD bits from `in`.
// Bits above the count hold the bytes loaded but not taken; they are the
// stream's next bits, or (past the bytes a round may take) bits that
// RunFast clears before it returns.
inline void Refill(const uint8_t*& in, uint64_t& buf, uint32_t& count) {
    uint64_t word;
    std::memcpy(&word, in, REFILL_BYTES);
    buf |= word << count;
    in += (MAX_BITS_HELD - count) >> 3;
    count |= REFILL_MIN_BITS;
}

// The first-level slot: a link is followed only where the code is not a
// literal, off the literals' path.
inline HuffEntry LookUpFirst(const HuffEntry* table, uint64_t bits, uint64_t mask) { return table[bits & mask]; }

inline void Consume(uint64_t& buf, uint32_t& count, HuffEntry entry) {
    buf >>= EntryBits(entry);
    count -= EntryBits(entry);
}

inline void PutLiteral(uint8_t*& out, uint64_t& buf, uint32_t& count, HuffEntry entry) {
    *out++ = static_cast<uint8_t>(EntryValue(entry));
    Consume(buf, count, entry);
}

struct Registers {
    uint64_t buf;
    uint32_t count;
    uint32_t pos;
};

struct Codes {
    const HuffEntry* litTable;
    const HuffEntry* distTable;
    uint64_t litMask;
    uint64_t distMask;
};

// Runs fast rounds over the `available` stream bytes from `start` for as
// long as their conditions hold, and returns how many bytes they took in
// `taken`. Returns NEXT_CODE when the careful path must take over or the
// window is full, END_OF_BLOCK or BAD_DATA.
//
// Entry assumptions, kept by DecodeFast and InflateCodes, so that a round
// checks nothing else:
// - Each of the `available` bytes from `start` is the byte the feed would
//   hand out there: one of the stream's, within its compressed size, or
//   one of the feed's zero bytes past it. Rounds start no later than
//   `inLast`, which leaves FAST_TAKE_AHEAD of them and FAST_READ_AHEAD
//   readable bytes (of any value) from where each starts.
// - reg.count is at most MAX_BITS_HELD, and the bits of reg.buf above it
//   are zero or the stream's next bits, which a refill ORs over them.
// - reg.pos is below the end of the window being filled, with
//   WINDOW_SLACK bytes of the buffer behind that end.
// - codes.litTable is not null and its first level at most LIT_LOOKUP_BITS
//   wide; codes.distTable is not null (an invalid slot stands for an empty
//   code).
// The bit budget of a round is in the static_asserts above.
[[gnu::always_inline]] inline Step RunFastBody(InflateState* state, const Codes& codes, Registers& reg,
                                               const uint8_t* start, int64_t available, const uint8_t* inLast,
                                               int32_t& taken) {
    const uint8_t* in = start;
    uint64_t buf = reg.buf;
    uint32_t count = reg.count;
    uint8_t* window = state->window;
    uint8_t* out = window + reg.pos;
    uint8_t* const outEnd = window + state->windowStart + WINDOW_SIZE;
    const HuffEntry* const litTable = codes.litTable;
    const HuffEntry* const distTable = codes.distTable;
    const uint64_t litMask = codes.litMask;
    const uint64_t distMask = codes.distMask;
    Step status = NEXT_CODE;

    // Every path through a round ends with a refill and the next code
    // looked up, so that a round starts with at least 56 bits.
    Refill(in, buf, count);
    HuffEntry entry = LookUpFirst(litTable, buf, litMask);
    while (in <= inLast && out < outEnd) {
        if (entry & ENTRY_LITERAL) {
            // Up to four literals of the first level on one refill.
            PutLiteral(out, buf, count, entry);
            entry = LookUpFirst(litTable, buf, litMask);
            if (entry & ENTRY_LITERAL) {
                PutLiteral(out, buf, count, entry);
                entry = LookUpFirst(litTable, buf, litMask);
                if (entry & ENTRY_LITERAL) {
                    PutLiteral(out, buf, count, entry);
                    entry = LookUpFirst(litTable, buf, litMask);
                    if (entry & ENTRY_LITERAL) {
                        PutLiteral(out, buf, count, entry);
                        entry = LookUpFirst(litTable, buf, litMask);
                    }
                }
            }
            Refill(in, buf, count);
            if (entry & ENTRY_LITERAL) continue;
        }
        if (__builtin_expect((entry & (ENTRY_SPECIAL | ENTRY_LINK)) != 0, 0)) {
            // A code longer than the first level: its final slot, which
            // may be a literal.
            if (entry & ENTRY_LINK) entry = LookUpEntry(litTable, buf, litMask);
            if (entry & ENTRY_LITERAL) {
                *out++ = static_cast<uint8_t>(EntryValue(entry));
                Consume(buf, count, entry);
                Refill(in, buf, count);
                entry = LookUpFirst(litTable, buf, litMask);
                continue;
            }
            if (entry & ENTRY_END_OF_BLOCK) {
                Consume(buf, count, entry);
                status = END_OF_BLOCK;
                break;
            }
            if (entry & ENTRY_INVALID) {
                status = BAD_DATA;
                break;
            }
        }
        uint32_t length = EntryLengthOrDistance(entry, buf);
        Consume(buf, count, entry);
        HuffEntry distEntry = LookUpFirst(distTable, buf, distMask);
        if (__builtin_expect((distEntry & (ENTRY_INVALID | ENTRY_LINK)) != 0, 0)) {
            distEntry = LookUpEntry(distTable, buf, distMask);
            if (distEntry & ENTRY_INVALID) {
                status = BAD_DATA;
                break;
            }
        }
        uint32_t distance = EntryLengthOrDistance(distEntry, buf);
        Consume(buf, count, distEntry);
        Refill(in, buf, count);
        entry = LookUpFirst(litTable, buf, litMask);
        CopyMatch(window, static_cast<uint32_t>(out - window), distance, length);
        out += length;
    }

    // Bytes a refill took past the stream bytes at hand (their bits are
    // not used) go back, and only the bits counted stay in the buffer: those
    // above may come from such bytes.
    const uint8_t* end = start + available;
    if (in > end) {
        count -= static_cast<uint32_t>(8 * (in - end));
        in = end;
    }
    buf &= (uint64_t{1} << count) - 1;
    taken = static_cast<int32_t>(in - start);
    reg.buf = buf;
    reg.count = count;
    reg.pos = static_cast<uint32_t>(out - window);
    return status;
}

Step RunFastPlain(InflateState* state, const Codes& codes, Registers& reg, const uint8_t* start, int64_t available,
                  const uint8_t* inLast, int32_t& taken) {
    return RunFastBody(state, codes, reg, start, available, inLast, taken);
}

#if defined(__x86_64__)
// The same rounds for processors with BMI2, whose shifts by a variable
// count take no fixed register and set no flags: the loop is mostly such
// shifts.
[[gnu::target("bmi2")]] Step RunFastBmi2(InflateState* state, const Codes& codes, Registers& reg, const uint8_t* start,
                                         int64_t available, const uint8_t* inLast, int32_t& taken) {
    return RunFastBody(state, codes, reg, start, available, inLast, taken);
}

bool HasBmi2() {
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & bit_BMI2) != 0;
}
#endif

using RunFastFunction = Step (*)(InflateState*, const Codes&, Registers&, const uint8_t*, int64_t, const uint8_t*,
                                 int32_t&);

// The rounds this processor runs best, chosen on the first call.
Step RunFast(InflateState* state, const Codes& codes, Registers& reg, const uint8_t* start, int64_t available,
             const uint8_t* inLast, int32_t& taken) {
#if defined(__x86_64__)
    static const RunFastFunction chosen = HasBmi2() ? RunFastBmi2 : RunFastPlain;
#else
    static const RunFastFunction chosen = RunFastPlain;
#endif
    return chosen(state, codes, reg, start, available, inLast, taken);
}

// Fast rounds over the entry's bytes in inputBuffer; then, once the whole
// rest of the entry is there, over a copy of it followed by the feed's zero
// bytes, so that only the last few bytes of the stream are left to the
// careful path. Every bit a round looks at lies within what the feed would
// hand out, so the rounds decode exactly what the careful path would.
Step DecodeFast(InflateState* state, const Codes& codes, Registers& reg) {
    InflateStream* stream = state->stream;
    int64_t available = EntryBytesAtHand(stream);
    // Rounds may read past the stream's bytes, up to the end of inputBuffer.
    int64_t roundStarts = available - FAST_TAKE_AHEAD;
    int64_t readable = INPUT_BUFFER_SIZE - stream->inputPos - FAST_READ_AHEAD;
    if (readable < roundStarts) roundStarts = readable;
    int32_t taken = 0;
    const uint8_t* start = stream->inputBuffer + stream->inputPos;
    if (roundStarts >= 0 && available >= 8) {
        Step status = RunFast(state, codes, reg, start, available, start + roundStarts, taken);
        TakeInputBytes(stream, static_cast<uint32_t>(taken));
        return status;
    }
    int64_t rest = static_cast<int64_t>(stream->inputLimit) - stream->inputConsumed;
    if (rest < 0 || rest > available) return NEXT_CODE;
    // Here rest <= available < FAST_TAKE_AHEAD + FAST_READ_AHEAD + 8.
    uint8_t tail[FAST_TAKE_AHEAD + FAST_READ_AHEAD + 8 + ZERO_PADDING + FAST_READ_AHEAD] = {};
    std::memcpy(tail, start, static_cast<size_t>(rest));
    int64_t tailAvailable = rest + ZERO_PADDING;
    Step status = RunFast(state, codes, reg, tail, tailAvailable, tail + (tailAvailable - FAST_TAKE_AHEAD), taken);
    // Bytes taken past the data are zero bytes of the feed, counted only in
    // inputConsumed.
    stream->inputPos = static_cast<int16_t>(stream->inputPos + (taken < rest ? taken : rest));
    stream->inputConsumed += taken;
    return status;
}

// Looks a code up through the feed: the first level's bits, then those of
// the sub-table if the code goes on. Null entry (0 is no slot's value: every
// slot accounts for at least one bit) on an invalid code or an exhausted feed.
HuffEntry LookUpCareful(InflateState* state, const HuffEntry* table, uint64_t mask, uint32_t width, Registers& reg) {
    if (!NeedBits(state, reg.buf, reg.count, width)) return 0;
    HuffEntry entry = table[reg.buf & mask];
    if (entry & ENTRY_LINK) {
        if (!NeedBits(state, reg.buf, reg.count, width + EntryCodeLength(entry))) return 0;
        entry = LookUpEntry(table, reg.buf, mask);
    }
    if (entry & ENTRY_INVALID) return 0;
    return entry;
}

// Decodes one literal, match or end of block through the feed.
Step DecodeCareful(InflateState* state, const Codes& codes, uint32_t litBits, uint32_t distBits, Registers& reg) {
    HuffEntry entry = LookUpCareful(state, codes.litTable, codes.litMask, litBits, reg);
    if (entry == 0) return BAD_DATA;
    if (entry & ENTRY_LITERAL) {
        state->window[reg.pos++] = static_cast<uint8_t>(EntryValue(entry));
        Consume(reg.buf, reg.count, entry);
        return NEXT_CODE;
    }
    if (entry & ENTRY_END_OF_BLOCK) {
        Consume(reg.buf, reg.count, entry);
        return END_OF_BLOCK;
    }
    if (!NeedBits(state, reg.buf, reg.count, EntryBits(entry))) return BAD_DATA;
    uint32_t length = EntryLengthOrDistance(entry, reg.buf);
    Consume(reg.buf, reg.count, entry);

    entry = LookUpCareful(state, codes.distTable, codes.distMask, distBits, reg);
    if (entry == 0) return BAD_DATA;
    if (!NeedBits(state, reg.buf, reg.count, EntryBits(entry))) return BAD_DATA;
    uint32_t distance = EntryLengthOrDistance(entry, reg.buf);
    Consume(reg.buf, reg.count, entry);
    CopyMatch(state->window, reg.pos, distance, length);
    reg.pos += length;
    return NEXT_CODE;
}

}  // namespace

InflateResult InflateCodes(InflateState* state, const HuffEntry* litTable, const HuffEntry* distTable, uint32_t litBits,
                           uint32_t distBits) {
    // An empty literal/length code: not even the end of block can be read.
    if (litTable == nullptr) return InflateResult::BAD_DATA;
    // An empty distance code: a length code has no distance to go with it,
    // which the one invalid slot of noDistance says.
    static const HuffEntry noDistance = ENTRY_INVALID;
    if (distTable == nullptr) {
        distTable = &noDistance;
        distBits = 0;
    }
    const Codes codes = {litTable, distTable, (uint64_t{1} << litBits) - 1, (uint64_t{1} << distBits) - 1};
    // The fast rounds count on first-level literals of at most
    // LIT_LOOKUP_BITS, which every code that can be complete gives.
    const bool fast = litBits <= LIT_LOOKUP_BITS;
    Registers reg = {state->bitBuf, state->bitCount, state->windowPos};
    Step status = NEXT_CODE;
    while (status == NEXT_CODE) {
        if (fast) status = DecodeFast(state, codes, reg);
        if (status == NEXT_CODE && reg.pos - state->windowStart < WINDOW_SIZE)
            status = DecodeCareful(state, codes, litBits, distBits, reg);
        // The window is flushed as soon as it is full, whatever follows:
        // a failure after it leaves it written.
        reg.pos = FlushIfFull(state, reg.pos);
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
