// Every test of a program starts as a fresh process would: a listener
// resets USER (and with it the display, GDI's colours and the trace) after
// each test.
#include <gtest/gtest.h>

#include "platform/user/layer.h"

namespace {

class ResetLayerAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { UserResetForTests(); }
};

// Appended before main runs; Google Test owns and deletes the listener.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ResetLayerAfterEachTest);
    return true;
}();

}  // namespace
