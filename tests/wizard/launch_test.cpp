// Finish: the archive's program starts in the destination folder, and the
// current drive and folder are what they were before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"
#include "archive/settings.h"
#include "wizard/wizard.h"

namespace fs = std::filesystem;

namespace {

// Two scratch folders stand in for drives C: and D:, and KernelResetForTests comes after their
// variables are set. The test makes D:\SUB current through raw DOS calls, then has LaunchProgram
// start a script in C:\DEST that writes its working folder to a report. The program runs detached,
// so the report is polled for; the drive and folder are then read back through DOS.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sfx-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "c" / "DEST");
        fs::create_directories(root / "d" / "SUB");
        setenv("SFX_DRIVE_C", (root / "c").c_str(), 1);
        setenv("SFX_DRIVE_D", (root / "d").c_str(), 1);
        KernelResetForTests();
        // The script writes under a .part name and renames it, so a report that exists is
        // complete.
        report = root / "report.txt";
        // As extracted: no run bit.
        std::ofstream(root / "c" / "DEST" / "RUN.SH") << "#!/bin/sh\npwd > '" << report.string() << ".part'\n/bin/mv '"
                                                      << report.string() << ".part' '" << report.string() << "'\n";
        fs::permissions(root / "c" / "DEST" / "RUN.SH", fs::perms::owner_read | fs::perms::owner_write);
    }
    void TearDown() override { fs::remove_all(root); }

    // DOS counts drives from 0 for A:, so 3 is D:.
    static int CurrentDrive() {
        DOSREGS regs = {};
        regs.ax = 0x1900;
        DOS3Call(&regs, nullptr);
        return LOBYTE(regs.ax);
    }

    // DOS gives the folder without drive letter or leading backslash, hence "SUB".
    static std::string CurrentFolder() {
        char folder[PATH_SIZE] = "";
        DOSREGS regs = {};
        regs.ax = 0x4700;
        DOSSEGS segs = {nullptr, folder};
        DOS3Call(&regs, &segs);
        return folder;
    }

    static void Call(WORD ax, const char* path, BYTE dl = 0) {
        DOSREGS regs = {};
        regs.ax = ax;
        regs.dx = dl;
        DOSSEGS segs = {nullptr, const_cast<char*>(path)};
        DOS3Call(&regs, &segs);
    }

    // If the program never reports, the text is empty and the comparison fails.
    std::string WaitForReport() {
        // Up to a minute: a loaded machine can be slow to start the detached program.
        for (int i = 0; i < 6000 && !fs::exists(report); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
    fs::path report;
};

TEST_F(LaunchTest, StartsInTheDestinationAndPutsDriveAndFolderBack) {
    for (const char* destination : {"C:\\DEST", "c:\\dest"}) {
        Call(0x0E00, nullptr, 3);  // D:
        Call(0x3B00, "D:\\SUB");
        std::strcpy(launchProgram, "RUN.SH");
        std::strcpy(destPath, destination);
        LaunchProgram();
        EXPECT_EQ(WaitForReport(), fs::canonical(root / "c" / "DEST").string() + "\n") << destination;
        EXPECT_EQ(CurrentDrive(), 3) << destination;
        EXPECT_EQ(CurrentFolder(), "SUB") << destination;
        // Otherwise the second round would read the first round's report.
        fs::remove(report);
    }
}

}  // namespace
