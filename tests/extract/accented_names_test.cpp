// Names with accents, as each tool stores them, arrive as the same host
// names after packing and extraction: sfx-pack writes them in code page 437,
// the extractor reads them so and the layer gives the host its UTF-8 names.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_run.h"

namespace {

const char* const ACCENTED_NAMES[] = {"Résumé.txt", "Dossier élève/Ça va.txt", "Übersicht/naïve café.TXT",
                                      "lisezmoi.txt"};

class AccentedNamesTest : public ::testing::TestWithParam<ZipTool> {
protected:
    ScratchFolder folder;
};

TEST_P(AccentedNamesTest, ArriveAsTheSameHostNames) {
    std::string tree = folder.Path("tree");
    for (const char* name : ACCENTED_NAMES) {
        std::filesystem::path path = std::filesystem::path(tree) / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path.string(), std::string("contenu de ") + name + "\n");
    }
    std::string zip = folder.Path("archive.zip");
    int made = GetParam() == ZipTool::InfoZip
                   ? RunCommand("cd " + ShellQuote(tree) + " && LC_ALL=C.UTF-8 zip -q -r -X " + ShellQuote(zip) + " .")
                   : MakeZip(folder, GetParam(), tree, zip);
    ASSERT_EQ(made, 0);
    std::string dest = folder.Path("dest");
    std::filesystem::create_directory(dest);
    DriverRun run = RunDriver(folder, PackZip(folder, zip), dest);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ListTree(dest), ListTree(tree));
    for (const char* name : ACCENTED_NAMES) {
        EXPECT_EQ(ReadFile(dest + "/" + name), std::string("contenu de ") + name + "\n") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, AccentedNamesTest,
                         ::testing::Values(ZipTool::InfoZip, ZipTool::PythonZipfile, ZipTool::SevenZip),
                         [](const auto& info) { return std::string(ZipToolName(info.param)); });

}  // namespace
