// The table builder: canonical Huffman codes (RFC 1951, 3.2.2) turned into
// lookup tables indexed by stream bits, first bit lowest.
//
// One block holds a code's whole table: the first level, indexed by the
// first `width` bits, then a sub-table for each run of longer codes that
// share their first `width` bits, indexed by the bits that follow. In
// canonical order such codes come one after the other, so each sub-table is
// filled in one go, as wide as the longest of its codes needs.
#include <cstring>

#include "inflate/inflate_internal.h"

namespace {

// The largest alphabet.
constexpr uint32_t MAX_SYMBOLS = FIXED_LIT_LEN_SYMBOLS;

// The slot of a code of `length` bits for `symbol`.
HuffEntry MakeEntry(uint32_t symbol, uint32_t length, uint32_t firstBaseSymbol, const uint16_t* base,
                    const uint16_t* extra) {
    if (symbol < firstBaseSymbol) {
        HuffEntry kind = symbol < LITERAL_SYMBOLS ? ENTRY_LITERAL : ENTRY_END_OF_BLOCK;
        return symbol << 16 | kind | length << 8 | length;
    }
    uint32_t extraBits = extra[symbol - firstBaseSymbol] & 0xFFu;
    if (extraBits == NO_LENGTH_EXTRA) return ENTRY_INVALID | length << 8 | length;
    return static_cast<uint32_t>(base[symbol - firstBaseSymbol]) << 16 | length << 8 | (length + extraBits);
}

// The next len-bit code in canonical order, with its bits reversed (the
// stream order); 0 after the last one.
uint32_t NextReversedCode(uint32_t code, uint32_t len) {
    uint32_t bit = 1u << (len - 1);
    while ((code & bit) != 0) bit >>= 1;
    if (bit == 0) return 0;
    return (code & (bit - 1)) + bit;
}

void FillInvalid(HuffEntry* slots, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) slots[i] = ENTRY_INVALID;
}

// The codes of a build in canonical order: by length, then by symbol.
struct Codes {
    uint32_t count[MAX_CODE_LENGTH + 1];
    uint32_t sorted[MAX_SYMBOLS];
    uint32_t used;  // symbols with a code
};

// The index bits of the sub-table whose first code is the k-th of length
// `len`: as wide as the longest code that shares its prefix, found by
// walking on through the longer codes until the prefix's space is full.
uint32_t SubTableBits(const Codes& codes, uint32_t len, uint32_t k, uint32_t width, uint32_t maxLen) {
    uint32_t subBits = len - width;
    uint32_t space = 1u << subBits;  // free slots at this width
    uint32_t remaining = codes.count[len] - k;
    for (uint32_t l = len; space > remaining && l < maxLen;) {
        space -= remaining;
        l++;
        subBits++;
        space <<= 1;
        remaining = codes.count[l];
    }
    return subBits;
}

// Slots of the sub-tables the codes longer than `width` need.
uint32_t SubTableSlots(const Codes& codes, uint32_t width, uint32_t maxLen) {
    uint32_t slots = 0;
    // Code space used so far within the current prefix, in units of the
    // longest code; a new prefix starts whenever it is full.
    uint32_t prefixUsed = 0;
    uint32_t prefixSize = 0;
    for (uint32_t len = width + 1; len <= maxLen; len++) {
        for (uint32_t k = 0; k < codes.count[len]; k++) {
            if (prefixUsed == prefixSize) {
                uint32_t subBits = SubTableBits(codes, len, k, width, maxLen);
                slots += 1u << subBits;
                prefixSize = 1u << (MAX_CODE_LENGTH - width);
                prefixUsed = 0;
            }
            prefixUsed += 1u << (MAX_CODE_LENGTH - len);
        }
    }
    return slots;
}

}  // namespace

