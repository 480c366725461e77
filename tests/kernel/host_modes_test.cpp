// The host mode and link services beside the DOS attributes: modes under
// the umask and never through a link; links made only where they stay
// inside, and never gone through by the file services.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel_fixture.h"

namespace fs = std::filesystem;

namespace {

class HostModesTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        oldMask = umask(022);
        fs::create_directories(Host("dest/a/b"));
    }
    void TearDown() override {
        umask(oldMask);
        KernelTest::TearDown();
    }
    mode_t ModeOf(const std::string& relative) const {
        struct stat info = {};
        lstat(Host(relative).c_str(), &info);
        return info.st_mode & 07777;
    }
    mode_t oldMask = 0;
};

TEST_F(HostModesTest, GivesRwxUnderTheUmaskOnlyToEntriesMadeOnUnix) {
    struct Case {
        WORD attributes;
        BYTE system;
        mode_t before;
        mode_t after;
    };
    // The umask reads once per run: 022, set before the first call.
    const Case cases[] = {
        {0100755, 3, 0644, 0755},
        {0104777, 3, 0644, 0755},  // setuid never; others' write bit under the umask
        {0100644, 3, 0444, 0444},  // read-only as its DOS attributes left it
        {0100700, 0, 0644, 0644},  // made on DOS: nothing
    };
    for (const Case& c : cases) {
        WriteHostFile("dest/f", "x");
        chmod(Host("dest/f").c_str(), c.before);
        EXPECT_EQ(SetHostMode("C:\\dest\\f", c.attributes, c.system), 0);
        EXPECT_EQ(ModeOf("dest/f"), c.after) << std::oct << c.attributes;
        fs::remove(Host("dest/f"));
    }
    // Never through a link standing at the name.
    WriteHostFile("target", "x");
    chmod(Host("target").c_str(), 0600);
    fs::create_symlink("../target", Host("dest/l"));
    EXPECT_NE(SetHostMode("C:\\dest\\l", 0100777, 3), 0);
    EXPECT_EQ(ModeOf("target"), 0600u);
}

TEST_F(HostModesTest, MakesOnlyLinksThatStayInsideAtEveryStep) {
    fs::create_directories(Host("outside"));
    struct Case {
        const char* path;
        const char* target;
        WORD climbLimit;
        bool made;
    };
    const Case cases[] = {
        {"C:\\dest\\a\\lib.so", "lib.so.1", 1, true},
        {"C:\\dest\\a\\up", "../x", 1, true},
        {"C:\\dest\\a\\b\\back", "../b/../../a", 2, true},
        {"C:\\dest\\a\\out", "../../outside", 1, false},
        {"C:\\dest\\a\\abs", "/etc/passwd", 1, false},
        {"C:\\dest\\a\\missing", "nothing/../x", 1, false},  // no ".." out of a name not there
        {"C:\\dest\\a\\empty", "", 1, false},
        {"C:\\dest\\self", ".", 0, true},
        {"C:\\dest\\through", "self/../x", 0, false},  // no ".." out of a link
        {"C:\\dest\\a", "b", 0, false},                // a folder stands there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeHostLink(c.path, c.target, c.climbLimit) == 0, c.made) << c.path;
    }
    EXPECT_EQ(fs::read_symlink(Host("dest/a/b/back")), "../b/../../a");
    EXPECT_FALSE(fs::is_symlink(Host("dest/a/out")));
    // The file services never go through the link "self" made above.
    EXPECT_EQ(_lcreat("C:\\dest\\self\\f", 0), HFILE_ERROR);
    EXPECT_FALSE(fs::exists(Host("dest/f")));
    EXPECT_EQ(CallPath(0x3900, "C:\\dest\\self\\d"), 1);
    EXPECT_FALSE(fs::exists(Host("dest/d")));
}

}  // namespace
