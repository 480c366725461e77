// Every file of the fuzzing corpus, through the decoder and through zlib:
// wherever zlib decodes a stream to its end, our output is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "inflate/inflate_internal.h"
#include "support.h"

namespace {

TEST(InflateFuzzCorpus, MatchesZlibWhereverZlibDecodes)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SFX_SOURCE_DIR "/fuzz/corpus/inflate")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int decodedByZlib = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        Bytes stream = ReadHostFile(file.string());
        Decoded ours = DecodeThroughFiles(stream);
        EXPECT_EQ(InflateLiveBlocks(), 0);
        Bytes expected;
        if (!ZlibInflateRaw(stream, expected)) continue;
        decodedByZlib++;
        EXPECT_EQ(ours.result, 1);
        EXPECT_TRUE(ours.output == expected);
    }
    EXPECT_GT(decodedByZlib, 0);
}

}  // namespace
