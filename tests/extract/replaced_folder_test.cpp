// Someone replaces a folder of the destination by a symbolic link to a
// folder outside it while a large extraction runs: the files that come
// after must not go through the link. Whatever the layer does with them
// (into the folder it had, wherever that now is inside the box, or a retry
// box), nothing appears outside the destination.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "driver_run.h"

namespace {

constexpr int FILE_COUNT = 3000;

std::string NumberedName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "f-%05d.txt", number);
    return name;
}

// Waits for `trigger` to appear, then puts a link to `outside` in the
// place of `folder` (moved aside to `movedTo`, or removed when that is
// empty). Gives up waiting after a minute.
void ReplaceWhenItAppears(const std::string& trigger, const std::string& folder, const std::string& movedTo,
                          const std::string& outside, std::atomic<bool>* replaced) {
    namespace fs = std::filesystem;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(trigger) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A removed folder goes aside first: files may still be coming into it.
    std::string aside = movedTo.empty() ? folder + ".gone" : movedTo;
    std::error_code failed;
    fs::rename(folder, aside, failed);
    if (!failed) fs::create_directory_symlink(outside, folder, failed);
    *replaced = !failed;
    for (int tries = 0; movedTo.empty() && tries < 100; ++tries) {
        std::error_code busy;
        fs::remove_all(aside, busy);
        if (!busy && !fs::exists(aside)) break;
    }
}

std::string Answers(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; i++) text += line + "\n";
    return text;
}

struct Replacement {
    const char* what;
    const char* replaced;  // the folder of the destination replaced by the link
    const char* movedTo;   // where it goes ("": removed)
};

class ReplacedFolderTest : public ::testing::TestWithParam<Replacement> {};

TEST_P(ReplacedFolderTest, NothingAppearsOutsideTheDestination) {
    const Replacement& replacement = GetParam();
    ScratchFolder folder;
    std::string box = folder.Path("box");
    std::filesystem::create_directories(box + "/dest");
    std::filesystem::create_directories(box + "/outside");
    // Files two folders down, so that the folders below the link are made
    // again as well as the files; Info-ZIP zip stores them in the order
    // given, the folders first.
    std::filesystem::create_directories(folder.Path("tree/sub/in"));
    std::string names = "sub/\nsub/in/\n";
    for (int i = 1; i <= FILE_COUNT; ++i) {
        WriteFile(folder.Path("tree/sub/in/" + NumberedName(i)), "contenu " + std::to_string(i) + "\n");
        names += "sub/in/" + NumberedName(i) + "\n";
    }
    WriteFile(folder.Path("names.txt"), names);
    std::string zip = folder.Path("many.zip");
    ASSERT_EQ(RunCommand("cd " + ShellQuote(folder.Path("tree")) + " && zip -q -X " + ShellQuote(zip) + " -@ < " +
                         ShellQuote(folder.Path("names.txt"))),
              0);
    std::string packed = PackZip(folder, zip);

    std::atomic<bool> replaced{false};
    std::string moved = *replacement.movedTo == '\0' ? "" : box + "/dest/" + replacement.movedTo;
    std::thread replacer(ReplaceWhenItAppears, box + "/dest/sub/in/" + NumberedName(FILE_COUNT / 10),
                         box + "/dest/" + replacement.replaced, moved, box + "/outside", &replaced);
    DriverOptions options;
    options.environment = "SFX_DRIVE_D=" + ShellQuote(box);
    // The files that cannot be made once the link stands get the retry box.
    options.script = Answers("answer no", FILE_COUNT);
    DriverRun run = RunDriver(folder, packed, "D:\\dest", options);
    replacer.join();
    ASSERT_TRUE(replaced) << replacement.what;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count("error \"the script"), 0) << run.output;  // no box the script did not expect

    EXPECT_TRUE(ListTree(box + "/outside").empty()) << replacement.what;
    for (const std::string& path : ListTree(box)) {
        EXPECT_TRUE(path == "outside" || path == "dest" || path.rfind("dest/", 0) == 0) << path;
    }
    // The run was still going when the link came.
    EXPECT_GT(run.Count("messagebox"), 0) << replacement.what;
}

INSTANTIATE_TEST_SUITE_P(During, ReplacedFolderTest,
                         ::testing::Values(Replacement{"the entries' folder moved aside", "sub/in", "sub/in-before"},
                                           Replacement{"a folder above it moved aside", "sub", "sub-before"},
                                           Replacement{"the entries' folder removed", "sub/in", ""}),
                         [](const ::testing::TestParamInfo<Replacement>& test) {
                             return std::string(test.index == 0   ? "EntriesFolderMoved"
                                                : test.index == 1 ? "FolderAboveMoved"
                                                                  : "EntriesFolderRemoved");
                         });

}  // namespace
