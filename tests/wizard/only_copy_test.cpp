// Where the packed program keeps the lock that a second copy of the same
// file meets: a folder only the user can write, the lock file gone when the
// run ends, and a place someone else has taken reported, the run going on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t ANOTHER_USER = 65534;  // nobody

class OnlyCopyTest : public testing::Test, public WizardRunFixture {
public:
    OnlyCopyTest() {
        packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
        fs::create_directories(Temporary());
        fs::create_directories(Runtime());
        chmod(Runtime().c_str(), 0700);
    }
    // $TMPDIR, and the user's folder there that the lock falls back to.
    std::string Temporary() const { return folder.Path("tmp"); }
    std::string PrivateFolder() const { return Temporary() + "/quillbrook-sfx-" + std::to_string(geteuid()); }
    std::string Runtime() const { return folder.Path("run"); }
    std::string LockName() const {
        struct stat file;
        stat(packed.c_str(), &file);
        return "quillbrook-sfx-" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino) + ".lock";
    }
    // Runs the file to Cancel on the first page with that XDG_RUNTIME_DIR
    // (empty: unset).
    WizardRun Run(const std::string& runtime) {
        return RunPacked(packed, "click 102\n",
                         "TMPDIR=" + ShellQuote(Temporary()) + " XDG_RUNTIME_DIR=" + ShellQuote(runtime));
    }

    std::string packed;
};

bool HasLockFile(const std::string& path) {
    for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.path().extension() == ".lock") return true;
    }
    return false;
}

// The lock goes in XDG_RUNTIME_DIR when only the user can write there, else
// in a folder of the user's own in TMPDIR, made with mode 700; either way
// the file is gone once the run is over, and nothing is said.
TEST_F(OnlyCopyTest, TheLockIsInAPrivateFolderAndGoesAtTheEnd) {
    WizardRun run = Run(Runtime());
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_EQ(run.err.find("Warning:"), std::string::npos) << run.err;
    EXPECT_FALSE(HasLockFile(Runtime()));
    EXPECT_FALSE(fs::exists(PrivateFolder()));

    std::string shared = folder.Path("shared");
    fs::create_directories(shared);
    chmod(shared.c_str(), 01777);
    for (const std::string& runtime : {std::string(), shared}) {
        SCOPED_TRACE(runtime);
        run = Run(runtime);
        EXPECT_EQ(run.status, 1) << run.Joined();
        EXPECT_EQ(run.err.find("Warning:"), std::string::npos) << run.err;
        struct stat made;
        ASSERT_EQ(lstat(PrivateFolder().c_str(), &made), 0);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_mode & 0777, 0700u);
        EXPECT_EQ(made.st_uid, geteuid());
        EXPECT_FALSE(HasLockFile(PrivateFolder()));
        EXPECT_FALSE(HasLockFile(shared));
    }
}

// Each case takes the lock's place before the run, in the fallback folder
// (XDG_RUNTIME_DIR unset) or in XDG_RUNTIME_DIR itself. The run says what
// it found and goes on without the guard; nothing planted is followed.
struct Squatter {
    const char* name;
    const char* expectedFault;
    bool inRuntimeFolder;
    bool needsRoot;
    std::function<void(OnlyCopyTest&)> plant;
};

const Squatter SQUATTERS[] = {
    {"FolderOfAnotherUser", "belongs to another user", false, true,
     [](OnlyCopyTest& t) {
         fs::create_directory(t.PrivateFolder());
         chmod(t.PrivateFolder().c_str(), 0700);
         ASSERT_EQ(chown(t.PrivateFolder().c_str(), ANOTHER_USER, ANOTHER_USER), 0);
     }},
    {"FolderOthersCanWrite", "can be written by other users", false, false,
     [](OnlyCopyTest& t) {
         fs::create_directory(t.PrivateFolder());
         chmod(t.PrivateFolder().c_str(), 0777);
     }},
    {"LinkToAFolder", "is a symbolic link", false, false,
     [](OnlyCopyTest& t) {
         fs::create_directory(t.folder.Path("elsewhere"));
         chmod(t.folder.Path("elsewhere").c_str(), 0700);
         fs::create_directory_symlink(t.folder.Path("elsewhere"), t.PrivateFolder());
     }},
    {"FileForTheFolder", "is not a folder", false, false, [](OnlyCopyTest& t) { WriteFile(t.PrivateFolder(), ""); }},
    {"LinkAtTheLock", "is a symbolic link", true, false,
     [](OnlyCopyTest& t) { fs::create_symlink(t.folder.Path("elsewhere.lock"), t.Runtime() + "/" + t.LockName()); }},
    {"FifoAtTheLock", "is not a regular file", true, false,
     [](OnlyCopyTest& t) { ASSERT_EQ(mkfifo((t.Runtime() + "/" + t.LockName()).c_str(), 0600), 0); }},
    {"LockOfAnotherUser", "belongs to another user", true, true,
     [](OnlyCopyTest& t) {
         std::string lock = t.Runtime() + "/" + t.LockName();
         WriteFile(lock, "");
         ASSERT_EQ(chown(lock.c_str(), ANOTHER_USER, ANOTHER_USER), 0);
     }},
};

void PrintTo(const Squatter& squatter, std::ostream* out) { *out << squatter.name; }

class SquattedLockTest : public OnlyCopyTest, public testing::WithParamInterface<Squatter> {};

TEST_P(SquattedLockTest, IsReportedAndTheRunGoesOn) {
    const Squatter& squatter = GetParam();
    if (squatter.needsRoot && geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    squatter.plant(*this);
    std::string place = squatter.inRuntimeFolder ? Runtime() + "/" + LockName() : PrivateFolder();
    WizardRun run = Run(squatter.inRuntimeFolder ? Runtime() : "");
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_NE(run.err.find("Warning: " + place + " " + squatter.expectedFault +
                           "; this program cannot tell whether another copy of it is running, and runs on "
                           "without that check."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.Has("destroy 102")) << run.Joined();
    EXPECT_FALSE(fs::exists(folder.Path("elsewhere.lock")));
    if (fs::exists(folder.Path("elsewhere"))) {
        EXPECT_TRUE(fs::is_empty(folder.Path("elsewhere")));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SquattedLockTest, testing::ValuesIn(SQUATTERS),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
