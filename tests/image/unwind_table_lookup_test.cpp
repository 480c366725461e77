// The program images' own unwind table lookup gives what glibc's
// _dl_find_object gives, for code in the program, code in the C library and
// an address in no loaded object.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>

extern "C" int __wrap__dl_find_object(void* address, dl_find_object* result);

namespace {

int LocalFunction() { return 7; }

TEST(UnwindTableLookup, GivesWhatGlibcGives) {
    int onTheStack = 0;
    void* addresses[] = {reinterpret_cast<void*>(&LocalFunction), reinterpret_cast<void*>(&std::printf),
                         static_cast<void*>(&onTheStack)};
    for (void* address : addresses) {
        SCOPED_TRACE(address);
        dl_find_object expected{}, found{};
        const int expectedResult = _dl_find_object(address, &expected);
        ASSERT_EQ(__wrap__dl_find_object(address, &found), expectedResult);
        if (expectedResult != 0) continue;
        EXPECT_EQ(found.dlfo_map_start, expected.dlfo_map_start);
        EXPECT_EQ(found.dlfo_map_end, expected.dlfo_map_end);
        EXPECT_EQ(found.dlfo_eh_frame, expected.dlfo_eh_frame);
        EXPECT_NE(found.dlfo_eh_frame, nullptr);
    }
    EXPECT_EQ(LocalFunction(), 7);
}

}  // namespace
