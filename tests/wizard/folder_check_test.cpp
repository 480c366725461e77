// Which paths name an existing folder for the folder page: found with the
// folder attribute, or a drive root written with its backslash; never a
// bare drive letter or a name with wildcards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/drives.h"
#include "wizard/wizard.h"

namespace fs = std::filesystem;

namespace {

TEST(FolderCheck, ExistingFolders) {
    char pattern[] = "/tmp/sfx-folder-check-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "EXISTE" / "Sous dossier");
    std::ofstream(root / "FICHIER.TXT") << "x";
    setenv("SFX_DRIVE_C", root.c_str(), 1);
    unsetenv("SFX_DRIVE_Q");
    KernelResetForTests();
    const struct {
        const char* path;
        int16_t folder;
    } cases[] = {
        {"C:\\", 1},
        {"c:/", 1},
        {"\\", 1},
        {"C:\\EXISTE", 1},
        {"c:\\existe\\", 1},
        {"C:\\EXISTE\\Sous dossier", 1},
        {"C:\\EXISTE\\SOUSDO~1", 1},
        {"C:", 0},
        {"Q:\\", 0},
        {"C:\\FICHIER.TXT", 0},
        {"C:\\ABSENT", 0},
        {"C:\\EXIST?", 0},
        {"C:\\EXISTE\\*", 0},
        {"C:\\*", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsExistingFolder(c.path), c.folder) << c.path;
    fs::remove_all(root);
}

}  // namespace
