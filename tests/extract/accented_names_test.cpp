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
                         [](const auto& test) { return std::string(ZipToolName(test.param)); });

// What the user reads names the files as they are made: the status line,
// the overwrite question and the retry box show each name in the Windows
// character set it is created in, not the code page 437 bytes stored.
TEST(AccentedTextsTest, TheTextsShowTheNamesOfTheFiles) {
    ScratchFolder folder;
    const std::string sub =
        "Donn\xC3\xA9"
        "es";
    const std::string creme =
        "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
        "e.txt";
    const std::string gateau = "G\xC3\xA2teau \xC3\xA0 l'orange.txt";
    std::string tree = folder.Path("tree");
    std::filesystem::create_directories(tree + "/" + sub);
    WriteFile(tree + "/" + sub + "/" + creme, "cr\xC3\xA8me\n");
    WriteFile(tree + "/" + sub + "/" + gateau, "g\xC3\xA2teau\n");
    std::string packed = folder.Path("packed.exe");
    std::string messages;
    ASSERT_EQ(RunSfxPack("--confirm-overwrite", tree, packed, &messages), 0) << messages;

    std::string dest = folder.Path("dest");
    std::filesystem::create_directories(dest + "/" + sub + "/" + gateau);  // a folder in the way
    WriteFile(dest + "/" + sub + "/" + creme, "old");
    std::string shown = DosPath(dest) + "\\" + sub;
    DriverOptions options;
    options.script = "click 113\nanswer no\n";
    DriverRun run = RunDriver(folder, packed, dest, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(dest + "/" + sub + "/" + creme), "cr\xC3\xA8me\n");
    EXPECT_EQ(run.Texts(),
              (std::vector<std::string>{CopyingText(shown), CopyingText(shown + "\\" + creme), "dialog 108",
                                        "enddialog 108 0", CopyingText(shown + "\\" + gateau),
                                        RetryBoxLine(shown + "\\" + gateau), "answer no", "done 1"}));
    std::string question = "Le fichier \"" + shown + "\\" + creme +
                           "\" existe d\xC3\xA9j\xC3\xA0.  Faut-il l'\xC3\xA9"
                           "craser ?";
    EXPECT_TRUE(run.Has("settext 112 \"" + Quoted(question) + "\"")) << ::testing::PrintToString(run.trace);
}

}  // namespace
