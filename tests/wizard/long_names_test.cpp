// Whether the long-file-name services are used, by the version the system
// reports and the Windows NT flag.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program/program_start.h"

namespace {

struct Case {
    const char* version;  // SFX_WINVER
    bool windowsNt;
    int16_t expected;
};

constexpr Case CASES[] = {
    {"3.0", false, 0}, {"3.10", false, 0}, {"3.11", false, 0}, {"3.12", false, 1},  {"3.95", false, 1},
    {"3.10", true, 1}, {"3.0", true, 1},   {"4.0", false, 1},  {"2.255", false, 1}, {"3.255", false, 1},
};

TEST(LongNames, DecidedByVersionAndWindowsNt) {
    for (const Case& c : CASES) {
        setenv("SFX_WINVER", c.version, 1);
        if (c.windowsNt) {
            setenv("SFX_WINNT", "1", 1);
        } else {
            unsetenv("SFX_WINNT");
        }
        EXPECT_EQ(LongNamesAvailable(), c.expected) << c.version << (c.windowsNt ? " NT" : "");
    }
    unsetenv("SFX_WINVER");
    unsetenv("SFX_WINNT");
}

}  // namespace
