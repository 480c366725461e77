// wsprintf: the Windows subset of formats, 16-bit short forms, the
// 1024-byte limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/user.h"

namespace {

// Runs one format and also checks that the returned length is the number of characters before the
// terminator, so each test that uses it covers the return value too.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[1100];
    std::memset(buffer, 'Z', sizeof buffer);
    int16_t length = wsprintf(buffer, format, args...);
    EXPECT_EQ(length, static_cast<int16_t>(std::strlen(buffer)));
    return buffer;
}

TEST(Wsprintf, FormatsTheWindowsSubset) {
    EXPECT_EQ(Format("%s", "abc"), "abc");
    EXPECT_EQ(Format("[%5s|%-5s]", "ab", "ab"), "[   ab|ab   ]");
    EXPECT_EQ(Format("%.2s", "abc"), "ab");
    EXPECT_EQ(Format("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(Format("%d %i %d", 0, 42, -42), "0 42 -42");
    EXPECT_EQ(Format("%u", 65535), "65535");
    EXPECT_EQ(Format("%x %X", 0xBEEF, 0xBEEF), "beef BEEF");
    // The smallest value is written as a subtraction because 2147483648 does not fit an int, so
    // negating it would not give an int constant.
    EXPECT_EQ(Format("%ld %li", int32_t{2147483647}, int32_t{-2147483647 - 1}), "2147483647 -2147483648");
    EXPECT_EQ(Format("%lu %lx", int32_t{-1}, int32_t{0x12345678}), "4294967295 12345678");
    EXPECT_EQ(Format("100%%"), "100%");
    // The width includes the sign, and zeros go between sign and digits: -42 in five places is
    // -0042.
    EXPECT_EQ(Format("%5d|%-5d|%05d|%05d", 42, 42, 42, -42), "   42|42   |00042|-0042");
    // The thousands groups of the totals line.
    EXPECT_EQ(Format("%ld,%03ld,%03ld", int32_t{1}, int32_t{0}, int32_t{500}), "1,000,500");
    EXPECT_EQ(Format("%03ld", int32_t{7}), "007");
    EXPECT_EQ(Format(" Copie de : %s", "C:\\OUT\\A.TXT"), " Copie de : C:\\OUT\\A.TXT");
}

TEST(Wsprintf, ShortFormsTakeSixteenBitValues) {
    // As on 16-bit Windows, where %d and %u read a 16-bit int.
    EXPECT_EQ(Format("%d", 40000), "-25536");
    // Only the low 16 bits count: -1 reads as 65535, 0x12345 as 0x2345, and 40000 above as 40000 -
    // 65536 = -25536.
    EXPECT_EQ(Format("%u", -1), "65535");
    EXPECT_EQ(Format("%x", 0x12345), "2345");
    EXPECT_EQ(Format("%d", int16_t{-5}), "-5");
}

TEST(Wsprintf, OddFormatsAndNullStrings) {
    // A null string prints as nothing, a lone percent sign at the end is dropped, and an unknown
    // letter is printed without its percent sign.
    EXPECT_EQ(Format("[%s]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(Format("ends with %"), "ends with ");
    EXPECT_EQ(Format("%q"), "q");
}

TEST(Wsprintf, WritesAtMost1024BytesWithTheTerminator) {
    std::string longText(2000, 'a');
    char buffer[1100];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);
    // 1023 characters and the terminator fill the 1024 bytes, so index 1024 must still hold the
    // fill byte from memset.
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'Z');
    // Padding counts against the limit too.
    EXPECT_EQ(wsprintf(buffer, "%2000d", 1), 1023);
    EXPECT_EQ(buffer[1024], 'Z');
}

}  // namespace
