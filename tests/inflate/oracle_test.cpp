// Streams made by real compressors decode byte for byte to their input,
// through the real feed and a real output file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "support.h"

namespace {

// From empty to several windows, exact multiples of the window included.
const size_t sizes[] = {0, 1, 2, 100, 4999, 5000, 5001, 32767, 32768, 32769, 65536, 98304, 100000, 250000};

struct ZlibCase {
    int level;
    int strategy;
};

class InflateZlibStreams : public testing::TestWithParam<ZlibCase> {};

TEST_P(InflateZlibStreams, DecodeExactly) {
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // The size doubles as the seed, so a failing size gets the same bytes on every run.
        Bytes data = MixedData(size, static_cast<uint32_t>(size));
        Decoded decoded = DecodeStream(ZlibDeflateRaw(data, GetParam().level, GetParam().strategy));
        EXPECT_EQ(decoded.result, 1);
        EXPECT_TRUE(decoded.output == data);
    }
}

// 5 strategies times 10 levels give 50 cases. Level 0 brings in stored blocks, Z_HUFFMAN_ONLY
// streams without matches, and Z_FIXED streams without dynamic codes.
std::vector<ZlibCase> AllZlibCases() {
    std::vector<ZlibCase> cases;
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        for (int level = 0; level <= 9; level++) cases.push_back({level, strategy});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndStrategies, InflateZlibStreams, testing::ValuesIn(AllZlibCases()),
                         [](const testing::TestParamInfo<ZlibCase>& test) {
                             // The suffix has to be unique and made of letters, digits and
                             // underscores. Z_FIXED at level 9 gives level9_strategy4.
                             return "level" + std::to_string(test.param.level) + "_strategy" +
                                    std::to_string(test.param.strategy);
                         });

class InflateLibdeflateStreams : public testing::TestWithParam<int> {};

TEST_P(InflateLibdeflateStreams, DecodeExactly) {
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        Bytes data = MixedData(size, static_cast<uint32_t>(size) + 7);
        Decoded decoded = DecodeStream(LibdeflateRaw(data, GetParam()));
        EXPECT_EQ(decoded.result, 1);
        EXPECT_TRUE(decoded.output == data);
    }
}

// Range leaves out its end, so this runs levels 1 to 12.
INSTANTIATE_TEST_SUITE_P(Levels, InflateLibdeflateStreams, testing::Range(1, 13));

uint32_t Le32(const Bytes& b, size_t at) {
    // The bytes are promoted to int; the top one is cast first because a value of 0x80 or more
    // shifted by 24 would reach the sign bit. The caller checks that four bytes are there.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint32_t Le16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

struct ZipEntry {
    uint32_t method;
    Bytes data;
};

// The first entry of a ZIP archive, found through its central directory.
bool FirstZipEntry(const Bytes& zip, ZipEntry& entry) {
    if (zip.size() < 22) return false;
    // The end record takes 22 bytes, or more with an archive comment, so the search starts at the
    // last place it can begin and goes backwards. It can also stop at 0 without a match, hence the
    // second test of the signature.
    size_t end = zip.size() - 22;
    while (end > 0 && Le32(zip, end) != 0x06054b50) end--;
    if (Le32(zip, end) != 0x06054b50) return false;
    size_t central = Le32(zip, end + 16);
    if (central + 46 > zip.size() || Le32(zip, central) != 0x02014b50) return false;
    entry.method = Le16(zip, central + 10);
    // The size comes from the central directory, since a local header may hold 0 there when the
    // sizes follow the data.
    size_t compressed = Le32(zip, central + 20);
    size_t local = Le32(zip, central + 42);
    if (local + 30 > zip.size() || Le32(zip, local) != 0x04034b50) return false;
    // The name and extra lengths come from the local header, whose extra field can differ from the
    // central one. With the 9 bytes of "input.dat" and no extra field the data starts at local +
    // 39.
    size_t data = local + 30 + Le16(zip, local + 26) + Le16(zip, local + 28);
    if (data + compressed > zip.size()) return false;
    entry.data.assign(zip.begin() + static_cast<long>(data), zip.begin() + static_cast<long>(data + compressed));
    return true;
}

// Archives one file with `command` (run in a temporary folder holding
// "input.dat", writing "out.zip") and decodes its entry.
void CheckArchiver(const std::string& command) {
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // A new folder for each size, because zip would update an out.zip left from the size
        // before.
        TempFolder folder;
        Bytes data = MixedData(size, static_cast<uint32_t>(size) + 3);
        WriteHostFile(folder.host + "/input.dat", data);
        std::string line = "cd '" + folder.host + "' && " + command + " >/dev/null 2>&1";
        // A failed assertion leaves only this function, so the caller's next command is still
        // tried.
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
        ZipEntry entry;
        ASSERT_TRUE(FirstZipEntry(ReadHostFile(folder.host + "/out.zip"), entry));
        // Tiny inputs may be stored instead of deflated and are skipped below; from 1000 bytes on
        // deflate is required, so the skip can't hide every size.
        if (size >= 1000) {
            EXPECT_EQ(entry.method, 8u);
        }
        if (entry.method != 8) continue;
        Decoded decoded = DecodeStream(entry.data);
        EXPECT_EQ(decoded.result, 1);
        EXPECT_TRUE(decoded.output == data);
    }
}

TEST(InflateArchiverStreams, InfoZipEntriesDecodeExactly) {
    CheckArchiver("zip -q -9 out.zip input.dat");
    CheckArchiver("zip -q -1 out.zip input.dat");
}

TEST(InflateArchiverStreams, SevenZipDeflateEntriesDecodeExactly) {
    CheckArchiver("7zz a -tzip -mm=Deflate out.zip input.dat");
    CheckArchiver("7zz a -tzip -mm=Deflate -mx=9 out.zip input.dat");
}

}  // namespace
