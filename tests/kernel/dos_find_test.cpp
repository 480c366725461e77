/*
 * Runs the DOS find first (4Eh) and find next (4Fh) services against files made directly on the
 * host. The set-up registers `area` as the transfer area, and the services deliver each entry
 * there rather than in registers. `Find` gathers a whole search into a set, while the status test
 * makes single calls to look at the fields and error codes.
 */
#include <sys/xattr.h>

#include <filesystem>
#include <set>
#include <string>

#include "kernel_fixture.h"

class DosFind : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        DOSREGS regs = {};
        regs.ax = 0x1A00;
        DOSSEGS segs = {nullptr, &area};
        DOS3Call(&regs, &segs);
    }

    // Every name that find first/next delivers.
    std::set<std::string> Find(const char* pattern, WORD attributes) {
        // A set, so the tests do not depend on the order in which entries are delivered.
        std::set<std::string> names;
        DOSREGS regs = {};
        regs.cx = attributes;
        // A failed find first gives an empty set, whatever its error code.
        if (CallWithPath(0x4E00, pattern, &regs)) return names;
        do {
            names.insert(area.name);
            // Cleared so that find next gets nothing but its function number; the registers do not
            // carry the search.
            regs = {};
            regs.ax = 0x4F00;
        } while (DOS3Call(&regs, nullptr) == 0);
        // 18 is "no more files": the search must end by running out, not through another error.
        EXPECT_EQ(regs.ax, 18);
        return names;
    }

    DOSFINDDATA area = {};
};

TEST_F(DosFind, FileStatusOfOneName) {
    std::filesystem::create_directories(Host("OUT/sub"));
    WriteHostFile("OUT/data.bin", std::string(1234, 'x'));
    DOSREGS regs = {};
    // Loaded once for the three lookups up to the one with the trailing backslash.
    regs.cx = _A_SUBDIR | _A_HIDDEN | _A_SYSTEM;
    ASSERT_EQ(CallWithPath(0x4E00, "c:\\out\\DATA.BIN", &regs), 0);
    EXPECT_STREQ(area.name, "DATA.BIN");
    // Copies: gtest takes references, which packed fields cannot give.
    DWORD size = area.size;
    WORD date = area.wr_date;
    EXPECT_EQ(size, 1234u);
    EXPECT_EQ(area.attrib, _A_ARCH);
    EXPECT_NE(date, 0);

    ASSERT_EQ(CallWithPath(0x4E00, "C:\\OUT", &regs), 0);  // a folder, when asked for
    EXPECT_STREQ(area.name, "OUT");
    EXPECT_EQ(area.attrib & _A_SUBDIR, _A_SUBDIR);
    EXPECT_EQ(CallWithPath(0x4E00, "C:\\OUT\\", &regs), 0);

    regs = {};
    EXPECT_EQ(CallWithPath(0x4E00, "C:\\OUT", &regs), 1);  // not without _A_SUBDIR
    EXPECT_EQ(regs.ax, 2);
    regs = {};
    regs.cx = _A_SUBDIR;
    EXPECT_EQ(CallWithPath(0x4E00, "C:\\", &regs), 1);  // a root is not an entry
    EXPECT_EQ(CallWithPath(0x4E00, "C:", &regs), 1);
    EXPECT_EQ(CallWithPath(0x4E00, "C:\\NONE\\x", &regs), 1);
    // 3 because a folder on the way is missing; a missing last name gives 2, as above.
    EXPECT_EQ(regs.ax, 3);
}

TEST_F(DosFind, Wildcards) {
    std::filesystem::create_directories(Host("dir/Sub"));
    for (const char* name : {"a.txt", "B.TXT", "c.doc", "noext", "Long name.text"})
        WriteHostFile(std::string("dir/") + name, "");
    // The long name shows as its alias: the space goes, six letters and ~1 remain, and the
    // extension is cut to three. `*.*` also takes a name without an extension, and Sub is absent
    // because folders were not asked for.
    EXPECT_EQ(Find("C:\\DIR\\*.*", 0), (std::set<std::string>{"A.TXT", "B.TXT", "C.DOC", "NOEXT", "LONGNA~1.TEX"}));
    EXPECT_EQ(Find("C:\\DIR\\*.*", _A_SUBDIR).count("SUB"), 1u);
    EXPECT_EQ(Find("C:\\DIR\\*.txt", 0), (std::set<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(Find("C:\\DIR\\?.*", 0), (std::set<std::string>{"A.TXT", "B.TXT", "C.DOC"}));
    // A pattern ending in a dot takes just the names without an extension, whereas `long*` below,
    // with no dot, still finds one that has an extension.
    EXPECT_EQ(Find("C:\\DIR\\*.", 0), (std::set<std::string>{"NOEXT"}));
    EXPECT_EQ(Find("C:\\DIR\\long*", 0), (std::set<std::string>{"LONGNA~1.TEX"}));
    EXPECT_EQ(Find("C:\\DIR\\LONGNA~1.TEX", 0), (std::set<std::string>{"LONGNA~1.TEX"}));
    EXPECT_TRUE(Find("C:\\DIR\\*.zip", 0).empty());
}

TEST_F(DosFind, HiddenEntriesOnlyWhenAsked) {
    WriteHostFile("shown.txt", "");
    WriteHostFile("secret.txt", "");
    // The file system under the test folder may refuse user attributes, so one is written as a
    // probe first.
    if (setxattr(Host("secret.txt").c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no extended attributes";
    ASSERT_EQ(CallPath(0x4301, "C:\\SECRET.TXT", _A_HIDDEN), 0);
    EXPECT_EQ(Find("C:\\*.TXT", 0), (std::set<std::string>{"SHOWN.TXT"}));
    // The attribute adds hidden files to the ordinary ones; it does not restrict the search to
    // them.
    EXPECT_EQ(Find("C:\\*.TXT", _A_HIDDEN), (std::set<std::string>{"SECRET.TXT", "SHOWN.TXT"}));
}

TEST_F(DosFind, TransferAreaAddress) {
    DOSREGS regs = {};
    regs.ax = 0x2F00;
    DOSSEGS segs = {nullptr, nullptr};
    DOS3Call(&regs, &segs);
    // The sum is compared, which leaves the service free to split the address between es and bx.
    EXPECT_EQ(static_cast<char*>(segs.es) + regs.bx, reinterpret_cast<char*>(&area));
}
