// Cases the mutation run (fuzz/extract_mutation.py) found, made again from
// a real archive with the same bytes changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "driver_run.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The only entry's name cut to nothing in its central header, with the
// destination not made yet: the entry names the destination itself. It once
// became a file in the destination's place; the destination must be a
// folder, the entry fail into the retry box, and nothing appear beside the
// destination.
TEST(MutationFindings, AnEmptyNameNeverTakesTheDestinationsPlace) {
    ScratchFolder folder;
    std::string zip = folder.Path("archive.zip");
    std::string tree = folder.Path("tree");
    std::filesystem::create_directories(tree);
    WriteFile(tree + "/lisezmoi.txt", "Bonjour, voici une petite archive.\n");
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string packed = PackZip(folder, zip);
    std::string data = ReadFile(packed);
    size_t end = data.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    size_t central = Get32(data, end + 16);
    ASSERT_EQ(data.compare(central + 46, 12, "lisezmoi.txt"), 0);
    // The name goes, and the directory is that much shorter.
    Put16(&data, central + 28, 0);
    data.erase(central + 46, 12);
    end -= 12;
    Put32(&data, end + 12, Get32(data, end + 12) - 12);
    WriteFile(packed, data);

    std::string box = folder.Path("box");
    std::filesystem::create_directories(box);
    DriverOptions options;
    options.environment = "SFX_DRIVE_D=" + ShellQuote(box);
    for (int i = 0; i < 20; i++) options.script += "answer no\n";
    DriverRun run = RunDriver(folder, packed, "D:\\dest", options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_GE(run.Count("messagebox"), 1);
    EXPECT_TRUE(IsFolder(box + "/dest"));
    for (const std::string& path : ListTree(box)) {
        EXPECT_TRUE(path == "dest" || path.rfind("dest/", 0) == 0) << path;
    }
}

}  // namespace
