/*
 * Checks what the kernel layer tells a program about its system and its own location. The version
 * and flag test drives the answers through two environment variables, changed between calls. The
 * path tests turn a host path into a DOS path and then open that path through the layer, so a name
 * counts as right only if it leads back to the file. The last ones ask for paths under a length
 * limit and expect failure where nothing fits.
 */
#include <limits.h>
#include <unistd.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/host_file_path.h"

TEST(SystemInfo, VersionAndFlags) {
    unsetenv("SFX_WINVER");
    unsetenv("SFX_WINNT");
    // The major version is in the low byte and the minor in the high one: 0x5F is 95, so 3.95
    // reads 0x5F03, and 3.10 below reads 0x0A03.
    EXPECT_EQ(LOWORD(GetVersion()), 0x5F03);  // 3.95
    EXPECT_EQ(GetWinFlags(), static_cast<DWORD>(WF_PMODE | WF_CPU386 | WF_ENHANCED));
    setenv("SFX_WINVER", "3.10", 1);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
    setenv("SFX_WINVER", "4.0", 1);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0004);
    setenv("SFX_WINVER", "nonsense", 1);
    // A value that does not parse gives the default version again.
    EXPECT_EQ(LOWORD(GetVersion()), 0x5F03);
    setenv("SFX_WINNT", "1", 1);
    EXPECT_EQ(GetWinFlags() & WF_WINNT, static_cast<DWORD>(WF_WINNT));
    setenv("SFX_WINNT", "0", 1);
    // The value counts, not the variable's mere presence.
    EXPECT_EQ(GetWinFlags() & WF_WINNT, 0u);
    unsetenv("SFX_WINVER");
    unsetenv("SFX_WINNT");
}

class ModuleFileName : public KernelTest {};

TEST_F(ModuleFileName, IsTheProgramOnDriveZ) {
    char exe[PATH_MAX] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string expected;
    ASSERT_TRUE(Utf8ToOem(std::string("Z:") + exe, &expected));
    for (char& c : expected) c = c == '/' ? '\\' : c;

    char buffer[260];
    int16_t length = GetModuleFileName(1, buffer, sizeof buffer);
    EXPECT_EQ(length, static_cast<int16_t>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    int16_t handle = _open(buffer, _O_RDONLY | _O_BINARY);  // and the path opens the program
    EXPECT_GE(handle, 0);
    _close(handle);
    // Without room for the whole path, names give way to their aliases.
    char small[260];
    // As a buffer size, length is one byte short, since the terminator needs room too.
    int16_t shorter = GetModuleFileName(1, small, length);
    EXPECT_GT(shorter, 0);
    EXPECT_LT(shorter, length);
    handle = _open(small, _O_RDONLY | _O_BINARY);
    EXPECT_GE(handle, 0);
    _close(handle);
    EXPECT_EQ(GetModuleFileName(1, small, 6), 0);
}

// Host paths that DOS cannot name as they are: the DOS path given instead
// opens the very same file.
class HostFilePath : public KernelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostFilePath, OpensTheSameFile) {
    std::filesystem::path file = std::filesystem::path(root) / GetParam();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "le programme";
    // A sibling that holds the alias the program's name would get first.
    std::ofstream(file.parent_path() / "AUTREP~1.EXE") << "un autre";
    std::string dos;
    ASSERT_TRUE(DosPathOfHostFile(file.string(), 259, &dos));
    EXPECT_LE(dos.size(), 259u);
    int16_t handle = _open(dos.c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(handle, 0) << dos;
    char content[32] = {};
    // Twelve bytes are "le programme"; the sibling's "un autre" has eight, so a mix-up of aliases
    // shows here.
    EXPECT_EQ(_read(handle, content, sizeof content), 12);
    EXPECT_STREQ(content, "le programme");
    _close(handle);
}

INSTANTIATE_TEST_SUITE_P(Paths, HostFilePath,
                         ::testing::Values("€uro/programme.exe", "Łódź/Autre programme.exe",
                                           "back\\slash/programme.exe", "dossier/nom\\avec.exe", "Français/été.exe",
                                           "un dossier au nom très long qui ne finit pas de s'allonger encore et "
                                           "encore/un deuxième dossier au nom très long lui aussi, qui s'allonge/"
                                           "un troisième, pour passer les 259 caractères d'un chemin DOS/"
                                           "et un quatrième dossier, pour qu'aucun doute ne reste là-dessus/"
                                           "Le programme auto-décompactable.exe"));

// TEST_F runs this once, outside the parameters, so GetParam must not be called here.
TEST_F(HostFilePath, NoPathWhenEvenAliasesDoNotFit) {
    std::ofstream(Host("programme.exe")) << "x";
    std::string dos;
    // Even an 8.3 alias of this name, such as PROGRA~1.EXE, takes 12 characters, over the limit of
    // 10.
    EXPECT_FALSE(DosPathOfHostFile(Host("programme.exe"), 10, &dos));
    // Here the room is ample, but the file does not exist.
    EXPECT_FALSE(DosPathOfHostFile(Host("absent.exe"), 259, &dos));
}
