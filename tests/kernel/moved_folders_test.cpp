// A folder moved, exchanged or replaced by a link by someone else, between
// two calls or while a file is written in it: nothing is made through it
// where it went, and a file whose folder left its place before the file
// was closed does not count as written. The opens below a held folder
// refuse every link on the way, by openat2 and by the walk alike.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/host_cache/beneath.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned EXCHANGE = 2;  // RENAME_EXCHANGE

bool Exchange(const std::string& a, const std::string& b) {
    return syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), EXCHANGE) == 0;
}

class MovedFolders : public KernelTest {
public:
    using KernelTest::Host;

protected:
    void SetUp() override {
        KernelTest::SetUp();
        fs::create_directories(Host("d/sub"));
        fs::create_directories(Host("outside/sub"));
        // The folder is held once a file is made in it.
        ASSERT_TRUE(MakeFile("C:\\d\\sub\\first.txt"));
    }

    int16_t Create(const char* path) {
        int16_t handle = -1;
        return DosCreateFile(path, 0, &handle) == 0 ? handle : -1;
    }

    bool MakeFile(const char* path) {
        int16_t handle = Create(path);
        if (handle < 0) return false;
        uint16_t done = 0;
        return DosWrite(handle, "data\n", 5, &done) == 0 && DosClose(handle) == 0;
    }

    bool NothingOutside() const { return fs::is_empty(Host("outside/sub")) && !fs::exists(Host("outside/x.txt")); }
};

TEST_F(MovedFolders, AFolderReplacedByALinkIsNotMadeThrough) {
    fs::rename(Host("d/sub"), Host("d/sub-moved"));
    fs::create_directory_symlink(Host("outside/sub"), Host("d/sub"));
    EXPECT_FALSE(MakeFile("C:\\d\\sub\\second.txt"));
    EXPECT_TRUE(NothingOutside());
}

TEST_F(MovedFolders, AFolderExchangedWithALinkIsNotMadeThrough) {
    fs::create_directory_symlink(Host("outside/sub"), Host("d/link"));
    ASSERT_TRUE(Exchange(Host("d/sub"), Host("d/link")));
    EXPECT_FALSE(MakeFile("C:\\d\\sub\\second.txt"));
    EXPECT_TRUE(NothingOutside());
}

// Each case moves something while the file is open, after its creation:
// the file was made in the folder held, which no longer stands at its place.
struct Move {
    const char* name;
    void (*move)(const MovedFolders& test);
};

void MoveFolderAndMakeAnother(const MovedFolders& t) {
    fs::rename(t.Host("d/sub"), t.Host("d/sub-moved"));
    fs::create_directory(t.Host("d/sub"));
}

void ExchangeFolderWithLink(const MovedFolders& t) {
    fs::create_directory_symlink(t.Host("outside/sub"), t.Host("d/link"));
    ASSERT_TRUE(Exchange(t.Host("d/sub"), t.Host("d/link")));
}

void ExchangeFolderAbove(const MovedFolders& t) {
    fs::create_directories(t.Host("e/sub"));
    ASSERT_TRUE(Exchange(t.Host("d"), t.Host("e")));
}

void ReplaceTheFile(const MovedFolders& t) {
    fs::rename(t.Host("d/sub/second.txt"), t.Host("d/sub/aside.txt"));
    std::ofstream(t.Host("d/sub/second.txt")) << "other\n";
}

const Move kMoves[] = {
    {"FolderMovedAnotherMade", MoveFolderAndMakeAnother},
    {"FolderExchangedWithLink", ExchangeFolderWithLink},
    {"FolderAboveExchanged", ExchangeFolderAbove},
    {"FileReplaced", ReplaceTheFile},
};

class MovedWhileWritten : public MovedFolders, public ::testing::WithParamInterface<Move> {};

TEST_P(MovedWhileWritten, TheFileDoesNotCountAsWritten) {
    int16_t handle = Create("C:\\d\\sub\\second.txt");
    ASSERT_GE(handle, 0);
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(handle, "data\n", 5, &done), 0);
    GetParam().move(*this);
    // The close names the cause, for the command line to tell it from a
    // full disk.
    errno = 0;
    EXPECT_EQ(_lclose(handle), HFILE_ERROR);
    EXPECT_EQ(errno, ESTALE);
    EXPECT_TRUE(NothingOutside());
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedWhileWritten, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Move>& test) { return std::string(test.param.name); });

// The opens below a held folder, by openat2 and by the walk that stands in
// for it where the system has none: the same answers.
class OpenBeneathTest : public KernelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        OpenBeneathByWalkOnly(GetParam());
        fs::create_directories(Host("top/a/b"));
        fs::create_directories(Host("outside/b"));
        fs::create_directory_symlink(Host("outside"), Host("top/link"));
        fs::create_directory_symlink(Host("outside/b"), Host("top/a/last"));
        top = open(Host("top").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(top, 0);
    }

    void TearDown() override {
        close(top);
        OpenBeneathByWalkOnly(false);
        KernelTest::TearDown();
    }

    // 0 when it opens, else the error.
    int Opens(const std::string& relative) {
        int fd = OpenBeneath(top, relative, O_PATH | O_DIRECTORY);
        if (fd < 0) return errno;
        close(fd);
        return 0;
    }

    int top = -1;
};

TEST_P(OpenBeneathTest, OpensOnlyWhatLiesBeneathWithoutALinkOnTheWay) {
    EXPECT_EQ(Opens("a"), 0);
    EXPECT_EQ(Opens("a/b"), 0);
    EXPECT_NE(Opens("link"), 0);      // a link at the end
    EXPECT_NE(Opens("link/b"), 0);    // a link on the way
    EXPECT_NE(Opens("a/last"), 0);    // a link at the end, further down
    EXPECT_NE(Opens("../top/a"), 0);  // out and back in
    EXPECT_EQ(Opens("a/missing"), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenBeneathTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return std::string(test.param ? "WalkOneNameAtATime" : "Openat2WhereThereIsOne");
                         });

}  // namespace
