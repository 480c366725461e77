// The table builder: results, tableEntries and slot contents.
#include <gtest/gtest.h>

#include <random>

#include "inflate/inflate_internal.h"
#include "support.h"

namespace {

// Deflate sends a Huffman code from its highest bit, while the tables are indexed with the first
// stream bit lowest. Bit i moves to length - 1 - i, so 110 becomes 011.
uint32_t Reverse(uint32_t code, uint32_t length) {
    uint32_t out = 0;
    for (uint32_t i = 0; i < length; i++) out |= ((code >> i) & 1u) << (length - 1 - i);
    return out;
}

// Reads a table the way the decoder does, with `bits` as the stream (first
// bit lowest). 0 for an invalid code; `used` gets the code's length.
HuffEntry Lookup(const HuffEntry* table, uint32_t width, uint32_t bits, uint32_t* used) {
    // The mask covers the first level only, so `width` must be the width the builder gave back,
    // not the one asked for.
    HuffEntry entry = LookUpEntry(table, bits, maskBits[width]);
    *used = EntryCodeLength(entry);
    // `used` is set before this check, so it is written for an invalid code as well.
    return (entry & ENTRY_INVALID) != 0 ? 0 : entry;
}

std::vector<uint32_t> FixedLitLengths() {
    std::vector<uint32_t> lengths(288);
    // The lengths of deflate's fixed code. Symbols 286 and 287 are never valid in a stream, but
    // without their two 8-bit codes the code would be incomplete.
    for (uint32_t i = 0; i < 288; i++) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    return lengths;
}

// The destructor frees whatever `table` points to, so a test that puts anything else there must
// set it back to null before the end of its scope.
struct Build {
    InflateState state = {};
    HuffEntry* table = nullptr;
    uint32_t width = 0;
    InflateResult result = InflateResult::DONE;
    ~Build() { FreeHuffTable(table); }
};

void BuildFrom(Build& b, const std::vector<uint32_t>& lengths, uint32_t firstBaseSymbol, const uint16_t* base,
               const uint16_t* extra, uint32_t width) {
    // The width goes both ways: the asked one goes in, and the builder replaces it with the one it
    // used.
    b.width = width;
    b.result = BuildHuffTable(&b.state, lengths.data(), static_cast<uint32_t>(lengths.size()), firstBaseSymbol, base,
                              extra, &b.table, &b.width);
}

TEST(InflateBuildHuffTable, AllLengthsZeroGiveNoTable) {
    Build b;
    // Starting from 5 rather than 0 shows that the count is left alone, not merely reset.
    b.state.tableEntries = 5;
    b.table = nullptr;
    BuildFrom(b, std::vector<uint32_t>(19, 0), 19, nullptr, nullptr, 7);
    EXPECT_EQ(b.result, InflateResult::DONE);
    EXPECT_EQ(b.table, nullptr);
    EXPECT_EQ(b.width, 0u);
    EXPECT_EQ(b.state.tableEntries, 5u);
    EXPECT_EQ(InflateLiveBlocks(), 0);
}

// The fixed code from a first level of 7 bits: the 8- and 9-bit codes go
// through links, each sub-table as wide as the codes behind its prefix.
TEST(InflateBuildHuffTable, FixedLiteralLengthCode) {
    Build b;
    std::vector<uint32_t> lengths = FixedLitLengths();
    BuildFrom(b, lengths, FIRST_LENGTH_SYMBOL, lengthBase, lengthExtra, 7);
    ASSERT_EQ(b.result, InflateResult::DONE);
    EXPECT_EQ(b.width, 7u);
    // The 152 codes of 8 bits share 7-bit prefixes in pairs, giving 76 sub-tables of 2; the 112
    // codes of 9 bits share them in fours, giving 28 sub-tables of 4.
    EXPECT_EQ(b.state.tableEntries, 392u);  // 128 + 76 * 2 + 28 * 4

    std::vector<uint32_t> codes = CanonicalCodes(lengths);
    for (uint32_t symbol = 0; symbol < 288; symbol++) {
        SCOPED_TRACE("symbol " + std::to_string(symbol));
        uint32_t used = 0;
        HuffEntry slot = Lookup(b.table, 7, Reverse(codes[symbol], lengths[symbol]), &used);
        if (symbol >= 286) {
            EXPECT_EQ(slot, 0u);  // symbols 286 and 287 stand for no length
            continue;
        }
        ASSERT_NE(slot, 0u);
        // Even behind a link, the entry reports the length of the whole code, not just the part
        // read in the sub-table.
        EXPECT_EQ(used, lengths[symbol]);
        if (symbol < 256) {
            EXPECT_EQ(slot & (ENTRY_LITERAL | ENTRY_SPECIAL | ENTRY_LINK), ENTRY_LITERAL);
            EXPECT_EQ(EntryValue(slot), symbol);
            EXPECT_EQ(EntryBits(slot), lengths[symbol]);
        } else if (symbol == 256) {
            EXPECT_EQ(slot & (ENTRY_LITERAL | ENTRY_SPECIAL | ENTRY_LINK), ENTRY_END_OF_BLOCK);
        } else {
            EXPECT_EQ(slot & (ENTRY_LITERAL | ENTRY_SPECIAL | ENTRY_LINK), 0u);
            EXPECT_EQ(EntryValue(slot), lengthBase[symbol - 257]);
            // For a length the bit count covers the code and its extra bits together;
            // EntryCodeLength gives the code alone.
            EXPECT_EQ(EntryBits(slot), lengths[symbol] + lengthExtra[symbol - 257]);
        }
    }
    int twoSlotLinks = 0;
    int fourSlotLinks = 0;
    for (uint32_t i = 0; i < 128; i++) {
        if ((b.table[i] & ENTRY_LINK) == 0) continue;
        EXPECT_EQ(EntryBits(b.table[i]), 7u);
        // In a link this field holds the index width of the sub-table: 1 bit for two slots, 2 bits
        // for four.
        if (EntryCodeLength(b.table[i]) == 1) twoSlotLinks++;
        if (EntryCodeLength(b.table[i]) == 2) fourSlotLinks++;
    }
    EXPECT_EQ(twoSlotLinks, 76);
    EXPECT_EQ(fourSlotLinks, 28);
}

// A length's slot takes its extra bits along: the value is the base plus
// the bits that follow the code.
TEST(InflateBuildHuffTable, LengthSlotsAddTheirExtraBits) {
    Build b;
    BuildFrom(b, FixedLitLengths(), 257, lengthBase, lengthExtra, 9);
    ASSERT_EQ(b.result, InflateResult::DONE);
    EXPECT_EQ(b.width, 9u);
    EXPECT_EQ(b.state.tableEntries, 512u);
    // Symbol 284: code 11000100 (8 bits), base 227, 5 extra bits.
    uint32_t code = Reverse(0xC4, 8);
    // The extra bits follow the 8 code bits, so 30 is shifted by 8: 227 + 30 = 257, using 8 + 5 =
    // 13 bits. The 9-bit index also takes in the lowest extra bit, so both slots of this code must
    // hold the same entry.
    HuffEntry slot = LookUpEntry(b.table, code | 30u << 8, maskBits[9]);
    EXPECT_EQ(EntryBits(slot), 13u);
    EXPECT_EQ(EntryLengthOrDistance(slot, code | 30u << 8), 257u);
}

TEST(InflateBuildHuffTable, FixedDistanceCodeIsIncompleteWithTwoInvalidSlots) {
    Build b;
    // Only 30 of the 32 five-bit codes are given. The missing ones, 11110 and 11111, are slots 15
    // and 31 once reversed. The table is built all the same, with INCOMPLETE_CODE as its result.
    BuildFrom(b, std::vector<uint32_t>(30, 5), 0, distBase, distExtra, 5);
    EXPECT_EQ(b.result, InflateResult::INCOMPLETE_CODE);
    EXPECT_EQ(b.width, 5u);
    EXPECT_EQ(b.state.tableEntries, 32u);
    for (uint32_t d = 0; d < 30; d++) {
        // With all lengths equal, the canonical code of symbol d is d itself.
        HuffEntry slot = b.table[Reverse(d, 5)];
        EXPECT_EQ(EntryValue(slot), distBase[d]);
        EXPECT_EQ(EntryBits(slot), 5u + distExtra[d]);
        EXPECT_EQ(EntryCodeLength(slot), 5u);
    }
    EXPECT_NE(b.table[15] & ENTRY_INVALID, 0u);
    EXPECT_NE(b.table[31] & ENTRY_INVALID, 0u);
}

TEST(InflateBuildHuffTable, LoneCodeOfLengthOneIsComplete) {
    Build b;
    // Symbol 2 gets the one-bit code 0, and slot 1 stays invalid, yet the result is DONE. A
    // firstBaseSymbol equal to the number of symbols makes them all plain values, so no base or
    // extra table is needed.
    BuildFrom(b, {0, 0, 1, 0}, 4, nullptr, nullptr, 7);
    EXPECT_EQ(b.result, InflateResult::DONE);
    EXPECT_EQ(b.width, 1u);
    EXPECT_EQ(b.state.tableEntries, 2u);
    EXPECT_NE(b.table[0] & ENTRY_LITERAL, 0u);
    EXPECT_EQ(EntryValue(b.table[0]), 2u);
    EXPECT_EQ(EntryBits(b.table[0]), 1u);
    EXPECT_NE(b.table[1] & ENTRY_INVALID, 0u);
}

TEST(InflateBuildHuffTable, OverSubscribedLengthsAllocateNothing) {
    Build b;
    // A pointer the builder could not have produced shows that it leaves `table` untouched on bad
    // lengths. Three codes of one bit are one too many.
    HuffEntry sentinel;
    b.table = &sentinel;
    BuildFrom(b, {1, 1, 1}, 3, nullptr, nullptr, 7);
    EXPECT_EQ(b.result, InflateResult::BAD_LENGTHS);
    EXPECT_EQ(b.table, &sentinel);
    EXPECT_EQ(b.state.tableEntries, 0u);
    EXPECT_EQ(InflateLiveBlocks(), 0);
    // Without this the destructor would try to free a local variable.
    b.table = nullptr;
}

TEST(InflateBuildHuffTable, WidthIsRaisedToTheShortestAndLoweredToTheLongestLength) {
    Build raised;
    // A first level of 1 bit cannot hold a 3-bit code, so the width rises to 3, giving 8 slots.
    BuildFrom(raised, std::vector<uint32_t>(8, 3), 8, nullptr, nullptr, 1);
    EXPECT_EQ(raised.result, InflateResult::DONE);
    EXPECT_EQ(raised.width, 3u);
    EXPECT_EQ(raised.state.tableEntries, 8u);

    Build lowered;
    std::vector<uint32_t> lengths(19, 0);
    for (uint32_t s = 0; s < 16; s++) lengths[s] = 4;
    // No code is longer than 4 bits, so the asked 7 falls to 4, giving 16 slots.
    BuildFrom(lowered, lengths, 19, nullptr, nullptr, 7);
    EXPECT_EQ(lowered.result, InflateResult::DONE);
    EXPECT_EQ(lowered.width, 4u);
    EXPECT_EQ(lowered.state.tableEntries, 16u);
}

TEST(InflateBuildHuffTable, RunningOutOfMemoryLeavesNothingAllocated) {
    for (int32_t nth : {1}) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        Build b;
        SetInflateAllocFailure(nth);
        BuildFrom(b, FixedLitLengths(), FIRST_LENGTH_SYMBOL, lengthBase, lengthExtra, 7);
        SetInflateAllocFailure(0);
        EXPECT_EQ(b.result, InflateResult::NO_MEMORY);
        EXPECT_EQ(InflateLiveBlocks(), 0);
        b.table = nullptr;  // must not be used
    }
}

