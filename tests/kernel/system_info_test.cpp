#include <limits.h>
#include <unistd.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/codepages.h"

TEST(SystemInfo, VersionAndFlags) {
    unsetenv("SFX_WINVER");
    unsetenv("SFX_WINNT");
    EXPECT_EQ(LOWORD(GetVersion()), 0x5F03);  // 3.95
    EXPECT_EQ(GetWinFlags(), static_cast<DWORD>(WF_PMODE | WF_CPU386 | WF_ENHANCED));
    setenv("SFX_WINVER", "3.10", 1);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
    setenv("SFX_WINVER", "4.0", 1);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0004);
    setenv("SFX_WINVER", "nonsense", 1);
    EXPECT_EQ(LOWORD(GetVersion()), 0x5F03);
    setenv("SFX_WINNT", "1", 1);
    EXPECT_EQ(GetWinFlags() & WF_WINNT, static_cast<DWORD>(WF_WINNT));
    setenv("SFX_WINNT", "0", 1);
    EXPECT_EQ(GetWinFlags() & WF_WINNT, 0u);
    unsetenv("SFX_WINVER");
    unsetenv("SFX_WINNT");
}

class ModuleFileName : public KernelTest {};

TEST_F(ModuleFileName, IsTheProgramOnDriveZ) {
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string expected;
    ASSERT_TRUE(Utf8ToOem(std::string("Z:") + exe, &expected));
    for (char& c : expected) c = c == '/' ? '\\' : c;

    char buffer[260];
    int16_t length = GetModuleFileName(1, buffer, sizeof buffer);
    EXPECT_EQ(length, static_cast<int16_t>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(GetModuleFileName(1, buffer, length), 0);  // no room for the terminator
    int16_t handle = _open(buffer, _O_RDONLY | _O_BINARY);  // and the path opens the program
    EXPECT_GE(handle, 0);
    _close(handle);
}
