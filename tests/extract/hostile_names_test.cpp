// Entry names are outside input: whatever they hold, nothing may appear
// outside the destination folder. The whole scratch tree is listed after
// the run. Drive D: is the box around the destination and C: a folder in it,
// so a name that escaped through ".." (held at the drive's root) or through
// a drive prefix would land where the listing sees it.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_run.h"

namespace {

class HostileNamesTest : public ::testing::TestWithParam<bool> {};

TEST_P(HostileNamesTest, NothingAppearsOutsideTheDestination) {
    ScratchFolder folder;
    std::string box = folder.Path("box");
    std::filesystem::create_directories(box + "/dest");
    std::filesystem::create_directories(box + "/c");
    std::string longName(300, 'n');
    std::string zip = MakeRawZip(folder,
                                 {{"../x", 0, 0x20, "1"},
                                  {"a/../../x", 8, 0x20, "2"},
                                  {"..\\x", 0, 0x20, "3"},
                                  {"../up/", 0, 0x10, ""},
                                  {"/etc/x", 0, 0x20, "4"},
                                  {"C:\\x", 0, 0x20, "5"},
                                  {"C:x", 8, 0x20, "6"},
                                  {"nul<NUL>/../../x", 0, 0x20, "7"},
                                  {longName, 0, 0x20, "8"},
                                  {"", 0, 0x20, "9"},
                                  {".", 0, 0x20, "10"}},
                                 "hostile.zip");
    DriverOptions options;
    options.shortNames = GetParam();
    options.environment = "SFX_DRIVE_D=" + ShellQuote(box) + " SFX_DRIVE_C=" + ShellQuote(box + "/c");
    // The 300-character name, the empty one and "." name no file that can
    // be written: each gets the retry box, and a retry fails again.
    options.script = "answer yes\nanswer no\nanswer no\nanswer no\n";
    DriverRun run = RunDriver(folder, PackZip(folder, zip), "D:\\dest", options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count("messagebox"), 4);
    EXPECT_EQ(run.Count("error"), 0);

    for (const std::string& path : ListTree(box)) {
        EXPECT_TRUE(path == "c" || path == "dest" || path.rfind("dest/", 0) == 0) << path;
    }
    EXPECT_EQ(ReadFile(box + "/dest/etc/x"), "4");
    EXPECT_EQ(ReadFile(box + "/dest/C:/x"), "5");
    EXPECT_EQ(ReadFile(box + "/dest/C:x"), "6");
    EXPECT_EQ(ReadFile(box + "/dest/nul"), "7");
    // Every entry was announced, the passed-over ones included.
    int announced = 0;
    for (const std::string& line : run.trace) {
        announced += line.rfind("progress ", 0) == 0 && line.find("\" Copie de : D:\\\\dest\\\\") != std::string::npos
                         ? 1
                         : 0;
    }
    EXPECT_EQ(announced, 11 + 1);  // one retry
}

INSTANTIATE_TEST_SUITE_P(Services, HostileNamesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "ShortNames" : "LongNames";
                         });

}  // namespace
