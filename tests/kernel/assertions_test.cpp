// The hot paths' preconditions are checked in the Debug and sanitizer
// builds: a call that breaks one stops the program there and names the
// condition, instead of reading or writing past what it was given.
#include <gtest/gtest.h>

#include "kernel_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/host_cache/ranked_names.h"
#include "platform/kernel/read_buffers.h"

class Assertions : public KernelTest {
protected:
    void SetUp() override {
#if !SFX_ASSERTIONS
        GTEST_SKIP() << "preconditions are checked in the Debug and sanitizer builds only";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        KernelTest::SetUp();
    }
};

TEST_F(Assertions, ABufferedReadOrSeekNeedsAHandleOpenedToReadOnly) {
    HFILE written = _lcreat("C:\\OUT.BIN", 0);
    ASSERT_NE(written, HFILE_ERROR);
    ASSERT_FALSE(IsReadBuffered(written));
    char bytes[16];
    uint16_t done = 0;
    uint32_t position = 0;
    EXPECT_DEATH(BufferedRead(written, HandleDescriptor(written), bytes, sizeof bytes, &done),
                 "assertion failed: IsReadBuffered\\(handle\\)");
    EXPECT_DEATH(BufferedSeek(written, HandleDescriptor(written), 0, 0, &position),
                 "assertion failed: IsReadBuffered\\(handle\\)");
    EXPECT_EQ(_lclose(written), 0);
}

TEST_F(Assertions, AHandleRecordIsOneOfTheTable) {
    EXPECT_DEATH(HandleRecord(HANDLE_LIMIT), "assertion failed: InHandleTable\\(handle\\)");
    EXPECT_DEATH(HandleRecord(-1), "assertion failed: InHandleTable\\(handle\\)");
}

TEST_F(Assertions, ARankedNameIsAskedForWithinTheNames) {
    RankedNames names;
    names.Insert("A~1");
    names.Insert("B~1");
    EXPECT_EQ(names.At(1), "B~1");
    EXPECT_DEATH(names.At(2), "assertion failed: rank < size_");
}
