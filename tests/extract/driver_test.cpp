// The extraction driver end to end: real archives packed with sfx-pack,
// extracted by extract-driver-app with the scripted user answering, the
// window's messages read from the trace and the result read on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "driver_run.h"

namespace {

// Where the status text naming `dosPath` was sent, whatever the progress;
// -1 when it never was.
int StatusIndex(const std::vector<std::string>& events, const std::string& dosPath, size_t from = 0) {
    std::string tail = " \" Copie de : " + Quoted(dosPath) + "\"";
    for (size_t i = from; i < events.size(); i++) {
        if (events[i].rfind("progress ", 0) == 0 && events[i].size() > tail.size() &&
            events[i].compare(events[i].size() - tail.size(), tail.size(), tail) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The events without the scripted user's own lines.
std::vector<std::string> WithoutScript(const std::vector<std::string>& events) {
    std::vector<std::string> kept;
    for (const std::string& line : events) {
        if (line.rfind("script ", 0) != 0) kept.push_back(line);
    }
    return kept;
}

class DriverTest : public ::testing::Test {
protected:
    std::string Dest(const std::string& name) {
        std::string dest = folder.Path(name);
        std::filesystem::create_directory(dest);
        return dest;
    }
    ScratchFolder folder;
};

// Each tool's archive of the sample tree extracts whole, with dates and
// read-only as recorded, through both kinds of file services; a folder
// entry's status comes before its files' and destPath ends as it began.
TEST_F(DriverTest, ArchivesOfRealToolsExtractWholeWithDatesAndAttributes) {
    std::string tree = MakeSampleTree(folder);
    chmod((tree + "/docs/notes/court.txt").c_str(), 0444);
    for (ZipTool tool : {ZipTool::InfoZip, ZipTool::SevenZip, ZipTool::PythonZipfile}) {
        for (bool shortNames : {false, true}) {
            std::string label = std::string(ZipToolName(tool)) + (shortNames ? "-short" : "-long");
            SCOPED_TRACE(label);
            std::string zip = folder.Path(label + ".zip");
            ASSERT_EQ(MakeZip(folder, tool, tree, zip), 0);
            std::string dest = Dest("out-" + label);
            DriverOptions options;
            options.shortNames = shortNames;
            DriverRun run = RunDriver(folder, PackZip(folder, zip), dest, options);
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(CompareWithArchive(folder, zip, dest), "");
            EXPECT_EQ(run.Count("messagebox"), 0);
            EXPECT_EQ(run.Count("done "), 1);
            EXPECT_TRUE(run.Has("destpath \"" + Quoted(DosPath(dest)) + "\""));
            std::vector<std::string> events = run.Events();
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front().rfind("progress 0 \" Copie de : ", 0), 0u) << events.front();
            EXPECT_EQ(events.back(), "done 1");
            if (tool == ZipTool::InfoZip) {
                int folderStatus = StatusIndex(events, DosPath(dest) + "\\docs");
                ASSERT_GE(folderStatus, 0);
                EXPECT_GT(StatusIndex(events, DosPath(dest) + "\\docs\\long.txt"), folderStatus);
            }
        }
    }
}

// The low 16 bits of the external attributes, without the folder bit, are
// the file's DOS attributes; the date and time are the central header's.
TEST_F(DriverTest, FilesGetTheirRecordedAttributesDateAndTime) {
    std::string zip = MakeRawZip(folder,
                                 {{"plain.txt", 0, 0x00, "p"},
                                  {"read-only.txt", 8, 0x21, "r"},
                                  {"hidden.txt", 0, 0x22, "h"},
                                  {"system.txt", 8, 0x0024, "s"},
                                  {"high-bits.txt", 0, 0x81A40020, "u"}},
                                 "attributes.zip");
    for (bool shortNames : {false, true}) {
        std::string out = Dest(shortNames ? "short" : "long");
        DriverOptions options;
        options.shortNames = shortNames;
        DriverRun run = RunDriver(folder, PackZip(folder, zip), out, options);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(CompareWithArchive(folder, zip, out), "");
    }
}

// A destination typed with its trailing backslash gets no second one, and
// destPath ends at its initial length, backslash included.
TEST_F(DriverTest, ADestinationWithATrailingBackslashKeepsItsLength) {
    std::string zip = MakeRawZip(folder, {{"a.txt", 0, 0x20, "a"}, {"sub/b.txt", 8, 0x20, "bbb"}}, "two.zip");
    std::string out = Dest("out");
    DriverOptions options;
    options.environment = "SFX_DRIVE_D=" + ShellQuote(out);
    DriverRun run = RunDriver(folder, PackZip(folder, zip), "D:\\", options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events(),
              (std::vector<std::string>{CopyingLine(0, "D:\\a.txt"), CopyingLine(0, "D:\\sub\\b.txt"), "done 1"}));
    EXPECT_TRUE(run.Has("destpath \"D:\\\\\""));
    // The stored copy accounts nothing; the deflated entry's one flush does.
    EXPECT_EQ(run.Count("progress "), 3);
    EXPECT_TRUE(run.Has("progress 750"));  // 3 of the 4 bytes
    EXPECT_EQ(ReadFile(out + "/sub/b.txt"), "bbb");
}

TEST_F(DriverTest, AnArchiveWithoutEntriesOnlyReportsItsEnd) {
    std::string zip = MakeRawZip(folder, {}, "empty.zip");
    DriverRun run = RunDriver(folder, PackZip(folder, zip), Dest("out"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events(), (std::vector<std::string>{"done 1"}));
}

// Empty files and folders only: there is no total to count against, and
// the progress sent is 0.
TEST_F(DriverTest, AnArchiveOfEmptyEntriesReportsProgressZero) {
    std::string zip = MakeRawZip(folder, {{"d/", 0, 0x10, ""}, {"d/empty.txt", 8, 0x20, ""}}, "nothing.zip");
    std::string out = Dest("out");
    DriverRun run = RunDriver(folder, PackZip(folder, zip), out);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Events(), (std::vector<std::string>{CopyingLine(0, DosPath(out) + "\\d"),
                                                      CopyingLine(0, DosPath(out) + "\\d\\empty.txt"), "done 1"}));
    EXPECT_EQ(std::filesystem::file_size(out + "/d/empty.txt"), 0u);
}

// With confirmation on: Escape leaves the question up, No keeps the file,
// Enter answers Yes, Yes to all replaces the rest without asking. A name
// with an accent is asked about too (its OEM bytes name the same file for
// the test as for the creation), and the question shows it as the file is
// named: the OEM byte 82h as the Windows "é".
TEST_F(DriverTest, TheOverwriteQuestionKeepsReplacesOrStopsAsking) {
    std::string zip = MakeRawZip(folder,
                                 {{"e1.txt", 0, 0x20, "new1"},
                                  {"D\x82tails.txt", 8, 0x20, "new2"},
                                  {"e3.txt", 0, 0x20, "new3"},
                                  {"e4.txt", 8, 0x20, "new4"},
                                  {"e5.txt", 0, 0x20, "new5"},
                                  {"fresh.txt", 0, 0x20, "new6"}},
                                 "six.zip");
    std::string out = Dest("out");
    for (const char* name : {"e1.txt", "D\xC3\xA9tails.txt", "e3.txt", "e4.txt", "e5.txt"}) {
        WriteFile(out + "/" + name, "old");
    }
    auto question = [&](const std::string& name) {
        return "wait 112 Le fichier \"" + DosPath(out) + "\\" + name +
               "\" existe d\xC3\xA9j\xC3\xA0.  Faut-il l'\xC3\xA9"
               "craser ?\n";
    };
    DriverOptions options;
    options.script = question("e1.txt") + "key Escape\nclick 115\n" + question("D\xC3\xA9tails.txt") +
                     "key Return\nclick 114\n";
    DriverRun run = RunDriver(folder, PackZip(folder, zip, "--confirm-overwrite"), out, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count("dialog 108"), 3) << ::testing::PrintToString(run.Events());
    EXPECT_EQ(run.Count("messagebox"), 0);
    EXPECT_EQ(ReadFile(out + "/e1.txt"), "old");
    EXPECT_EQ(ReadFile(out + "/D\xC3\xA9tails.txt"), "new2");
    EXPECT_EQ(ReadFile(out + "/e3.txt"), "new3");
    EXPECT_EQ(ReadFile(out + "/e4.txt"), "new4");
    EXPECT_EQ(ReadFile(out + "/e5.txt"), "new5");
    EXPECT_EQ(ReadFile(out + "/fresh.txt"), "new6");
    EXPECT_EQ(run.Events().back(), "done 1");
}

// A folder entry replaces a file of its name without asking. A name that
// ends in a slash, or in a backslash as DOS tools write it, is a folder
// whatever its attributes say (Java's tools give folder entries 0); an
// empty entry without that end is a folder only with the folder bit.
TEST_F(DriverTest, FolderEntriesReplaceFilesAndANameEndingInASeparatorIsAFolder) {
    std::string zip = MakeRawZip(folder,
                                 {{"docs/", 0, 0x10, ""},
                                  {"docs/a.txt", 0, 0x20, "a"},
                                  {"plain/", 0, 0x00, ""},
                                  {"d\\e\\", 0, 0x20, ""},
                                  {"a\\b\\c", 0, 0x20, ""},
                                  {"bit", 0, 0x10, ""},
                                  {"empty", 0, 0x20, ""}},
                                 "folders.zip");
    std::string out = Dest("out");
    WriteFile(out + "/docs", "a file in the way");
    WriteFile(out + "/plain", "another one");
    DriverRun run = RunDriver(folder, PackZip(folder, zip, "--confirm-overwrite"), out);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> expected;
    for (const char* shown : {"docs", "docs\\a.txt", "plain", "d\\e", "a\\b\\c", "bit", "empty"}) {
        expected.push_back(CopyingLine(0, DosPath(out) + "\\" + shown));
    }
    expected.push_back("done 1");
    EXPECT_EQ(run.Events(), expected);
    EXPECT_EQ(ReadFile(out + "/docs/a.txt"), "a");
    for (const char* made : {"docs", "plain", "d/e", "bit"}) {
        EXPECT_TRUE(std::filesystem::is_directory(out + "/" + made)) << made;
    }
    for (const char* made : {"a/b/c", "empty"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + made)) << made;
        EXPECT_EQ(std::filesystem::file_size(out + "/" + made), 0u) << made;
    }
}

// An entry without a name (an empty one, one that starts with NUL, a bare
// folder "/") would be the destination folder itself: nothing is made of
// it, its retry box names the folder, and every later entry is extracted
// as it would be without it.
TEST_F(DriverTest, AnEntryWithoutANameGetsTheRetryBoxAndTheOthersGoOn) {
    std::string zip = MakeRawZip(folder,
                                 {{"a.txt", 0, 0x20, "a"},
                                  {"", 0, 0x20, "lost"},
                                  {"b.txt", 8, 0x20, "bb"},
                                  {"<NUL>hidden.txt", 0, 0x20, "lost"},
                                  {"sub/c.txt", 0, 0x20, "c"},
                                  {"/", 0, 0x10, ""},
                                  {"d.txt", 0, 0x20, "d"}},
                                 "nameless.zip");
    for (bool shortNames : {false, true}) {
        std::string out = Dest(shortNames ? "short" : "long");
        DriverOptions options;
        options.shortNames = shortNames;
        options.script = "answer yes\nanswer no\nanswer no\nanswer no\n";
        DriverRun run = RunDriver(folder, PackZip(folder, zip), out, options);
        EXPECT_EQ(run.status, 0) << run.output;
        std::string shown = DosPath(out) + "\\";
        EXPECT_EQ(run.Texts(),
                  (std::vector<std::string>{CopyingText(shown + "a.txt"), CopyingText(shown), RetryBoxLine(shown),
                                            "answer yes", CopyingText(shown), RetryBoxLine(shown), "answer no",
                                            CopyingText(shown + "b.txt"), CopyingText(shown), RetryBoxLine(shown),
                                            "answer no", CopyingText(shown + "sub\\c.txt"), CopyingText(shown),
                                            RetryBoxLine(shown), "answer no", CopyingText(shown + "d.txt"), "done 1"}));
        EXPECT_EQ(ListTree(out), (std::vector<std::string>{"a.txt", "b.txt", "d.txt", "sub", "sub/c.txt"}));
        EXPECT_EQ(ReadFile(out + "/b.txt"), "bb");
        EXPECT_EQ(ReadFile(out + "/sub/c.txt"), "c");
    }
}

// A damaged entry fails on every attempt. Yes retries it whole (the file it
// left now exists, so the question comes back), No goes on with the next
// entry, Cancel stops the run.
TEST_F(DriverTest, TheRetryBoxRetriesSkipsOrCancels) {
    std::string zip = MakeRawZip(folder, {{"bad.txt", 0, 0x20, "hello world"}, {"good.txt", 0, 0x20, "fine"}},
                                 "damaged.zip");
    DamageFirst(zip, "hello world");
    std::string packed = PackZip(folder, zip, "--confirm-overwrite");

    std::string out = Dest("retried");
    DriverOptions options;
    options.script = "answer yes\nclick 113\nanswer no\n";
    DriverRun run = RunDriver(folder, packed, out, options);
    EXPECT_EQ(run.status, 0) << run.output;
    std::string bad = CopyingLine(0, DosPath(out) + "\\bad.txt");
    std::string box = RetryBoxLine(DosPath(out) + "\\bad.txt");
    std::vector<std::string> events = WithoutScript(run.Events());
    EXPECT_EQ(events, (std::vector<std::string>{bad, box, "answer yes", bad, "dialog 108", "enddialog 108 0", box,
                                                "answer no", CopyingLine(0, DosPath(out) + "\\good.txt"), "done 1"}));
    EXPECT_EQ(ReadFile(out + "/good.txt"), "fine");

    out = Dest("cancelled");
    options.script = "answer cancel\n";
    run = RunDriver(folder, packed, out, options);
    EXPECT_EQ(run.status, 1) << run.output;
    events = run.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2],
              "progress 0 \" Copie annul\xC3\xA9"
              "e\"");
    EXPECT_EQ(events.back(), "done 0");
    EXPECT_FALSE(FileExists(out + "/good.txt"));
}