InflateResult BuildHuffTable(InflateState* state, const uint32_t* lengths, uint32_t symbolCount,
                             uint32_t firstBaseSymbol, const uint16_t* base, const uint16_t* extra, HuffEntry** table,
                             uint32_t* lookupBits) {
    if (symbolCount > MAX_SYMBOLS) return InflateResult::BAD_LENGTHS;
    Codes codes;
    std::memset(codes.count, 0, sizeof codes.count);
    for (uint32_t i = 0; i < symbolCount; i++) {
        if (lengths[i] > MAX_CODE_LENGTH) return InflateResult::BAD_LENGTHS;
        codes.count[lengths[i]]++;
    }
    if (codes.count[0] == symbolCount) {
        *table = nullptr;
        *lookupBits = 0;
        return InflateResult::DONE;
    }

    uint32_t minLen = 1;
    while (codes.count[minLen] == 0) minLen++;
    uint32_t maxLen = MAX_CODE_LENGTH;
    while (codes.count[maxLen] == 0) maxLen--;
    uint32_t width = *lookupBits;
    if (width < minLen) width = minLen;
    if (width > maxLen) width = maxLen;
    *lookupBits = width;

    // Codes left free at each length: none may be over-subscribed; the
    // slots of the codes left free decode as invalid.
    int32_t left = 1 << minLen;
    for (uint32_t len = minLen; len < maxLen; len++) {
        left -= static_cast<int32_t>(codes.count[len]);
        if (left < 0) return InflateResult::BAD_LENGTHS;
        left <<= 1;
    }
    left -= static_cast<int32_t>(codes.count[maxLen]);
    if (left < 0) return InflateResult::BAD_LENGTHS;
    codes.used = symbolCount - codes.count[0];

    uint32_t offset[MAX_CODE_LENGTH + 1];
    offset[1] = 0;
    for (uint32_t len = 1; len < maxLen; len++) offset[len + 1] = offset[len] + codes.count[len];
    for (uint32_t symbol = 0; symbol < symbolCount; symbol++) {
        if (lengths[symbol] != 0) codes.sorted[offset[lengths[symbol]]++] = symbol;
    }

    uint32_t slots = (1u << width) + SubTableSlots(codes, width, maxLen);
    HuffEntry* first = static_cast<HuffEntry*>(InflateAlloc(slots * sizeof(HuffEntry)));
    if (first == nullptr) return InflateResult::NO_MEMORY;
    state->tableEntries += slots;
    *table = first;

    // The codes no longer than the width. Each goes in once, at its
    // bit-reversed code, while the table is taken to be as wide as the
    // code; doubling the filled part before the next length repeats every
    // shorter code in all the slots whose first bits are its code.
    uint32_t placed = 0;
    uint32_t code = 0;
    FillInvalid(first, 1u << minLen);
    for (uint32_t len = minLen; len <= width; len++) {
        for (uint32_t k = 0; k < codes.count[len]; k++) {
            first[code] = MakeEntry(codes.sorted[placed++], len, firstBaseSymbol, base, extra);
            code = NextReversedCode(code, len);
        }
        if (len < width) std::memcpy(first + (1u << len), first, (size_t{1} << len) * sizeof(HuffEntry));
    }

    // The longer codes, prefix by prefix.
    uint32_t mask = (1u << width) - 1;
    uint32_t next = 1u << width;  // where the next sub-table goes
    HuffEntry* sub = nullptr;
    uint32_t subBits = 0;
    uint32_t prefix = ~0u;
    for (uint32_t len = width + 1; len <= maxLen; len++) {
        for (uint32_t k = 0; k < codes.count[len]; k++) {
            if ((code & mask) != prefix) {
                prefix = code & mask;
                subBits = SubTableBits(codes, len, k, width, maxLen);
                sub = first + next;
                FillInvalid(sub, 1u << subBits);
                first[prefix] = next << 16 | ENTRY_LINK | subBits << 8 | width;
                next += 1u << subBits;
            }
            HuffEntry entry = MakeEntry(codes.sorted[placed++], len, firstBaseSymbol, base, extra);
            for (uint32_t i = code >> width; i < (1u << subBits); i += 1u << (len - width)) sub[i] = entry;
            code = NextReversedCode(code, len);
        }
    }
    return left > 0 && maxLen != 1 ? InflateResult::INCOMPLETE_CODE : InflateResult::DONE;
}

void FreeHuffTable(HuffEntry* table) { InflateFree(table); }
