// The file just written and closed is served by the descriptor the layer
// kept: opened again by its short name, dated, given attributes by name.
// What the program sees must be what a layer that keeps nothing shows,
// also when someone replaces the file between the calls.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/recent_file.h"

namespace {

const char kPath[] = "C:\\OUT\\Read me first.text";

class RecentFileTest : public KernelTest {
protected:
    // Writes the file as the extraction does, with `between` run after its
    // close, then reopens it by its short name, dates it, writes on the
    // read-only handle and gives it `attributes`.
    std::string Extract(WORD attributes, const std::function<void()>& between) {
        HFILE file = _lcreat(kPath, 0);
        EXPECT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, "written", 7), 7u);
        EXPECT_EQ(_lclose(file), 0);
        char shortPath[260] = "";
        DOSREGS regs = {};
        regs.ax = 0x7160;
        regs.cx = 0x0001;
        DOSSEGS segs = {shortPath, const_cast<char*>(kPath)};
        EXPECT_EQ(DOS3Call(&regs, &segs), 0);
        between();
        int16_t handle = DosOpen(shortPath);
        EXPECT_GE(handle, 0);
        regs = {};
        regs.ax = 0x5701;
        regs.bx = static_cast<WORD>(handle);
        regs.cx = (12 << 11) | (30 << 5);
        regs.dx = ((2021 - 1980) << 9) | (6 << 5) | 15;
        WORD dated = DOS3Call(&regs, &segs);
        char buffer[16] = {};
        int16_t got = _read(handle, buffer, sizeof buffer);
        uint16_t written = 1;
        WORD refused = DosWrite(handle, "x", 1, &written);
        EXPECT_EQ(DosCloseHandle(handle), 0);
        WORD attributed = CallPath(0x4301, kPath, attributes);
        regs = {};
        WORD asked = CallWithPath(0x4300, kPath, &regs);
        struct stat info = {};
        stat(Host("OUT/Read me first.text").c_str(), &info);
        return "dated " + std::to_string(dated) + " read " + std::string(buffer, got > 0 ? got : 0) + " write " +
               std::to_string(refused) + " set " + std::to_string(attributed) + " get " + std::to_string(asked) +
               " attributes " + std::to_string(regs.cx) + " mode " + std::to_string(info.st_mode & 0777) + " time " +
               std::to_string(info.st_mtime) + " holds " + ReadHostFile("OUT/Read me first.text");
    }
};

TEST_F(RecentFileTest, AnswersAsALayerThatKeepsNothing) {
    struct Case {
        const char* what;
        WORD attributes;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"nothing in between, archive only", 0x20, [] {}},
        {"nothing in between, no attributes", 0x00, [] {}},
        {"nothing in between, read-only and hidden", 0x03, [] {}},
        {"replaced behind the layer's back", 0x00,
         [this] {
             std::filesystem::remove(Host("OUT/Read me first.text"));
             WriteHostFile("OUT/Read me first.text", "another");
         }},
        {"another file made beside it", 0x00, [this] { WriteHostFile("OUT/README~1.TEX", "typed"); }},
    };
    std::filesystem::create_directories(Host("OUT"));
    for (const Case& c : cases) {
        for (const char* name : {"Read me first.text", "README~1.TEX"}) std::filesystem::remove(Host("OUT/") + name);
        std::string seen = Extract(c.attributes, c.between);
        std::filesystem::permissions(Host("OUT/Read me first.text"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        for (const char* name : {"Read me first.text", "README~1.TEX"}) std::filesystem::remove(Host("OUT/") + name);
        // The same calls with the file let go of after its close: opened,
        // dated and given attributes by its name.
        std::string byName = Extract(c.attributes, [&] {
            EndRecentFile();
            c.between();
        });
        EXPECT_EQ(seen, byName) << c.what;
        EXPECT_NE(seen.find(" write 5 "), std::string::npos) << seen;  // the handle is for reading
        std::filesystem::permissions(Host("OUT/Read me first.text"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
}

}  // namespace
