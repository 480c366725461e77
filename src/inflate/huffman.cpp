// The table builder: canonical Huffman codes (RFC 1951, 3.2.2) turned into
// lookup tables indexed by stream bits, first bit lowest.
//
// A table of 2^j slots lives in a block of 2^j + 1 entries whose first entry
// is a header; the headers chain every table of one build, first-level table
// first, so that one call releases them all.
#include <cstring>

#include "inflate/inflate_internal.h"

namespace {

// The largest alphabet.
constexpr uint32_t MAX_SYMBOLS = FIXED_LIT_LEN_SYMBOLS;

uint32_t Smaller(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

// Index width of a new table whose first code has `len` bits of which the
// levels above consume `consumed`: grown beyond len - consumed as long as the
// longer codes that follow fill the extra space, and never wider than
// `limit`. A code more than `limit` bits longer than the levels above (the
// lengths jump by more than the lookup width between two prefixes) gets a
// full-width table here and continues in a deeper one: every link drops the
// build's width, so a wider table would be read with the wrong bits.
uint32_t ChooseTableBits(const uint32_t* count, uint32_t len, uint32_t consumed, uint32_t limit,
                         uint32_t remaining)
{
    uint32_t j = len - consumed;
    if (j >= limit) return limit;
    if ((1u << j) <= remaining + 1) return j;
    uint32_t free = (1u << j) - (remaining + 1);
    for (uint32_t t = 1;; t++) {
        j++;
        if (j >= limit) break;
        free <<= 1;
        if (free <= count[len + t]) break;
        free -= count[len + t];
    }
    return j;
}

// The slot of one code: a symbol, or OP_INVALID for a dummy code that
// completes an incomplete set. Made once for every code of every table, so
// kept inline in the loops that place the codes.
[[gnu::always_inline]] inline HuffEntry MakeEntry(const uint32_t* sorted, uint32_t& placed, uint32_t used,
                                                  uint32_t firstBaseSymbol, const uint16_t* base,
                                                  const uint16_t* extra, uint32_t bits)
{
    HuffEntry entry;
    entry.bits = static_cast<uint8_t>(bits);
    if (placed >= used) {
        entry.op = OP_INVALID;
        entry.next = nullptr;
        return entry;
    }
    uint32_t symbol = sorted[placed++];
    if (symbol < firstBaseSymbol) {
        entry.op = symbol < LITERAL_SYMBOLS ? OP_LITERAL : OP_END_OF_BLOCK;
        entry.value = static_cast<uint16_t>(symbol);
    } else {
        entry.op = static_cast<uint8_t>(extra[symbol - firstBaseSymbol] & 0xFF);
        entry.value = base[symbol - firstBaseSymbol];
    }
    return entry;
}

// The next len-bit code in canonical order, with its bits reversed.
uint32_t NextReversedCode(uint32_t code, uint32_t len)
{
    uint32_t bit = 1u << (len - 1);
    while ((code & bit) != 0) bit >>= 1;
    if (bit == 0) return 0;
    return (code & (bit - 1)) + bit;
}

// A new table of 2^j slots in its own block, chained behind `lastTable`
// (or made the first-level table when there is none yet). Null when the
// block cannot be allocated.
HuffEntry* NewTable(InflateState* state, uint32_t j, HuffEntry** table, HuffEntry* lastTable)
{
    uint32_t size = 1u << j;
    HuffEntry* block = static_cast<HuffEntry*>(InflateAlloc((size + 1) * sizeof(HuffEntry)));
    if (block == nullptr) return nullptr;
    state->tableEntries += size + 1;
    block[0].next = nullptr;
    HuffEntry* newTable = block + 1;
    if (lastTable == nullptr) {
        *table = newTable;
    } else {
        lastTable[-1].next = newTable;
    }
    return newTable;
}

// What the placing of codes works through: the lengths and symbols in
// canonical order, the code reached (bit-reversed) and how many slots of
// the sorted symbols have been used.
struct CodeWalk {
    const uint32_t* count;
    const uint32_t* sorted;
    uint32_t used;
    uint32_t placed;
    uint32_t code;
    uint32_t firstBaseSymbol;
    const uint16_t* base;
    const uint16_t* extra;
};

// The codes no longer than the first-level width. Each goes in once, at its
// bit-reversed code, while the table is taken to be as wide as the code;
// doubling the filled part before the next length repeats every shorter
// code in all the slots whose first bits are its code. The slots that
// longer codes start with get their links afterwards.
void PlaceShortCodes(CodeWalk& walk, HuffEntry* table, uint32_t minLen, uint32_t width)
{
    for (uint32_t len = minLen; len <= width; len++) {
        for (uint32_t remaining = walk.count[len]; remaining > 0; remaining--) {
            table[walk.code] = MakeEntry(walk.sorted, walk.placed, walk.used, walk.firstBaseSymbol, walk.base, walk.extra, len);
            walk.code = NextReversedCode(walk.code, len);
        }
        if (len < width) std::memcpy(table + (1u << len), table, (size_t{1} << len) * sizeof(HuffEntry));
    }
}

// The codes longer than the first-level width, in sub-tables reached
// through link slots, as many levels deep as their lengths need.
InflateResult PlaceLongCodes(InflateState* state, CodeWalk& walk, HuffEntry** table, uint32_t width, uint32_t maxLen)
{
    int32_t level = 0;
    int32_t consumed = 0;
    uint32_t savedCode[MAX_CODE_LENGTH + 1];
    savedCode[0] = 0;
    HuffEntry* levelTable[MAX_CODE_LENGTH + 1];
    levelTable[0] = *table;
    HuffEntry* lastTable = *table;
    uint32_t lastSize = 1u << width;

    for (uint32_t len = width + 1; len <= maxLen; len++) {
        for (uint32_t remaining = walk.count[len]; remaining-- > 0;) {
            while (static_cast<int32_t>(len) > consumed + static_cast<int32_t>(width)) {
                level++;
                consumed += static_cast<int32_t>(width);
                uint32_t limit = Smaller(maxLen - static_cast<uint32_t>(consumed), width);
                uint32_t j = ChooseTableBits(walk.count, len, static_cast<uint32_t>(consumed), limit, remaining);
                HuffEntry* newTable = NewTable(state, j, table, lastTable);
                if (newTable == nullptr) {
                    FreeHuffTable(*table);
                    return InflateResult::NO_MEMORY;
                }
                lastTable = newTable;
                lastSize = 1u << j;
                levelTable[level] = newTable;
                savedCode[level] = walk.code;
                HuffEntry link;
                link.op = static_cast<uint8_t>(OP_LITERAL + j);
                link.bits = static_cast<uint8_t>(width);
                link.next = newTable;
                levelTable[level - 1][walk.code >> (consumed - static_cast<int32_t>(width))] = link;
            }

            uint32_t bits = len - static_cast<uint32_t>(consumed);
            HuffEntry entry = MakeEntry(walk.sorted, walk.placed, walk.used, walk.firstBaseSymbol, walk.base, walk.extra, bits);
            for (uint32_t i = walk.code >> consumed; i < lastSize; i += 1u << bits) lastTable[i] = entry;

            walk.code = NextReversedCode(walk.code, len);
            while ((walk.code & ((1u << consumed) - 1)) != savedCode[level]) {
                level--;
                consumed -= static_cast<int32_t>(width);
            }
        }
    }
    return InflateResult::DONE;
}

}  // namespace

InflateResult BuildHuffTable(InflateState* state, const uint32_t* lengths, uint32_t symbolCount,
                             uint32_t firstBaseSymbol, const uint16_t* base, const uint16_t* extra,
                             HuffEntry** table, uint32_t* lookupBits)
{
    if (symbolCount > MAX_SYMBOLS) return InflateResult::BAD_LENGTHS;
    uint32_t count[MAX_CODE_LENGTH + 1] = {};
    for (uint32_t i = 0; i < symbolCount; i++) {
        if (lengths[i] > MAX_CODE_LENGTH) return InflateResult::BAD_LENGTHS;
        count[lengths[i]]++;
    }
    if (count[0] == symbolCount) {
        *table = nullptr;
        *lookupBits = 0;
        return InflateResult::DONE;
    }

    uint32_t minLen = 1;
    while (count[minLen] == 0) minLen++;
    uint32_t maxLen = MAX_CODE_LENGTH;
    while (count[maxLen] == 0) maxLen--;
    uint32_t width = *lookupBits;
    if (width < minLen) width = minLen;
    if (width > maxLen) width = maxLen;
    *lookupBits = width;

    // Codes left free at each length: none may be over-subscribed; those
    // left at the longest length become dummy codes that decode as invalid.
    int32_t left = 1 << minLen;
    for (uint32_t len = minLen; len < maxLen; len++) {
        left -= static_cast<int32_t>(count[len]);
        if (left < 0) return InflateResult::BAD_LENGTHS;
        left <<= 1;
    }
    left -= static_cast<int32_t>(count[maxLen]);
    if (left < 0) return InflateResult::BAD_LENGTHS;
    uint32_t used = symbolCount - count[0];
    count[maxLen] += static_cast<uint32_t>(left);

    // The symbols sorted by code length, and by symbol within a length:
    // the order of their canonical codes.
    uint32_t offset[MAX_CODE_LENGTH + 1];
    offset[1] = 0;
    for (uint32_t len = 1; len < maxLen; len++) offset[len + 1] = offset[len] + count[len];
    uint32_t sorted[MAX_SYMBOLS];
    for (uint32_t symbol = 0; symbol < symbolCount; symbol++) {
        if (lengths[symbol] != 0) sorted[offset[lengths[symbol]]++] = symbol;
    }

    HuffEntry* first = NewTable(state, width, table, nullptr);
    if (first == nullptr) return InflateResult::NO_MEMORY;
    CodeWalk walk = {count, sorted, used, 0, 0, firstBaseSymbol, base, extra};
    PlaceShortCodes(walk, first, minLen, width);
    if (PlaceLongCodes(state, walk, table, width, maxLen) == InflateResult::NO_MEMORY) return InflateResult::NO_MEMORY;
    // A lone code of length 1 counts as complete: its partner slot decodes
    // as OP_INVALID.
    return left > 0 && maxLen != 1 ? InflateResult::INCOMPLETE_CODE : InflateResult::DONE;
}

void FreeHuffTable(HuffEntry* table)
{
    while (table != nullptr) {
        HuffEntry* block = table - 1;
        table = block->next;
        InflateFree(block);
    }
}
