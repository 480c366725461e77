// ShellExecute: a test program started in its working folder with its
// arguments, the desktop's opener for other files, the error results and the
// trace line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"

namespace fs = std::filesystem;

namespace {

class ShellTest : public testing::Test {
protected:
    fs::path root;    // drive D:
    fs::path dest;    // D:\Déjà, the destination folder
    fs::path report;  // what the started programs write

    void SetUp() override {
        root = fs::path(testing::TempDir()) / ("shell_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        dest = root / "Déjà";
        fs::create_directories(dest);
        report = root / "report.txt";
        setenv("SFX_DRIVE_D", root.c_str(), 1);
        KernelResetForTests();
    }
    void TearDown() override {
        fs::remove_all(root);
        unsetenv("SFX_DRIVE_D");
    }

    // A script that writes its working folder and its arguments, one a line.
    void WriteProgram(const fs::path& path, bool executable = true) {
        std::ofstream(path) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" << report.string()
                            << ".part'\n/bin/mv '" << report.string() << ".part' '" << report.string() << "'\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }

    // The report, once the detached program has written it.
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
};

TEST_F(ShellTest, StartsARelativeProgramInItsFolderWithItsArguments) {
    WriteProgram(dest / "Install.exe");
    HINSTANCE result = ShellExecute(0, "open", "Install.exe", "alpha  beta\tgamma", "D:\\D\xE9j\xE0", SW_SHOWNORMAL);
    EXPECT_GT(result, 32);
    std::string canonical = fs::canonical(dest).string();
    EXPECT_EQ(WaitForReport(), canonical + "\nalpha\nbeta\ngamma\n");
    // The program was not our child: nothing is left to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellTest, EmptyParametersGiveNoArgumentsAndAbsolutePathsWork) {
    WriteProgram(root / "setup");
    EXPECT_GT(ShellExecute(0, nullptr, "D:\\SETUP", "", "D:\\D\xE9j\xE0", SW_SHOWNORMAL), 32);
    EXPECT_EQ(WaitForReport(), fs::canonical(dest).string() + "\n");
}

TEST_F(ShellTest, ErrorsAsOnWindows) {
    WriteProgram(dest / "Install.exe");
    const struct {
        LPCSTR verb;
        LPCSTR file;
        LPCSTR dir;
        HINSTANCE result;
    } cases[] = {
        {"open", "Missing.exe", "D:\\D\xE9j\xE0", SE_ERR_FNF},
        {"open", "D:\\nowhere\\Install.exe", "D:\\D\xE9j\xE0", SE_ERR_PNF},
        {"open", "Install.exe", "D:\\nowhere", SE_ERR_PNF},
        {"open", "", "D:\\D\xE9j\xE0", SE_ERR_FNF},
        {"print", "Install.exe", "D:\\D\xE9j\xE0", SE_ERR_NOASSOC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellExecute(0, c.verb, c.file, "", c.dir, SW_SHOWNORMAL), c.result) << c.file;
    EXPECT_FALSE(fs::exists(report));
}

// Files taken out of an archive carry no run bit: an ELF program and a "#!"
// script start all the same, the script through the interpreter its first
// line names (CR LF line ends and an argument included).
TEST_F(ShellTest, ProgramsWithoutARunBitStartForWhatTheyAre) {
    WriteProgram(dest / "report.sh", false);
    std::string body = "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + report.string() + ".part'\n/bin/mv '" +
                       report.string() + ".part' '" + report.string() + "'\n";
    const struct {
        const char* name;
        std::string content;  // empty: a copy of /bin/sh
        const char* params;
        std::string expected;  // the arguments the report lists
    } cases[] = {
        {"SCRIPT.SH", "#!/bin/sh\n" + body, "un deux", "un\ndeux\n"},
        {"DOS.SH", "#! /bin/sh -e\r\n" + body, "trois", "trois\n"},
        {"SH.EXE", "", "report.sh quatre", "quatre\n"},
    };
    std::string canonical = fs::canonical(dest).string();
    for (const auto& c : cases) {
        fs::path file = dest / c.name;
        if (c.content.empty()) {
            fs::copy_file("/bin/sh", file);
        } else {
            std::ofstream(file, std::ios::binary) << c.content;
        }
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_GT(ShellExecute(0, "open", c.name, c.params, "D:\\D\xE9j\xE0", SW_SHOWNORMAL), 32) << c.name;
        EXPECT_EQ(WaitForReport(), canonical + "\n" + c.expected) << c.name;
        fs::remove(report);
        // Only the ELF program needed its run bit; the scripts keep their mode.
        bool runnable = (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
        EXPECT_EQ(runnable, c.content.empty()) << c.name;
    }
}

TEST_F(ShellTest, AScriptWithoutAnAbsoluteInterpreterIsNoProgram) {
    for (const char* line : {"#!sh\n", "#!\n", "#!   \n"}) {
        std::ofstream(dest / "BAD.SH", std::ios::binary) << line << "touch '" << report.string() << "'\n";
        fs::permissions(dest / "BAD.SH", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ShellExecute(0, "open", "BAD.SH", "", "D:\\D\xE9j\xE0", SW_SHOWNORMAL), SE_ERR_BADFORMAT) << line;
    }
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(ShellTest, OtherFilesGoToTheDesktopOpener) {
    std::ofstream(dest / "lisezmoi.txt") << "texte\n";
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::path bin = root / "bin";
    fs::create_directories(bin);
    setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(ShellExecute(0, "open", "lisezmoi.txt", "", "D:\\D\xE9j\xE0", SW_SHOWNORMAL), SE_ERR_NOASSOC);
    WriteProgram(bin / "xdg-open");
    EXPECT_GT(ShellExecute(0, "open", "LISEZMOI.TXT", "ignored", "D:\\D\xE9j\xE0", SW_SHOWNORMAL), 32);
    setenv("PATH", savedPath.c_str(), 1);
    std::string canonical = fs::canonical(dest).string();
    EXPECT_EQ(WaitForReport(), canonical + "\n" + (dest / "lisezmoi.txt").string() + "\n");
}

TEST(ShellTrace, EveryCallIsTraced) {
    // The trace file is opened once per process, so the calls run in a
    // fresh process of this test program; the path is handed down to it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("SHELL_TEST_TRACE") == nullptr) {
        const std::string path = testing::TempDir() + "shell_trace_" + std::to_string(getpid()) + ".txt";
        setenv("SHELL_TEST_TRACE", path.c_str(), 1);
    }
    const std::string trace = std::getenv("SHELL_TEST_TRACE");
    fs::remove(trace);
    EXPECT_EXIT(
        {
            setenv("SFX_TRACE", trace.c_str(), 1);
            ShellExecute(0, "open", "Absent \"1\".exe", "a b", "D:\\D\xE9j\xE0", SW_SHOWNORMAL);
            ShellExecute(0, "open", "x", nullptr, nullptr, SW_SHOWNORMAL);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(trace);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "shell \"open\" \"Absent \\\"1\\\".exe\" \"a b\" \"D:\\\\D\xC3\xA9j\xC3\xA0\"");
    EXPECT_EQ(second, "shell \"open\" \"x\" \"\" \"\"");
    in.close();
    fs::remove(trace);
    unsetenv("SHELL_TEST_TRACE");
}

}  // namespace
