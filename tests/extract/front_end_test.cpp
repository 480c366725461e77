// The extraction driver as its front end hears it: real archives made by
// Python's zipfile and sfx-pack, extracted in this process through the
// recording front end, which answers the questions from lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "driver_run.h"
#include "extract/extract.h"
#include "extract/recording_front_end.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"

namespace {

using Paths = std::vector<std::string>;

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        KernelResetForTests();
        longNameSupport = 1;
        InstallRecordingFrontEnd();
        out = folder.Path("out");
        std::filesystem::create_directory(out);
        dest = DosPath(out);
    }

    // Extracts the archive of `entries` into `out`, with the given setting
    // of confirmOverwrite.
    void Extract(const std::vector<RawEntry>& entries, bool confirm = false) {
        ExtractPacked(PackZip(folder, MakeRawZip(folder, entries, "run.zip")), confirm);
    }

    void ExtractPacked(const std::string& packed, bool confirm = false) {
        ASSERT_LT(DosPath(packed).size(), size_t{PATH_SIZE});
        std::strcpy(programPath, DosPath(packed).c_str());
        OpenArchive();
        ASSERT_GE(archiveFile, 0);
        confirmOverwrite = confirm ? 1 : 0;
        std::strcpy(destPath, dest.c_str());
        ExtractAll();
        EXPECT_EQ(destPath, dest);
        _close(archiveFile);
        archiveFile = -1;
    }

    std::vector<RecordedCall> Calls(FrontEndCall call) const { return frontEndRecording.Calls(call); }
    Paths PathsOf(FrontEndCall call) const { return frontEndRecording.Paths(call); }
    std::string At(const std::string& name) const { return dest + "\\" + name; }

    ScratchFolder folder;
    std::string out;
    std::string dest;
};

// Every entry begins with its path, name and size and ends with how it
// went; the one whose name climbs out is passed over without a question.
TEST_F(FrontEndTest, EachEntryIsReportedWithItsNameSizeAndOutcome) {
    Extract({{"docs/", 0, 0x10, ""},
             {"docs/a.txt", 8, 0x20, "aaaa"},
             {"../up.txt", 0, 0x20, "u"},
             {"b.txt", 0, 0x20, "bbbbbb"}});
    EXPECT_EQ(PathsOf(FrontEndCall::EntryBegins),
              (Paths{At("docs"), At("docs\\a.txt"), At("..\\up.txt"), At("b.txt")}));
    std::vector<RecordedCall> begun = Calls(FrontEndCall::EntryBegins);
    ASSERT_EQ(begun.size(), 4u);
    EXPECT_EQ(begun[1].name, "docs\\a.txt");
    EXPECT_EQ(begun[1].size, 4u);
    EXPECT_EQ(begun[1].method, 8);
    EXPECT_EQ(begun[3].perMille, 363);  // a.txt's 4 bytes of 11; the stored copies count nothing
    std::vector<RecordedCall> ended = Calls(FrontEndCall::EntryEnds);
    ASSERT_EQ(ended.size(), 4u);
    EXPECT_EQ(ended[0].failure, FAIL_NONE);
    EXPECT_EQ(ended[2].failure, FAIL_CLIMBS_OUT);
    EXPECT_EQ(ended[2].path, At("..\\up.txt"));
    EXPECT_TRUE(Calls(FrontEndCall::AskRetry).empty());
    EXPECT_TRUE(Calls(FrontEndCall::AskOverwrite).empty());
    ASSERT_EQ(frontEndRecording.calls.back().call, FrontEndCall::Done);
    EXPECT_EQ(frontEndRecording.calls.back().completed, 1);
    EXPECT_EQ(ReadFile(out + "/docs/a.txt"), "aaaa");
    EXPECT_FALSE(FileExists(folder.path + "/up.txt"));
}

