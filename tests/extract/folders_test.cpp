// The folder services and the three elementary file services, with and
// without the long-name services, on a fresh drive C:.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "../kernel/kernel_fixture.h"
#include "extract/extract.h"

namespace {

// The parameter is the value of longNameSupport, so each test body runs once with 0 and once with
// 1.
class FoldersTest : public KernelTest, public ::testing::WithParamInterface<int16_t> {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // Set after the base set-up, so that nothing done there can replace the parameter's value.
        longNameSupport = GetParam();
    }
    bool IsFolder(const std::string& relative) const { return std::filesystem::is_directory(Host(relative)); }
};

TEST_P(FoldersTest, ParentFoldersAreMadeShortestFirstAndNeverTheLastComponent) {
    // The doubled separator must not end the chain early or change the caller's buffer, which is
    // compared afterwards.
    char path[PATH_SIZE] = "C:\\OUT\\docs\\\\readme.txt";
    MakeParentFolders(path);
    EXPECT_STREQ(path, "C:\\OUT\\docs\\\\readme.txt");
    EXPECT_TRUE(IsFolder("OUT/docs"));
    EXPECT_FALSE(std::filesystem::exists(Host("OUT/docs/readme.txt")));

    char atRoot[PATH_SIZE] = "C:\\readme.txt";
    MakeParentFolders(atRoot);
    char tiny[PATH_SIZE] = "C:";
    MakeParentFolders(tiny);
    EXPECT_STREQ(tiny, "C:");
    // The one entry is OUT from the first call: a file name at the root and a bare drive have no
    // parents to make.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);
}

TEST_P(FoldersTest, AFolderTreeIsMadeWithItsParentsAndSaysWhetherItWasNew) {
    // 1 means that the last folder was made by this call; a folder already there, the root and a
    // path too short to name one all give 0.
    EXPECT_EQ(MakeFolderTree("C:\\X\\Y\\Z"), 1);
    EXPECT_TRUE(IsFolder("X/Y/Z"));
    EXPECT_EQ(MakeFolderTree("C:\\X\\Y\\Z"), 0);
    EXPECT_EQ(MakeFolderTree("C:\\"), 0);
    EXPECT_EQ(MakeFolderTree("C"), 0);
    // A trailing separator of either kind ends the chain as well: the
    // folder is made on the way, so the last call finds it there.
    EXPECT_EQ(MakeFolderTree("C:\\OUT\\"), 0);
    EXPECT_TRUE(IsFolder("OUT"));
    EXPECT_EQ(MakeFolderTree("C:\\A/B/"), 0);
    EXPECT_TRUE(IsFolder("A/B"));
    EXPECT_EQ(MakeFolderTree("C:\\S/T"), 1);
    // Unlike MakeParentFolders, the chain includes the last component, here R.
    MakeFolderChain("C:\\P/Q/R");
    EXPECT_TRUE(IsFolder("P/Q/R"));
}

TEST_P(FoldersTest, FilesAreRemovedButFoldersAreNot) {
    WriteHostFile("file.txt", "x");
    std::filesystem::create_directory(Host("folder"));
    EXPECT_EQ(RemoveFile("C:\\file.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("file.txt")));
    EXPECT_EQ(RemoveFile("C:\\folder"), -1);
    EXPECT_TRUE(IsFolder("folder"));
    EXPECT_EQ(RemoveFile("C:\\missing.txt"), -1);
    // MakeFolder reports an existing folder as a failure, where MakeFolderTree just answers 0.
    EXPECT_EQ(MakeFolder("C:\\folder"), -1);
    EXPECT_EQ(MakeFolder("C:\\new"), 0);
}

TEST_P(FoldersTest, ShortPathNamesComeFromTheServiceOnlyWithLongNames) {
    std::filesystem::create_directories(Host("Dossier long"));
    WriteHostFile("Dossier long/Fichier long.txt", "x");
    char out[PATH_SIZE] = "untouched";
    const char* path = "C:\\Dossier long\\Fichier long.txt";
    if (!longNameSupport) {
        // Without long names the path is copied as it stands. The size of 10 does not cut it: all
        // 32 characters arrive, so the buffer must have room for the whole path.
        EXPECT_EQ(ShortPathName(path, out, 10), std::strlen(path));
        EXPECT_STREQ(out, path);
        return;
    }
    // The stated size decides, not the length of the result: 79 is refused with the buffer left
    // alone, though the short path has only 24 characters, and 80 is accepted.
    EXPECT_EQ(ShortPathName(path, out, 79), 0);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(ShortPathName(path, out, 80), std::strlen("C:\\DOSSIE~1\\FICHIE~1.TXT"));
    EXPECT_STREQ(out, "C:\\DOSSIE~1\\FICHIE~1.TXT");
    EXPECT_EQ(ShortPathName("C:\\missing\\x", out, PATH_SIZE), 0);
}

INSTANTIATE_TEST_SUITE_P(Services, FoldersTest, ::testing::Values<int16_t>(0, 1),
                         [](const ::testing::TestParamInfo<int16_t>& test) {
                             return test.param ? "LongNames" : "ShortNames";
                         });

}  // namespace
