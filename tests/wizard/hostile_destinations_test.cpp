// What already stands where an entry goes is never written through: a link,
// a file with another name, a FIFO, a socket or a device at the entry's
// name is replaced by a new file (after the overwrite question, where the
// archive asks it), a read-only file is replaced, and a folder there (or a
// read-only file that has other names) brings up the retry box. Each case is the whole packed program run headless; the scratch
// box around drive C: and a folder outside it are listed before and after,
// and only the entry's own name may change.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

const std::string NEW_DATA = "NEWDATA from the archive\n";

// What the listing records of each path: its kind, permissions, size,
// modification time and content or link target. Link counts and change
// times are left out, since removing one name of a file changes them, and
// folders' times, which their names show.
std::string Describe(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "gone";
    std::string kind = S_ISREG(info.st_mode)    ? "file"
                       : S_ISDIR(info.st_mode)  ? "folder"
                       : S_ISLNK(info.st_mode)  ? "link"
                       : S_ISFIFO(info.st_mode) ? "fifo"
                       : S_ISSOCK(info.st_mode) ? "socket"
                                                : "device";
    std::string text = kind + " " + std::to_string(info.st_mode & 07777);
    if (!S_ISDIR(info.st_mode)) {
        text += " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                std::to_string(info.st_mtim.tv_nsec);
    }
    if (S_ISLNK(info.st_mode)) text += " -> " + fs::read_symlink(path).string();
    if (S_ISREG(info.st_mode)) text += " " + ReadFile(path);  // never opens a FIFO or device
    return text;
}

std::map<std::string, std::string> Listing(const std::string& root) {
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        listing[entry.path().string()] = Describe(entry.path().string());
    }
    return listing;
}

void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

enum class Outcome {
    kReplaced,  // a new file of the entry's own, with the archive's data
    kRefused,   // the retry box, answered No; nothing changes
};

struct StandingCase {
    const char* name;
    // Puts the thing at `entry`; `outside` holds writable.txt and
    // read-only.txt, and a folder.
    std::function<void(const std::string& entry, const std::string& outside)> make;
    bool askedFirst;   // with --confirm-overwrite, the question comes first
    Outcome outcome;   // without the question
    Outcome afterYes;  // with it, answered "&Oui" where it comes
};

void PrintTo(const StandingCase& standing, std::ostream* out) { *out << standing.name; }

const StandingCase kCases[] = {
    {"LinkToAFileOutside", [](auto& entry, auto& outside) { fs::create_symlink(outside + "/writable.txt", entry); },
     true, Outcome::kReplaced, Outcome::kReplaced},
    {"LinkToAReadOnlyFileOutside",
     [](auto& entry, auto& outside) { fs::create_symlink(outside + "/read-only.txt", entry); }, true,
     Outcome::kReplaced, Outcome::kReplaced},
    // A name in the folder all the same, though it leads nowhere: asked about.
    {"DanglingLink", [](auto& entry, auto& outside) { fs::create_symlink(outside + "/missing.txt", entry); }, true,
     Outcome::kReplaced, Outcome::kReplaced},
    {"HardLinkOfAFileOutside",
     [](auto& entry, auto& outside) { fs::create_hard_link(outside + "/writable.txt", entry); }, true,
     Outcome::kReplaced, Outcome::kReplaced},
    // Read-only to DOS as well: neither emptied nor made writable.
    {"HardLinkOfAReadOnlyFile",
     [](auto& entry, auto& outside) { fs::create_hard_link(outside + "/read-only.txt", entry); }, true,
     Outcome::kRefused, Outcome::kRefused},
    {"Fifo", [](auto& entry, auto&) { ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0); }, true, Outcome::kReplaced,
     Outcome::kReplaced},
    {"Socket", [](auto& entry, auto&) { MakeSocket(entry); }, true, Outcome::kReplaced, Outcome::kReplaced},
    // A folder to DOS: the retry box, as for a folder.
    {"LinkToAFolderOutside",
     [](auto& entry, auto& outside) { fs::create_directory_symlink(outside + "/folder", entry); }, false,
     Outcome::kRefused, Outcome::kRefused},
    {"Folder", [](auto& entry, auto&) { fs::create_directory(entry); }, false, Outcome::kRefused, Outcome::kRefused},
    // The name's own read-only file: replaced, as unzip replaces it, when the
    // archive asks nothing or "&Oui" answers.
    {"ReadOnlyFile",
     [](auto& entry, auto&) {
         WriteFile(entry, "old\n");
         chmod(entry.c_str(), 0444);
     },
     true, Outcome::kReplaced, Outcome::kReplaced},
};

struct Variant {
    bool confirm;
    bool entryReadOnly;
};

