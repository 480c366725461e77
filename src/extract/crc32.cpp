// CRC-32 of the ZIP format (reflected polynomial EDB88320h). Checking what is
// written must cost little beside decoding it, so long runs are folded with
// carry-less multiplication where the processor has it, in four independent
// lanes (128 bytes a step with the 256-bit form, else 64); what is left, and
// every byte on processors without it, goes through eight tables, eight
// bytes a step.
//
// Folding: read as a polynomial over GF(2) whose first bit has the highest
// degree, a 16-byte block A followed by n bits more contributes A * x^n to
// the message. A = Ahi * x^64 + Alo, and A * x^(128k) is congruent, modulo
// the CRC polynomial, to Ahi * (x^(128k+64) mod P) + Alo * (x^(128k) mod P),
// a value of under 96 bits that can be added into the block 16k bytes
// further on. The whole message thus shrinks to one block and a tail with
// the same remainder, whose CRC the tables then take.
#include <array>
#include <cstring>

#include "extract/crc32_paths.h"
#include "extract/extract.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SFX_CRC_CLMUL 1
#endif

namespace {

constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0] is the classic byte table; tables[k][b] is the CRC of byte b
// followed by k zero bytes, so eight bytes fold in with eight look-ups.
constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t crc = b;
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ ((crc & 1) ? POLYNOMIAL : 0);
        tables[0][b] = crc;
    }
    for (int k = 1; k < 8; k++) {
        for (uint32_t b = 0; b < 256; b++) {
            uint32_t previous = tables[k - 1][b];
            tables[k][b] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables tables = MakeTables();

uint32_t Load32(const BYTE* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;  // the host is little-endian, as the catalogue requires
}

// The register form of the CRC (inverted at neither end) over more bytes.
uint32_t TableCrc(uint32_t crc, const BYTE* data, size_t length) {
    while (length >= 8) {
        uint32_t low = Load32(data) ^ crc;
        uint32_t high = Load32(data + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
        data += 8;
        length -= 8;
    }
    while (length-- > 0) crc = (crc >> 8) ^ tables[0][(crc ^ *data++) & 0xFF];
    return crc;
}

#ifdef SFX_CRC_CLMUL

// x^n modulo the CRC polynomial, in the usual order (bit i is x^i).
constexpr uint64_t PowerModP(int n) {
    uint64_t remainder = 1;
    for (int i = 0; i < n; i++) {
        remainder <<= 1;
        if (remainder & (uint64_t{1} << 32)) remainder ^= 0x104C11DB7u;
    }
    return remainder;
}

// A polynomial of degree under 64 as a reflected 64-bit lane holds it:
// x^63 in bit 0. The product of two such lanes comes out one place short of
// a reflected 128-bit block, so each constant is taken one degree lower.
constexpr uint64_t Reflected(uint64_t polynomial) {
    uint64_t lane = 0;
    for (int m = 0; m < 64; m++) {
        if (polynomial & (uint64_t{1} << m)) lane |= uint64_t{1} << (63 - m);
    }
    return lane;
}

// Multipliers that carry a block 16k bytes forward: the low lane (the
// block's first eight bytes, Ahi) and the high lane (Alo).
constexpr uint64_t HighLaneMultiplier(int k) { return Reflected(PowerModP(128 * k + 63)); }
constexpr uint64_t LowLaneMultiplier(int k) { return Reflected(PowerModP(128 * k - 1)); }

__attribute__((target("pclmul,sse2"))) __m128i Fold(__m128i block, __m128i multipliers, __m128i next) {
    __m128i fromHigh = _mm_clmulepi64_si128(block, multipliers, 0x00);
    __m128i fromLow = _mm_clmulepi64_si128(block, multipliers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(fromHigh, fromLow), next);
}

__attribute__((target("pclmul,sse2"))) __m128i Load128(const BYTE* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The multipliers that carry a block 16 bytes forward.
__attribute__((target("pclmul,sse2"))) __m128i OneBlockMultipliers() {
    return _mm_set_epi64x(static_cast<int64_t>(LowLaneMultiplier(1)), static_cast<int64_t>(HighLaneMultiplier(1)));
}

// The end of both foldings: the single blocks behind `block` fold into it,
// then the tables take that block and the tail of under 16 bytes.
__attribute__((target("pclmul,sse2"))) uint32_t FinishFolding(__m128i block, const BYTE* data, size_t length) {
    const __m128i byOne = OneBlockMultipliers();
    while (length >= 16) {
        block = Fold(block, byOne, Load128(data));
        data += 16;
        length -= 16;
    }
    BYTE last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), block);
    return TableCrc(TableCrc(0, last, sizeof last), data, length);
}

// At least 64 bytes: four lanes 64 bytes apart fold forward together, then
// into each other, then single blocks follow; the tables take the one block
// left and the tail.
__attribute__((target("pclmul,sse2"))) uint32_t FoldedCrc(uint32_t crc, const BYTE* data, size_t length) {
    const __m128i byFour = _mm_set_epi64x(static_cast<int64_t>(LowLaneMultiplier(4)),
                                          static_cast<int64_t>(HighLaneMultiplier(4)));
    const __m128i byOne = OneBlockMultipliers();
    // The running CRC is the same as these bits added into the first four bytes.
    __m128i lane0 = _mm_xor_si128(Load128(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i lane1 = Load128(data + 16);
    __m128i lane2 = Load128(data + 32);
    __m128i lane3 = Load128(data + 48);
    data += 64;
    length -= 64;
    while (length >= 64) {
        lane0 = Fold(lane0, byFour, Load128(data));
        lane1 = Fold(lane1, byFour, Load128(data + 16));
        lane2 = Fold(lane2, byFour, Load128(data + 32));
        lane3 = Fold(lane3, byFour, Load128(data + 48));
        data += 64;
        length -= 64;
    }
    __m128i block = Fold(Fold(Fold(lane0, byOne, lane1), byOne, lane2), byOne, lane3);
    return FinishFolding(block, data, length);
}

__attribute__((target("avx2"))) __m256i Load256(const BYTE* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Two blocks side by side in each 256-bit lane, both carried by the same
// multipliers.
__attribute__((target("vpclmulqdq,avx2"))) __m256i Fold256(__m256i blocks, __m256i multipliers, __m256i next) {
    __m256i fromHigh = _mm256_clmulepi64_epi128(blocks, multipliers, 0x00);
    __m256i fromLow = _mm256_clmulepi64_epi128(blocks, multipliers, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(fromHigh, fromLow), next);
}

__attribute__((target("avx2"))) __m256i BothLanes(uint64_t low, uint64_t high) {
    return _mm256_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low), static_cast<int64_t>(high),
                             static_cast<int64_t>(low));
}

// At least 128 bytes, with 256-bit carry-less multiplication: four lanes of
// two blocks each, 128 bytes a step; then as FoldedCrc.
__attribute__((target("vpclmulqdq,avx2,pclmul"))) uint32_t WideFoldedCrc(uint32_t crc, const BYTE* data,
                                                                         size_t length) {
    const __m256i byEight = BothLanes(HighLaneMultiplier(8), LowLaneMultiplier(8));
    const __m256i byTwo = BothLanes(HighLaneMultiplier(2), LowLaneMultiplier(2));
    const __m128i byOne = OneBlockMultipliers();
    __m256i lane0 = _mm256_xor_si256(Load256(data), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(crc)));
    __m256i lane1 = Load256(data + 32);
    __m256i lane2 = Load256(data + 64);
    __m256i lane3 = Load256(data + 96);
    data += 128;
    length -= 128;
    while (length >= 128) {
        lane0 = Fold256(lane0, byEight, Load256(data));
        lane1 = Fold256(lane1, byEight, Load256(data + 32));
        lane2 = Fold256(lane2, byEight, Load256(data + 64));
        lane3 = Fold256(lane3, byEight, Load256(data + 96));
        data += 128;
        length -= 128;
    }
    __m256i pair = Fold256(Fold256(Fold256(lane0, byTwo, lane1), byTwo, lane2), byTwo, lane3);
    __m128i block = Fold(_mm256_castsi256_si128(pair), byOne, _mm256_extracti128_si256(pair, 1));
    return FinishFolding(block, data, length);
}

bool HasCarrylessMultiply() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

bool HasWideCarrylessMultiply() {
    static const bool has = HasCarrylessMultiply() && __builtin_cpu_supports("avx2") &&
                            __builtin_cpu_supports("vpclmulqdq");
    return has;
}

#endif

}  // namespace

bool CrcPathAvailable(CrcPath path) {
#ifdef SFX_CRC_CLMUL
    if (path == CRC_BY_FOLDING) return HasCarrylessMultiply();
    if (path == CRC_BY_WIDE_FOLDING) return HasWideCarrylessMultiply();
#endif
    return path == CRC_BY_TABLES;
}

// The folding ways need their minimum length; shorter runs take the tables.
uint32_t Crc32By(CrcPath path, uint32_t crc, const BYTE* data, size_t length) {
#ifdef SFX_CRC_CLMUL
    if (path == CRC_BY_WIDE_FOLDING && length >= 128) return ~WideFoldedCrc(~crc, data, length);
    if (path == CRC_BY_FOLDING && length >= 64) return ~FoldedCrc(~crc, data, length);
#endif
    (void)path;
    return ~TableCrc(~crc, data, length);
}

uint32_t Crc32(uint32_t crc, const BYTE* data, size_t length) {
#ifdef SFX_CRC_CLMUL
    if (length >= 128 && HasWideCarrylessMultiply()) return ~WideFoldedCrc(~crc, data, length);
    if (length >= 64 && HasCarrylessMultiply()) return ~FoldedCrc(~crc, data, length);
#endif
    return ~TableCrc(~crc, data, length);
}