// Random complete codes with long lengths: every symbol decodes to itself
// with exactly its length, through as many levels as it takes.
TEST(InflateBuildHuffTable, RandomCompleteCodesDecodeEverySymbol) {
    std::mt19937 rng(1951);
    for (int round = 0; round < 300; round++) {
        // The sizes and longest lengths follow deflate's three alphabets: 30 distances and 288
        // literals and lengths up to 15 bits, 19 code lengths up to 7.
        uint32_t n = round % 3 == 0 ? 30 : round % 3 == 1 ? 19 : 288;
        uint32_t maxLen = round % 3 == 1 ? 7 : 15;
        // Split random leaves of a full tree until it has enough of them.
        std::vector<uint32_t> leaves = {1, 1};
        // The result lies between 2 and n, so there is a symbol for every leaf.
        uint32_t wanted = 2 + static_cast<uint32_t>(rng()) % (n - 1);  // mt19937 gives 32 bits
        for (int tries = 0; leaves.size() < wanted && tries < 10000; tries++) {
            size_t pick = rng() % leaves.size();
            if (leaves[pick] >= maxLen) continue;
            // Splitting a leaf turns one code into two that are a bit longer, which keeps the code
            // complete: {1, 1} becomes {2, 1, 2}, and 1/4 + 1/2 + 1/4 = 1. Stopping early is
            // therefore harmless.
            leaves[pick]++;
            leaves.push_back(leaves[pick]);
        }
        std::vector<uint32_t> lengths(n, 0);
        std::vector<uint32_t> symbols(n);
        for (uint32_t i = 0; i < n; i++) symbols[i] = i;
        std::shuffle(symbols.begin(), symbols.end(), rng);
        for (size_t i = 0; i < leaves.size(); i++) lengths[symbols[i]] = leaves[i];

        uint32_t asked = 5 + round % 5;
        Build b;
        BuildFrom(b, lengths, n, nullptr, nullptr, asked);
        ASSERT_EQ(b.result, InflateResult::DONE);
        std::vector<uint32_t> codes = CanonicalCodes(lengths);
        for (uint32_t symbol = 0; symbol < n; symbol++) {
            if (lengths[symbol] == 0) continue;
            uint32_t used = 0;
            // Random bits above the code stand for the rest of the stream and must not change the
            // entry found. With a 15-bit code they reach bit 30, so they still fit.
            uint32_t padding = (static_cast<uint32_t>(rng()) & 0xFFFF) << lengths[symbol];
            HuffEntry slot = Lookup(b.table, b.width, Reverse(codes[symbol], lengths[symbol]) | padding, &used);
            ASSERT_NE(slot, 0u);
            ASSERT_EQ(EntryValue(slot), symbol)
                << "round " << round << " width " << b.width << " length " << lengths[symbol];
            ASSERT_EQ(used, lengths[symbol]);
        }
    }
}

}  // namespace