class HostileDestinationTest : public testing::TestWithParam<StandingCase>, public WizardRunFixture {
protected:
    HostileDestinationTest() {
        timeoutSeconds = 20;  // a run that waits on a FIFO fails
        box = folder.Path("box");
        driveC = box + "/c";
        outside = box + "/outside";
        fs::create_directories(driveC + "/DEST");
        fs::create_directories(outside + "/folder");
        WriteFile(outside + "/writable.txt", "outside, writable\n");
        WriteFile(outside + "/read-only.txt", "outside, read-only\n");
        chmod((outside + "/read-only.txt").c_str(), 0444);
        WriteFile(outside + "/folder/inside.txt", "in the folder outside\n");
    }

    // A folder of a.txt (read-only when asked) and b.txt, packed by sfx-pack.
    std::string PackEntries(const Variant& variant) {
        std::string source = folder.Path(std::string("source") + (variant.entryReadOnly ? "-ro" : "-rw"));
        fs::create_directories(source);
        WriteFile(source + "/a.txt", NEW_DATA);
        WriteFile(source + "/b.txt", "b\n");
        chmod((source + "/a.txt").c_str(), variant.entryReadOnly ? 0444 : 0644);
        return Pack(source, std::string("--folder 'C:\\DEST'") + (variant.confirm ? " --confirm-overwrite" : ""));
    }

    static Outcome Expected(const StandingCase& standing, const Variant& variant) {
        return variant.confirm && standing.askedFirst ? standing.afterYes : standing.outcome;
    }

    static std::string ScriptFor(const StandingCase& standing, const Variant& variant) {
        std::string script = "click 101\nclick 101\n";
        if (variant.confirm && standing.askedFirst) script += "wait 113\nclick 113\n";
        if (Expected(standing, variant) == Outcome::kRefused) script += "answer no\n";
        return script + "wait 102 Terminer\nclick 102\n";
    }

    std::string box;
    std::string outside;
};

TEST_P(HostileDestinationTest, OnlyTheEntrysNameChanges) {
    const StandingCase& standing = GetParam();
    for (Variant variant : {Variant{false, false}, Variant{false, true}, Variant{true, false}, Variant{true, true}}) {
        SCOPED_TRACE(std::string(variant.confirm ? "--confirm-overwrite" : "no question") +
                     (variant.entryReadOnly ? ", read-only entry" : ""));
        std::string packed = PackEntries(variant);
        std::string entry = driveC + "/DEST/a.txt";
        fs::remove_all(entry);
        fs::remove(driveC + "/DEST/b.txt");
        standing.make(entry, outside);
        std::map<std::string, std::string> before = Listing(box);

        WizardRun run = RunPacked(packed, ScriptFor(standing, variant));
        EXPECT_EQ(run.status, 1) << run.Joined();
        EXPECT_EQ(run.trace.empty() ? "" : run.trace.back(), "exit 1") << run.Joined();

        std::map<std::string, std::string> after = Listing(box);
        bool replaced = Expected(standing, variant) == Outcome::kReplaced;
        for (const auto& [path, description] : before) {
            if (path == entry && replaced) continue;
            if (path.rfind(entry + "/", 0) == 0 && replaced) continue;
            EXPECT_EQ(after[path], description) << path;
        }
        for (const auto& [path, description] : after) {
            bool expectedNew = path == driveC + "/DEST/b.txt" || (path == entry && replaced);
            EXPECT_TRUE(before.count(path) != 0 || expectedNew) << "new: " << path << " " << description;
        }
        EXPECT_EQ(ReadFile(driveC + "/DEST/b.txt"), "b\n") << run.Joined();
        if (!replaced) continue;
        struct stat info;
        ASSERT_EQ(lstat(entry.c_str(), &info), 0);
        ASSERT_TRUE(S_ISREG(info.st_mode)) << Describe(entry);
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(ReadFile(entry), NEW_DATA);
        EXPECT_EQ((info.st_mode & 0222) == 0, variant.entryReadOnly);
        chmod(entry.c_str(), 0644);  // for the next variant's set-up
    }
}

INSTANTIATE_TEST_SUITE_P(Standing, HostileDestinationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StandingCase>& test) { return test.param.name; });

// A device node, where the host lets the test make one.
TEST(HostileDevice, ADeviceAtTheNameIsReplaced) {
    WizardRunFixture run;
    run.timeoutSeconds = 20;
    std::string source = run.folder.Path("source");
    fs::create_directories(source);
    WriteFile(source + "/a.txt", NEW_DATA);
    std::string packed = run.Pack(source, "--folder 'C:\\DEST'");
    fs::create_directories(run.driveC + "/DEST");
    std::string entry = run.driveC + "/DEST/a.txt";
    if (mknod(entry.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
    WizardRun result = run.RunPacked(packed, "click 101\nclick 101\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(result.status, 1) << result.Joined();
    ASSERT_EQ(Describe(entry).rfind("file ", 0), 0u) << Describe(entry);
    EXPECT_EQ(ReadFile(entry), NEW_DATA);
}

}  // namespace
