// What stands at a file's name and is not the name's own file (a link, a
// file with another name, a FIFO) is never written, dated or given
// attributes through, and no call waits on it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "kernel_fixture.h"

namespace fs = std::filesystem;

class StandingFiles : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        alarm(20);  // a call that waits on the FIFO ends the test program
        fs::create_directories(Host("in"));
        WriteHostFile("target.txt", "outside\n");
        chmod(Host("target.txt").c_str(), 0444);
        before = Status("target.txt");
    }

    void TearDown() override {
        alarm(0);
        KernelTest::TearDown();
    }

    struct stat Status(const std::string& relative) const {
        struct stat info = {};
        lstat(Host(relative).c_str(), &info);
        return info;
    }

    void ExpectTargetUntouched() const {
        struct stat now = Status("target.txt");
        EXPECT_EQ(now.st_mode, before.st_mode);
        EXPECT_EQ(now.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(ReadHostFile("target.txt"), "outside\n");
    }

    // 5701h on an open handle: the carry flag.
    WORD SetDate(int16_t handle) {
        DOSREGS regs = {};
        regs.ax = 0x5701;
        regs.bx = static_cast<WORD>(handle);
        regs.cx = 0;
        regs.dx = (1 << 5) | 1;  // 1980-01-01
        return DOS3Call(&regs, nullptr);
    }

    // 3Ch: the handle, or -1.
    int16_t DosCreate(const char* path) {
        DOSREGS regs = {};
        return CallWithPath(0x3C00, path, &regs) ? -1 : static_cast<int16_t>(regs.ax);
    }

    struct stat before = {};
};

TEST_F(StandingFiles, ALinkIsReadThroughButNeverChangedThrough) {
    fs::create_symlink(Host("target.txt"), Host("in/link.txt"));
    EXPECT_EQ(CallPath(0x4301, "C:\\in\\link.txt", 0), 1);
    EXPECT_EQ(CallPath(0x4301, "C:\\in\\link.txt", 0x01), 1);
    EXPECT_EQ(DosOpen("C:\\in\\link.txt", 2), -1);
    int16_t handle = DosOpen("C:\\in\\link.txt");
    ASSERT_GE(handle, 0);
    char text[16] = {};
    EXPECT_EQ(_lread(handle, text, sizeof text), 8u);
    EXPECT_STREQ(text, "outside\n");
    EXPECT_EQ(SetDate(handle), 1);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    ExpectTargetUntouched();

    // Created, the name is a new file of its own; deleted, only the link goes.
    handle = DosCreate("C:\\in\\link.txt");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(_lwrite(handle, "new", 3), 3u);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_TRUE(S_ISREG(Status("in/link.txt").st_mode));
    EXPECT_EQ(ReadHostFile("in/link.txt"), "new");
    fs::create_symlink(Host("target.txt"), Host("in/other.txt"));
    EXPECT_EQ(CallPath(0x4100, "C:\\in\\other.txt"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("in/other.txt"))));
    ExpectTargetUntouched();
}

TEST_F(StandingFiles, AFileWithAnotherNameIsReplacedNotEmptied) {
    chmod(Host("target.txt").c_str(), 0644);
    before = Status("target.txt");
    fs::create_hard_link(Host("target.txt"), Host("in/hard.txt"));
    EXPECT_EQ(CallPath(0x4301, "C:\\in\\hard.txt", 0x01), 1);
    EXPECT_EQ(DosOpen("C:\\in\\hard.txt", 1), -1);
    int16_t handle = DosOpen("C:\\in\\hard.txt");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(SetDate(handle), 1);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    handle = DosCreate("C:\\in\\hard.txt");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(SetDate(handle), 0);  // the new file's own
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_EQ(Status("in/hard.txt").st_nlink, 1u);
    EXPECT_EQ(ReadHostFile("in/hard.txt"), "");
    ExpectTargetUntouched();
}

TEST_F(StandingFiles, AFifoIsOpenedWithoutWaitingAndReplacedWhenCreated) {
    ASSERT_EQ(mkfifo(Host("in/fifo").c_str(), 0644), 0);
    int16_t handle = DosOpen("C:\\in\\FIFO");  // found in other case too
    ASSERT_GE(handle, 0);
    char byte;
    EXPECT_EQ(_lread(handle, &byte, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_EQ(DosOpen("C:\\in\\fifo", 1), -1);
    EXPECT_EQ(CallPath(0x4301, "C:\\in\\fifo", 0x01), 1);
    handle = DosCreate("C:\\in\\fifo");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(_lwrite(handle, "data", 4), 4u);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_EQ(ReadHostFile("in/fifo"), "data");
}

// A link that leads nowhere is a name in the folder all the same: it opens
// for reading as a stand-in (so that a program that looks first sees it),
// and a creation replaces the link, never makes the file it names.
TEST_F(StandingFiles, ALinkThatLeadsNowhereIsThereAndReplacedWhenCreated) {
    fs::create_symlink(Host("missing.txt"), Host("in/dangling.txt"));
    int16_t handle = DosOpen("C:\\in\\dangling.txt");
    ASSERT_GE(handle, 0);
    char byte;
    EXPECT_EQ(_lread(handle, &byte, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_EQ(DosOpen("C:\\in\\dangling.txt", 1), -1);
    handle = DosCreate("C:\\in\\dangling.txt");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(_lwrite(handle, "new", 3), 3u);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_TRUE(S_ISREG(Status("in/dangling.txt").st_mode));
    EXPECT_EQ(ReadHostFile("in/dangling.txt"), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("missing.txt"))));
}

TEST_F(StandingFiles, ALinkToAFolderOnTheWayIsFollowed) {
    fs::create_directories(Host("real"));
    fs::create_directory_symlink(Host("real"), Host("in/folder"));
    int16_t handle = DosCreate("C:\\in\\folder\\f.txt");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(_lwrite(handle, "x", 1), 1u);
    EXPECT_EQ(SetDate(handle), 0);
    EXPECT_EQ(DosCloseHandle(handle), 0);
    EXPECT_EQ(CallPath(0x4301, "C:\\in\\folder\\f.txt", 0x01), 0);
    EXPECT_EQ(ReadHostFile("real/f.txt"), "x");
    EXPECT_EQ(Status("real/f.txt").st_mode & 0222, 0u);
    // At the name itself, a link to a folder is a folder: not replaced.
    EXPECT_EQ(DosCreate("C:\\in\\folder"), -1);
    EXPECT_TRUE(fs::is_symlink(Host("in/folder")));
}
