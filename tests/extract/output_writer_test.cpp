// The output writer and its progress accounting, observed through the
// recording front end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "extract/extract.h"
#include "extract/recording_front_end.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"

namespace {

// The size of outputFile at each progress report, -1 while none is open.
std::vector<LONG> sizesAtProgress;
void (*recordProgress)(int32_t perMille);

void NoteSizeAndRecord(int32_t perMille) {
    sizesAtProgress.push_back(outputFile > 0 ? _llseek(outputFile, 0, 2) : -1);
    recordProgress(perMille);
}

const std::vector<RecordedCall>& Calls() { return frontEndRecording.calls; }

int Count(FrontEndCall call) { return static_cast<int>(frontEndRecording.Calls(call).size()); }

class OutputWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallRecordingFrontEnd();
        recordProgress = extractFrontEnd.ReportProgress;
        extractFrontEnd.ReportProgress = NoteSizeAndRecord;
        sizesAtProgress.clear();
        totalBytes = 10000000;
        bytesDone = 0;
        bytesSinceYield = 0;
        outputWriteFailed = 0;
        entryStream.stopped = 0;
        outputFile = HFILE_ERROR;
    }

    // A file in a fresh folder, reached as drive D:.
    HFILE CreateOutput() {
        folder = std::filesystem::temp_directory_path() /
                 ("sfx-output-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        setenv("SFX_DRIVE_D", folder.c_str(), 1);
        KernelResetForTests();  // the drive table is read once, at first use
        return _lcreat("D:\\OUT.BIN", 0);
    }

    void TearDown() override {
        if (outputFile > 0) _lclose(outputFile);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

TEST_F(OutputWriterTest, NothingHappensForZeroBytesOrAnEmptyCatalogue) {
    AddProgress(0);
    totalBytes = 0;
    AddProgress(200000);
    EXPECT_EQ(bytesDone, 0);
    EXPECT_EQ(bytesSinceYield, 0);
    EXPECT_TRUE(Calls().empty());
}

// Three flushes of the 32 KB window make 98,304 bytes; the fourth passes
// 100,000 and pumps the front end, after which counting restarts.
TEST_F(OutputWriterTest, TheFourthFullFlushPumps) {
    for (int flush = 1; flush <= 3; flush++) {
        AddProgress(32768);
        EXPECT_EQ(Count(FrontEndCall::Pump), 0) << "flush " << flush;
    }
    AddProgress(32768);
    EXPECT_EQ(Count(FrontEndCall::Pump), 1);
    EXPECT_EQ(Count(FrontEndCall::Progress), 4);
    EXPECT_EQ(bytesSinceYield, 0);
    EXPECT_EQ(bytesDone, 4 * 32768);
    // The pump came after the fourth progress report.
    EXPECT_EQ(Calls().back().call, FrontEndCall::Pump);
}

TEST_F(OutputWriterTest, ExactlyOneHundredThousandBytesDoNotPump) {
    AddProgress(100000);
    EXPECT_EQ(Count(FrontEndCall::Pump), 0);
    EXPECT_EQ(bytesSinceYield, 100000);
    AddProgress(1);
    EXPECT_EQ(Count(FrontEndCall::Pump), 1);
    EXPECT_EQ(bytesSinceYield, 0);
}

TEST_F(OutputWriterTest, ProgressIsPerMilleWithTheFormulaOfEachSideOfOneMillion) {
    struct Case {
        int32_t total;
        int32_t done;
        int32_t perMille;
    };
    const Case cases[] = {
        {1000000, 999999, 999},  // (done * 1000) / total
        {1000000, 1000000, 1000}, {999, 333, 333},
        {1999999, 1999000, 1000},                            // done / (total / 1000): 1999000 / 1999
        {1000001, 999, 0},        {1000000, 1500000, 1500},  // a retried entry counts twice
    };
    for (const Case& c : cases) {
        frontEndRecording.calls.clear();
        totalBytes = c.total;
        bytesDone = c.done - 1;
        AddProgress(1);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].call, FrontEndCall::Progress);
        EXPECT_EQ(Calls()[0].perMille, c.perMille) << c.total << " " << c.done;
    }
}

TEST_F(OutputWriterTest, ProgressIsReportedBeforeTheBytesReachTheFile) {
    outputFile = CreateOutput();
    ASSERT_GT(outputFile, 0);
    std::vector<BYTE> data(32768, 0x5A);
    WriteOutput(&entryStream, data.data(), 0, 32768);
    WriteOutput(&entryStream, data.data(), 32768, 100);
    ASSERT_EQ(sizesAtProgress.size(), 2u);
    EXPECT_EQ(sizesAtProgress[0], 0);
    EXPECT_EQ(sizesAtProgress[1], 32768);
    EXPECT_EQ(_llseek(outputFile, 0, 2), 32868);
    EXPECT_EQ(outputWriteFailed, 0);
}

// Only the low 16 bits of the count are written: a count of 65,536 + 10
// writes 10 bytes (the window is never that large), yet accounts it all.
TEST_F(OutputWriterTest, WritesTheLowSixteenBitsOfTheCountAtTheOffset) {
    outputFile = CreateOutput();
    std::vector<BYTE> data(70000, 0x11);
    WriteOutput(&entryStream, data.data(), 500, 65536 + 10);
    EXPECT_EQ(_llseek(outputFile, 0, 2), 510);
    EXPECT_EQ(bytesDone, 65546);
}

TEST_F(OutputWriterTest, AFailedWriteIsRemembered) {
    BYTE data[16] = {};
    outputFile = HFILE_ERROR;
    WriteOutput(&entryStream, data, 0, sizeof data);
    EXPECT_EQ(outputWriteFailed, 1);
    EXPECT_EQ(bytesDone, 16);  // the accounting is unchanged

    // The failure stops the decoder: nothing more is taken.
    EXPECT_EQ(entryStream.stopped, 1);
    WriteOutput(&entryStream, data, 16, sizeof data);
    EXPECT_EQ(bytesDone, 16);

    outputWriteFailed = 0;
    entryStream.stopped = 0;
    outputFile = CreateOutput();
    HFILE closed = outputFile;
    _lclose(closed);
    outputFile = closed;
    WriteOutput(&entryStream, data, 0, sizeof data);
    EXPECT_EQ(outputWriteFailed, 1);
    outputFile = HFILE_ERROR;
}

}  // namespace