// Escape leaves the cancel confirmation up and Enter goes on; a cancel
// confirmed during the last entry stops it at once, its file removed, and
// the run ends without a last message.
TEST_F(DriverTest, ACancelConfirmedDuringTheLastEntryStopsIt) {
    std::string text = Repeated("le renard brun saute par-dessus le chien paresseux", 20000);
    std::string zip = MakeRawZip(folder, {{"big1.txt", 8, 0x20, text}, {"big2.txt", 8, 0x21, text}}, "big.zip");
    std::string out = Dest("out");
    auto status = [&](const char* name) { return "wait 106 \" Copie de : " + DosPath(out) + "\\" + name + "\"\n"; };
    DriverOptions options;
    options.script = status("big1.txt") + "click 102\nwait 109\nkey Escape\nkey Return\n" + status("big2.txt") +
                     "click 102\nclick 108\n";
    DriverRun run = RunDriver(folder, PackZip(folder, zip), out, options);
    EXPECT_EQ(run.status, 4) << run.output;
    EXPECT_TRUE(run.Has("enddialog 107 109"));
    EXPECT_TRUE(run.Has("enddialog 107 108"));
    EXPECT_EQ(run.Count("done"), 0);
    EXPECT_EQ(ReadFile(out + "/big1.txt"), text);
    EXPECT_FALSE(FileExists(out + "/big2.txt"));
    EXPECT_EQ(run.Count("messagebox"), 0);
}

}  // namespace
