// Host names that differ only in letter case are one name to DOS. A name
// designates the one spelt as it is, else the first in byte order; a
// program that removes the file a name designates and creates the name
// again (replacing it) gets the file it removed back, and every other
// file that the name could designate stays as it is.
#include <filesystem>
#include <map>

#include "kernel_fixture.h"

namespace fs = std::filesystem;

namespace {

class CaseVariants : public KernelTest {
protected:
    std::map<std::string, std::string> Folder(const std::string& relative) const {
        std::map<std::string, std::string> names;
        for (const auto& entry : fs::directory_iterator(Host(relative))) {
            names[entry.path().filename().string()] = ReadHostFile(relative + "/" + entry.path().filename().string());
        }
        return names;
    }

    // Clears the attributes, removes the file, creates the name again and
    // writes "new" into it, as an extraction replaces a file.
    void Replace(const std::string& dos) {
        EXPECT_EQ(CallPath(0x4301, dos.c_str(), 0), 0) << dos;
        EXPECT_EQ(CallPath(0x4100, dos.c_str()), 0) << dos;
        HFILE file = _lcreat(dos.c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR) << dos;
        EXPECT_EQ(_lwrite(file, "new", 3), 3u);
        EXPECT_EQ(_lclose(file), 0);
    }
};

struct VariantCase {
    const char* entry;     // the DOS name replaced
    const char* replaced;  // the host name that must hold "new"
};

TEST_F(CaseVariants, AReplacedFileIsTheOneTheNameDesignates) {
    const VariantCase cases[] = {
        {"readme", "readme"},  // spelt so
        {"ReadMe", "README"},  // first in byte order
        {"README", "README"},
        {"notes longues.txt", "NOTES LONGUES.TXT"},  // long names, with aliases
        {"Notes Longues.txt", "Notes Longues.txt"},
        {"notesl~2.txt", "Notes Longues.txt"},  // by its alias
    };
    for (const VariantCase& variant : cases) {
        SCOPED_TRACE(variant.entry);
        fs::remove_all(Host("in"));
        fs::create_directories(Host("in"));
        for (const char* name : {"README", "readme", "NOTES LONGUES.TXT", "Notes Longues.txt"}) {
            WriteHostFile(std::string("in/") + name, name);
        }
        KernelResetForTests();
        std::map<std::string, std::string> expected = Folder("in");
        expected[variant.replaced] = "new";
        Replace(std::string("C:\\in\\") + variant.entry);
        EXPECT_EQ(Folder("in"), expected);
    }
}

}  // namespace
