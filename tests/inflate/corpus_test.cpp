// Every file of the fuzzing corpus, read as the fuzzer reads it, through the
// decoder and through zlib: wherever zlib decodes a stream to its end, our
// output is the same (or, when an allocation was made to fail, whole windows
// of it); where zlib stops at a fault, the two agree up to there. Decoded again after a stream that fills the whole window with other
// bytes, every stream gives the same result and output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fuzz/fuzz_input.h"
#include "inflate/inflate_internal.h"
#include "support.h"

namespace {

TEST(InflateFuzzCorpus, MatchesZlibWhereverZlibDecodes) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SFX_SOURCE_DIR "/fuzz/corpus/inflate")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    BitWriter filler;
    PutStoredBlock(filler, true, MixedData(32768, 9));
    const Bytes fillerStream = filler.Finish();
    int decodedByZlib = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        Bytes bytes = ReadHostFile(file.string());
        FuzzInput input = ReadFuzzInput(bytes.data(), bytes.size());
        SetInflateAllocFailure(input.failingAllocation);
        Decoded ours = DecodeStream(input.stream);
        SetInflateAllocFailure(0);
        EXPECT_EQ(InflateLiveBlocks(), 0);
        if (input.failingAllocation == 0) {
            ASSERT_EQ(DecodeStream(fillerStream).result, 1);
            Decoded again = DecodeStream(input.stream);
            EXPECT_EQ(again.result, ours.result);
            EXPECT_TRUE(again.output == ours.output) << "the output depends on the stream decoded before";
        }
        Bytes expected;
        if (!ZlibInflateRaw(input.stream, expected)) {
            // What zlib wrote before the fault it stopped at, ours wrote too.
            size_t common = std::min(ours.output.size(), expected.size());
            EXPECT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<long>(common), ours.output.begin()));
            continue;
        }
        decodedByZlib++;
        if (input.failingAllocation != 0 && ours.result == 0) {
            EXPECT_EQ(ours.output.size() % 32768, 0u);
            EXPECT_LE(ours.output.size(), expected.size());
            EXPECT_TRUE(std::equal(ours.output.begin(), ours.output.end(), expected.begin()));
            continue;
        }
        EXPECT_EQ(ours.result, 1);
        EXPECT_TRUE(ours.output == expected);
    }
    EXPECT_GT(decodedByZlib, 0);
}

}  // namespace
