// The packed program when memory runs out: a sentence on standard error and
// exit status 5, through the usual end (the trace's last line, the lock let
// go), never an abort.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

class OutOfMemoryTest : public testing::Test, public WizardRunFixture {};

// A snapshot of an 8192 by 8192 screen needs 256 MiB at once, under an
// address space of about 100 MB.
TEST_F(OutOfMemoryTest, SaysSoAndEndsWithStatus5) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under ulimit -v";
#endif
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed, "snapshot " + folder.Path("big.png") + "\nclick 102\n",
                              "SFX_SCREEN=8192x8192 sh -c 'ulimit -v 100000 && exec \"$0\"'");
    EXPECT_EQ(run.status, 5) << run.Joined();
    EXPECT_NE(run.err.find("Out of memory: this program needs more memory than the system gives it"), std::string::npos)
        << run.err;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "exit 5");
    EXPECT_FALSE(fs::exists(folder.Path("big.png")));
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
    }
}

// The snapshot of a 4096 by 4096 screen under limits from too small for its
// pixels to enough: memory runs out in the copy of the pixels or in the PNG
// writer's own buffers, each of which ends with the message and no file.
TEST_F(OutOfMemoryTest, ASnapshotOutOfMemoryInThePngWriterSaysSo) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under ulimit -v";
#endif
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    int messages = 0;
    for (int limit = 100000; limit <= 200000; limit += 10000) {
        std::string picture = folder.Path("big" + std::to_string(limit) + ".png");
        WizardRun run = RunPacked(packed, "snapshot " + picture + "\nclick 102\n",
                                  "SFX_SCREEN=4096x4096 sh -c 'ulimit -v " + std::to_string(limit) +
                                      " && exec \"$0\"'");
        ASSERT_TRUE(run.status == 1 || run.status == 5) << limit << " KB: " << run.Joined();
        EXPECT_EQ(fs::exists(picture), run.status == 1) << limit << " KB";
        if (run.status == 5) {
            messages++;
            EXPECT_NE(run.err.find("Out of memory:"), std::string::npos) << limit << " KB: " << run.err;
        }
    }
    EXPECT_GT(messages, 0);
}

// The whole run under address space limits from too small for the loader
// to map the C library to enough: each run ends as the loader's failure
// (127), with the message (5) or done (1), never by a signal, wherever
// memory runs out on the way.
TEST_F(OutOfMemoryTest, NoLimitEndsInACrash) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under ulimit -v";
#endif
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    int messages = 0;
    for (int limit = 3000; limit <= 12000; limit += 500) {
        WizardRun run = RunPacked(packed, "click 101\nclick 101\nwait 102 Terminer\nclick 102\n",
                                  "sh -c 'ulimit -v " + std::to_string(limit) + " && exec \"$0\"'");
        EXPECT_TRUE(run.status == 1 || run.status == 5 || run.status == 127) << limit << " KB: " << run.Joined();
        if (run.status == 5) {
            messages++;
            EXPECT_NE(run.err.find("Out of memory:"), std::string::npos) << limit << " KB: " << run.err;
        }
    }
    EXPECT_GT(messages, 0);
}

}  // namespace
