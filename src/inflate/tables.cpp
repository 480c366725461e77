// The constant tables of deflate (RFC 1951, sections 3.2.5 and 3.2.7).
#include "inflate/inflate_internal.h"

// Literal/length symbols 257..285; 286 and 287 stand for no length (extra
// bits of NO_LENGTH_EXTRA make their slots ENTRY_INVALID).
const uint16_t lengthBase[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL] = {3,   4,   5,   6,   7,   8,  9,  10,
                                                                          11,  13,  15,  17,  19,  23, 27, 31,
                                                                          35,  43,  51,  59,  67,  83, 99, 115,
                                                                          131, 163, 195, 227, 258, 0,  0};
// Indexed like lengthBase, by symbol minus FIRST_LENGTH_SYMBOL, so the two must stay in step.
// Symbol 265 is index 8: base 11 with 1 extra bit covers lengths 11 and 12. MakeEntry adds the
// count here to the code's length to get the bits a slot accounts for, and must test for
// NO_LENGTH_EXTRA before that sum.
const uint16_t lengthExtra[FIXED_LIT_LEN_SYMBOLS - FIRST_LENGTH_SYMBOL] = {0,
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           0,
                                                                           1,
                                                                           1,
                                                                           1,
                                                                           1,
                                                                           2,
                                                                           2,
                                                                           2,
                                                                           2,
                                                                           3,
                                                                           3,
                                                                           3,
                                                                           3,
                                                                           4,
                                                                           4,
                                                                           4,
                                                                           4,
                                                                           5,
                                                                           5,
                                                                           5,
                                                                           5,
                                                                           0,
                                                                           NO_LENGTH_EXTRA,
                                                                           NO_LENGTH_EXTRA};

// Each base is the one before it plus 2 to the power of that symbol's extra bits, so the ranges
// meet without gap or overlap: symbol 4 covers 5 and 6, and symbol 5 starts at 7. The last reaches
// 24577 + 8191 = 32768, exactly WINDOW_SIZE. MakeEntry does not check its index, so no symbol past
// the end of this table may be given a code.
const uint16_t distBase[MAX_DIST_SYMBOLS] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// With the longest code, 15 bits, the largest count here makes 28 bits for a slot, which fits the
// 8-bit field that EntryBits reads.
const uint16_t distExtra[MAX_DIST_SYMBOLS] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Position in the header to symbol: the fifth length sent belongs to symbol 8. BuildHuffTable
// wants its lengths indexed by symbol, so they have to be stored through this table, with 0 for
// the symbols a shorter header leaves out.
const uint32_t codeLengthOrder[CODE_LENGTH_SYMBOLS] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// Entry n is 2 to the power n, minus 1: maskBits[5] is 31. Entry 0 makes a field of no bits come
// out as 0, and 16 is the widest mask the element type holds.
const uint16_t maskBits[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                               0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
