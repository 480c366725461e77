// The table builder: canonical Huffman codes (RFC 1951, 3.2.2) turned into
// lookup tables indexed by stream bits, first bit lowest.
//
// A table of 2^j slots lives in a block of 2^j + 1 entries whose first entry
// is a header; the headers chain every table of one build, first-level table
// first, so that one call releases them all.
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
// completes an incomplete set.
HuffEntry MakeEntry(const uint32_t* sorted, uint32_t& placed, uint32_t used, uint32_t s, const uint16_t* base,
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
    if (symbol < s) {
        entry.op = symbol < LITERAL_SYMBOLS ? OP_LITERAL : OP_END_OF_BLOCK;
        entry.value = static_cast<uint16_t>(symbol);
    } else {
        entry.op = static_cast<uint8_t>(extra[symbol - s] & 0xFF);
        entry.value = base[symbol - s];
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

}  // namespace

uint32_t BuildHuffTable(InflateState* state, const uint32_t* lengths, uint32_t n, uint32_t s,
                        const uint16_t* base, const uint16_t* extra, HuffEntry** table,
                        uint32_t* lookupBits)
{
    if (n > MAX_SYMBOLS) return HUFF_BAD_LENGTHS;
    uint32_t count[MAX_CODE_LENGTH + 1] = {};
    for (uint32_t i = 0; i < n; i++) {
        if (lengths[i] > MAX_CODE_LENGTH) return HUFF_BAD_LENGTHS;
        count[lengths[i]]++;
    }
    if (count[0] == n) {
        *table = nullptr;
        *lookupBits = 0;
        return HUFF_COMPLETE;
    }

    uint32_t minLen = 1;
    while (count[minLen] == 0) minLen++;
    uint32_t maxLen = MAX_CODE_LENGTH;
    while (count[maxLen] == 0) maxLen--;
    uint32_t width = *lookupBits;
    if (width < minLen) width = minLen;
    if (width > maxLen) width = maxLen;
    *lookupBits = width;

    int32_t left = 1 << minLen;
    for (uint32_t len = minLen; len < maxLen; len++) {
        left -= static_cast<int32_t>(count[len]);
        if (left < 0) return HUFF_BAD_LENGTHS;
        left <<= 1;
    }
    left -= static_cast<int32_t>(count[maxLen]);
    if (left < 0) return HUFF_BAD_LENGTHS;
    count[maxLen] += static_cast<uint32_t>(left);  // dummy codes fill the rest

    uint32_t offset[MAX_CODE_LENGTH + 2];
    offset[1] = 0;
    for (uint32_t len = 1; len < maxLen; len++) offset[len + 1] = offset[len] + count[len];
    uint32_t sorted[MAX_SYMBOLS];
    uint32_t used = 0;
    for (uint32_t symbol = 0; symbol < n; symbol++) {
        if (lengths[symbol] == 0) continue;
        sorted[offset[lengths[symbol]]++] = symbol;
        used++;
    }

    uint32_t code = 0;
    int32_t level = -1;
    int32_t consumed = -static_cast<int32_t>(width);
    uint32_t savedCode[MAX_CODE_LENGTH + 1];
    savedCode[0] = 0;
    HuffEntry* levelTable[MAX_CODE_LENGTH + 1];
    HuffEntry* lastTable = nullptr;
    uint32_t lastSize = 0;
    uint32_t placed = 0;

    for (uint32_t len = minLen; len <= maxLen; len++) {
        for (uint32_t remaining = count[len]; remaining-- > 0;) {
            while (static_cast<int32_t>(len) > consumed + static_cast<int32_t>(width)) {
                level++;
                consumed += static_cast<int32_t>(width);
                uint32_t limit = Smaller(maxLen - static_cast<uint32_t>(consumed), width);
                uint32_t j = ChooseTableBits(count, len, static_cast<uint32_t>(consumed), limit, remaining);
                uint32_t size = 1u << j;
                HuffEntry* block = static_cast<HuffEntry*>(InflateAlloc((size + 1) * sizeof(HuffEntry)));
                if (block == nullptr) {
                    if (level > 0) FreeHuffTable(*table);
                    return HUFF_NO_MEMORY;
                }
                state->tableEntries += size + 1;
                block[0].next = nullptr;
                HuffEntry* newTable = block + 1;
                if (lastTable == nullptr) {
                    *table = newTable;
                } else {
                    lastTable[-1].next = newTable;
                }
                lastTable = newTable;
                lastSize = size;
                levelTable[level] = newTable;
                if (level > 0) {
                    savedCode[level] = code;
                    HuffEntry link;
                    link.op = static_cast<uint8_t>(OP_LITERAL + j);
                    link.bits = static_cast<uint8_t>(width);
                    link.next = newTable;
                    levelTable[level - 1][code >> (consumed - static_cast<int32_t>(width))] = link;
                }
            }

            HuffEntry entry = MakeEntry(sorted, placed, used, s, base, extra, len - static_cast<uint32_t>(consumed));
            for (uint32_t i = code >> consumed; i < lastSize; i += 1u << (len - static_cast<uint32_t>(consumed))) {
                lastTable[i] = entry;
            }

            code = NextReversedCode(code, len);
            while ((code & ((1u << consumed) - 1)) != savedCode[level]) {
                level--;
                consumed -= static_cast<int32_t>(width);
            }
        }
    }
    return left > 0 && maxLen != 1 ? HUFF_INCOMPLETE : HUFF_COMPLETE;
}

void FreeHuffTable(HuffEntry* table)
{
    while (table != nullptr) {
        HuffEntry* block = table - 1;
        table = block->next;
        InflateFree(block);
    }
}
