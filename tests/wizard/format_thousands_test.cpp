// The totals line's numbers: groups of three digits, zero groups shown, and
// byte counts of 2 GiB and more as their unsigned value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wizard/wizard.h"

namespace {

struct Case {
    int32_t value;
    const char* text;
};

constexpr Case CASES[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {1001, "1,001"},
    {999999, "999,999"},
    {1000000, "1,000,000"},
    {1000500, "1,000,500"},
    {2000000, "2,000,000"},
    {12345678, "12,345,678"},
    {999999999, "999,999,999"},
    {1000000000, "1,000,000,000"},
    {1000000007, "1,000,000,007"},
    {2147483647, "2,147,483,647"},
    {INT32_MIN, "2,147,483,648"},
    {-1, "4,294,967,295"},
};

TEST(FormatThousands, GroupsDigitsByThree) {
    for (const Case& c : CASES) {
        char out[THOUSANDS_SIZE];
        std::memset(out, 'x', sizeof out);
        FormatThousands(c.value, out);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

}  // namespace
