// The CRC-32 against zlib's: every length and alignment around the step
// sizes of the routine, a long buffer, and a CRC carried across pieces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "extract/crc32_paths.h"
#include "extract/extract.h"

namespace {

// The fixed seed gives the same bytes on every run, so a failing offset and length can be
// reproduced.
std::vector<BYTE> RandomBytes(size_t count) {
    std::mt19937 random(1234);
    std::vector<BYTE> bytes(count);
    for (BYTE& b : bytes) b = static_cast<BYTE>(random());
    return bytes;
}

// zlib takes the finished CRC of the preceding bytes, 0 at the start, and Crc32 is held to the
// same convention.
uint32_t Oracle(uint32_t crc, const BYTE* data, size_t length) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

TEST(Crc32Test, AgreesWithZlibAtEveryLengthAndAlignment) {
    std::vector<BYTE> data = RandomBytes(1 << 20);
    EXPECT_EQ(Crc32(0, data.data(), 0), 0u);
    // The standard check value of CRC-32 for these nine digits, a test that does not depend on
    // zlib.
    EXPECT_EQ(Crc32(0, reinterpret_cast<const BYTE*>("123456789"), 9), 0xCBF43926u);
    // Sixteen consecutive starting offsets reach every alignment modulo 16, whatever address the
    // vector got.
    for (size_t offset = 0; offset < 16; offset++) {
        for (size_t length = 0; length < 600; length++) {
            ASSERT_EQ(Crc32(0, data.data() + offset, length), Oracle(0, data.data() + offset, length))
                << offset << " " << length;
        }
    }
    EXPECT_EQ(Crc32(0, data.data() + 3, data.size() - 3), Oracle(0, data.data() + 3, data.size() - 3));
}

TEST(Crc32Test, CarriesAcrossPieces) {
    std::vector<BYTE> data = RandomBytes(200000);
    uint32_t whole = Oracle(0, data.data(), data.size());
    // None but 64 and 5000 divides 200000, so the others end on a short piece: 32768 leaves 3392
    // bytes for the seventh call.
    for (size_t piece : {1u, 7u, 64u, 5000u, 32768u}) {
        uint32_t crc = 0;
        for (size_t at = 0; at < data.size(); at += piece) {
            crc = Crc32(crc, data.data() + at, std::min(piece, data.size() - at));
        }
        EXPECT_EQ(crc, whole) << piece;
    }
}

// Whichever way this processor takes, the others must agree with zlib too.
TEST(Crc32Test, EveryWayOfComputingAgrees) {
    std::vector<BYTE> data = RandomBytes(70000);
    for (CrcPath path : {CRC_BY_TABLES, CRC_BY_FOLDING, CRC_BY_WIDE_FOLDING}) {
        // A way this processor lacks is skipped without failing the test.
        if (!CrcPathAvailable(path)) continue;
        for (size_t length : {0u, 15u, 63u, 64u, 127u, 128u, 129u, 1000u, 5000u, 69999u}) {
            // The nonzero starting CRC shows that each way takes in the value carried over. Data
            // starts one byte in, so 69999 is the longest length that still fits the 70000 bytes.
            EXPECT_EQ(Crc32By(path, 0x12345678u, data.data() + 1, length), Oracle(0x12345678u, data.data() + 1, length))
                << path << " " << length;
        }
    }
}

}  // namespace
