/*
 * Checks how DOS paths become host paths, in two stages. ParseDosPath works on text and a table of
 * drives alone: it picks the drive, applies the current folder and resolves dots, and its table
 * test needs no files. ResolveDosPath then matches the components against real folders, so its
 * tests build files first. Those that change the working folder or the environment call
 * KernelResetForTests before resolving, and put the process state back at the end.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/dos_path.h"

namespace {

// Puts a parsed path into one comparable string: drive number 2 gives C, and a slash precedes each
// component, so a bare root is just "C:".
std::string Joined(const DosPath& path) {
    std::string out(1, static_cast<char>('A' + path.drive));
    out += ":";
    for (const std::string& part : path.components) out += "/" + part;
    return out;
}

}  // namespace

TEST(DosPathParse, Table) {
    Drive drives[DRIVE_COUNT] = {};
    // Drives count from 0 for A, so 2 is C. Those without a current folder here, such as Q, start
    // at their root.
    drives[2].current = {"out", "docs"};
    drives[DRIVE_Z].current = {"home", "me"};
    struct Case {
        const char* path;
        int currentDrive;
        const char* expected;
    } cases[] = {
        {"C:\\OUT\\x.txt", DRIVE_Z, "C:/OUT/x.txt"},
        {"c:/out/x.txt", DRIVE_Z, "C:/out/x.txt"},
        {"C:\\OUT\\\\x", DRIVE_Z, "C:/OUT/x"},  // empty components are skipped
        {"C:\\OUT\\.\\x\\", DRIVE_Z, "C:/OUT/x"},
        {"C:\\a\\..\\..\\..\\b", DRIVE_Z, "C:/b"},  // never above the root
        {"C:x.txt", DRIVE_Z, "C:/out/docs/x.txt"},  // relative to C:'s folder
        {"C:..\\up", DRIVE_Z, "C:/out/up"},
        {"C:", DRIVE_Z, "C:/out/docs"},
        {"x.txt", 2, "C:/out/docs/x.txt"},
        {"\\x.txt", 2, "C:/x.txt"},
        {"/home/me/out", DRIVE_Z, "Z:/home/me/out"},  // a host path names that host folder
        {"\\home\\me\\out", DRIVE_Z, "Z:/home/me/out"},
        {"sub", DRIVE_Z, "Z:/home/me/sub"},
        {"q:\\", DRIVE_Z, "Q:"},
        {"C:\\\x82t\x82", DRIVE_Z, "C:/été"},  // OEM names become UTF-8 host names
    };
    for (const Case& c : cases) {
        DosPath parsed;
        // Parsing accepts a drive with no folder behind it, as the Q row shows; the refusal comes
        // from ResolveDosPath.
        ASSERT_TRUE(ParseDosPath(c.path, c.currentDrive, drives, &parsed)) << c.path;
        EXPECT_EQ(Joined(parsed), c.expected) << c.path;
    }
    DosPath parsed;
    EXPECT_FALSE(ParseDosPath("", 2, drives, &parsed));
    EXPECT_FALSE(ParseDosPath("1:\\x", 2, drives, &parsed));
}

class DosPathResolve : public KernelTest {};

// DOS refuses control characters (below 20h) in names: nothing is made,
// opened or removed by such a name, though the host could hold it.
TEST_F(DosPathResolve, ANameWithAControlCharacterIsRefused) {
    std::filesystem::create_directories(Host("in"));
    // Made through the host, so that the open and the delete below are refused although a file of
    // exactly this name exists.
    WriteHostFile("in/line\nfeed", "host\n");
    // The character appears inside a name, at its end and in a folder on the way, since each
    // component has to be checked.
    for (const char* name : {"C:\\in\\esc\x1b.txt", "C:\\in\\cr\r", "C:\\in\\line\nfeed", "C:\\in\\tab\t\\x.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(_lcreat(name, 0), HFILE_ERROR);
        EXPECT_EQ(_lopen(name, OF_READ), HFILE_ERROR);
        DOSREGS regs = {};
        EXPECT_EQ(CallWithPath(0x3900, name, &regs), 1);
        EXPECT_EQ(regs.ax, 3);
        EXPECT_EQ(CallPath(0x4100, name), 1);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host("in"))) names.push_back(entry.path().filename());
    // The full listing shows that no call created anything and that the existing file is still
    // there.
    EXPECT_EQ(names, std::vector<std::string>{"line\nfeed"});
    EXPECT_EQ(ReadHostFile("in/line\nfeed"), "host\n");
}

TEST_F(DosPathResolve, DrivesAndCaseFallback) {
    std::filesystem::create_directories(Host("Out/Docs"));
    WriteHostFile("Out/Docs/ReadMe.txt", "x");
    // These two differ just in case. Upper-case letters sort before lower-case ones in byte order,
    // so README.TXT is taken when neither spelling matches exactly.
    WriteHostFile("Out/readme.txt", "lower");
    WriteHostFile("Out/README.TXT", "upper");
    struct Case {
        const char* path;
        const char* host;  // relative to C:'s root
        bool exists;
    } cases[] = {
        {"C:\\OUT\\DOCS\\README.TXT", "Out/Docs/ReadMe.txt", true},
        {"c:/out/docs/readme.txt", "Out/Docs/ReadMe.txt", true},
        {"C:\\Out\\readme.txt", "Out/readme.txt", true},  // the exact match comes first
        {"C:\\Out\\README.TXT", "Out/README.TXT", true},
        {"C:\\out\\Readme.Txt", "Out/README.TXT", true},  // else the first in name order
        {"C:\\OUT\\new.txt", "Out/new.txt", false},
        {"C:\\OUT\\DOCS\\..\\..\\out", "Out", true},
        {"C:\\", "", true},
    };
    for (const Case& c : cases) {
        HostPath host;
        // A missing last component is no error: the call gives 0 with `exists` false. The host
        // path then has the real spelling of the folders and the requested spelling of the new
        // name, so OUT\new.txt becomes Out/new.txt.
        ASSERT_EQ(ResolveDosPath(c.path, &host), 0) << c.path;
        std::string expected = c.host[0] ? Host(c.host) : root;
        EXPECT_EQ(host.host, expected) << c.path;
        EXPECT_EQ(host.exists, c.exists) << c.path;
    }
    HostPath host;
    EXPECT_EQ(ResolveDosPath("C:\\MISSING\\x.txt", &host), 3);
    EXPECT_EQ(ResolveDosPath("C:\\OUT\\readme.txt\\x", &host), 3);  // a file on the way
    EXPECT_EQ(ResolveDosPath("Q:\\x", &host), 3);                   // no folder behind Q:
}

TEST_F(DosPathResolve, DriveZIsTheHostRootAndStartsInTheWorkingFolder) {
    std::filesystem::create_directories(Host("work"));
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Host("work"));
    // The reset must follow the folder change, so that drive Z starts in the new working folder.
    KernelResetForTests();
    HostPath host;
    EXPECT_EQ(ResolveDosPath("file.txt", &host), 0);
    EXPECT_EQ(host.host, Host("work/file.txt"));
    EXPECT_EQ(host.drive, DRIVE_Z);
    std::string slashes = Host("work");
    EXPECT_EQ(ResolveDosPath(slashes, &host), 0);  // the host path as typed
    EXPECT_EQ(host.host, Host("work"));
    std::string backslashes = "Z:" + slashes;
    // Gives the same folder in DOS form: /tmp/a/work would become Z:\tmp\a\work.
    for (char& c : backslashes) c = c == '/' ? '\\' : c;
    EXPECT_EQ(ResolveDosPath(backslashes, &host), 0);
    EXPECT_EQ(host.host, Host("work"));
    EXPECT_EQ(ResolveDosPath("Z:\\", &host), 0);
    EXPECT_EQ(host.host, "/");
    // The working folder belongs to the whole process, so later tests would inherit it.
    std::filesystem::current_path(previous);
}

TEST_F(DosPathResolve, OtherDrivesFromTheEnvironment) {
    std::filesystem::create_directories(Host("d-drive/sub"));
    // The value ends in a slash on purpose: the resolved path below must not contain a doubled
    // one.
    setenv("SFX_DRIVE_D", Host("d-drive/").c_str(), 1);
    KernelResetForTests();
    HostPath host;
    EXPECT_EQ(ResolveDosPath("d:\\SUB", &host), 0);
    EXPECT_EQ(host.host, Host("d-drive/sub"));
    unsetenv("SFX_DRIVE_D");
}