// The question names the file it is about; No keeps it, Yes to all
// replaces it and the next without asking again.
TEST_F(FrontEndTest, TheOverwriteQuestionIsAboutTheEntryAndItsAnswersHold) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(out + "/" + name, "old");
    frontEndRecording.overwriteAnswers = {OW_NO, OW_YESALL};
    Extract({{"a.txt", 0, 0x20, "new a"}, {"b.txt", 8, 0x20, "new b"}, {"c.txt", 0, 0x20, "new c"}}, true);
    EXPECT_EQ(PathsOf(FrontEndCall::AskOverwrite), (Paths{At("a.txt"), At("b.txt")}));
    EXPECT_EQ(ReadFile(out + "/a.txt"), "old");
    EXPECT_EQ(ReadFile(out + "/b.txt"), "new b");
    EXPECT_EQ(ReadFile(out + "/c.txt"), "new c");
    EXPECT_EQ(confirmOverwrite, 0);
    // The kept file ends as nothing failed.
    std::vector<RecordedCall> ended = Calls(FrontEndCall::EntryEnds);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0].failure, FAIL_NONE);
}

// The retry question carries the failure; Again begins the entry once
// more, Skip ends it with that failure (its damaged file removed), Stop
// ends the run.
TEST_F(FrontEndTest, TheRetryQuestionCarriesTheFailureAndItsAnswersHold) {
    std::string packed = PackZip(folder,
                                 MakeRawZip(folder,
                                            {{"damaged.txt", 0, 0x20, "stored bytes"}, {"after.txt", 0, 0x20, "after"}},
                                            "damaged.zip"));
    DamageFirst(packed, "stored bytes");
    frontEndRecording.retryAnswers = {RETRY_AGAIN, RETRY_SKIP};
    ExtractPacked(packed);
    std::vector<RecordedCall> asked = Calls(FrontEndCall::AskRetry);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].path, At("damaged.txt"));
    EXPECT_EQ(asked[0].failure, FAIL_BAD_CRC);
    EXPECT_EQ(PathsOf(FrontEndCall::EntryBegins), (Paths{At("damaged.txt"), At("damaged.txt"), At("after.txt")}));
    std::vector<RecordedCall> ended = Calls(FrontEndCall::EntryEnds);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].failure, FAIL_BAD_CRC);
    EXPECT_FALSE(FileExists(out + "/damaged.txt"));
    EXPECT_EQ(frontEndRecording.calls.back().completed, 1);

    InstallRecordingFrontEnd();
    frontEndRecording.retryAnswers = {RETRY_STOP};
    ExtractPacked(packed);
    EXPECT_EQ(PathsOf(FrontEndCall::EntryBegins), (Paths{At("damaged.txt")}));
    ASSERT_EQ(frontEndRecording.calls.back().call, FrontEndCall::Done);
    EXPECT_EQ(frontEndRecording.calls.back().completed, 0);
}

// A stop asked at the second pump, before the second entry: the first is
// written, the second not begun, and the run reports itself stopped.
TEST_F(FrontEndTest, AStopBeforeAnEntryEndsTheRunThere) {
    frontEndRecording.stopAtPump = 2;
    Extract({{"one.txt", 0, 0x20, "1"}, {"two.txt", 0, 0x20, "2"}});
    EXPECT_EQ(PathsOf(FrontEndCall::EntryBegins), (Paths{At("one.txt")}));
    ASSERT_EQ(Calls(FrontEndCall::Done).size(), 1u);
    EXPECT_EQ(Calls(FrontEndCall::Done)[0].completed, 0);
    EXPECT_TRUE(FileExists(out + "/one.txt"));
    EXPECT_FALSE(FileExists(out + "/two.txt"));
}

// With nobody to ask, an existing file is kept and the rest extracted.
TEST_F(FrontEndTest, TheSilentFrontEndKeepsExistingFilesAndExtractsTheRest) {
    extractFrontEnd = silentFrontEnd;
    WriteFile(out + "/kept.txt", "old");
    Extract({{"kept.txt", 0, 0x20, "new"}, {"sub/new.txt", 8, 0x20, "made"}}, true);
    EXPECT_EQ(ReadFile(out + "/kept.txt"), "old");
    EXPECT_EQ(ReadFile(out + "/sub/new.txt"), "made");
    EXPECT_TRUE(frontEndRecording.calls.empty());
}

}  // namespace
