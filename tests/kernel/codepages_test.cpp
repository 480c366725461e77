/*
 * Checks the conversions between code page 437, code page 1252, Unicode and UTF-8. Properties that
 * hold over the whole byte range come first, then chosen characters, then input that must be
 * refused. The expected values are written as byte escapes, so they do not depend on the
 * conversions under test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/kernel.h"

TEST(CodePages, OemAnsiConversionIsAPermutationAndItsInverse) {
    char oem[256];
    char ansi[256];
    std::set<int> images;
    // Byte 0 is left out because it ends the string, so byte b sits at index b - 1.
    for (int b = 1; b < 256; ++b) oem[b - 1] = static_cast<char>(b);
    oem[255] = '\0';
    OemToAnsi(oem, ansi);
    for (int i = 0; i < 255; ++i) images.insert(static_cast<unsigned char>(ansi[i]));
    // 255 distinct images, none of them 0, mean that no two bytes are merged and the converted
    // string keeps its length.
    EXPECT_EQ(images.size(), 255u);
    EXPECT_EQ(images.count(0), 0u);
    for (int b = 1; b < 0x80; ++b) EXPECT_EQ(static_cast<unsigned char>(ansi[b - 1]), b);
    AnsiToOem(ansi, ansi);  // in place
    EXPECT_EQ(std::string(ansi), std::string(oem));
}

TEST(CodePages, SharedCharactersKeepTheirMeaning) {
    // Every OEM byte whose character exists in 1252 lands on that character.
    for (int b = 0x80; b < 256; ++b) {
        char oem[2] = {static_cast<char>(b), 0};
        char ansi[2];
        OemToAnsi(oem, ansi);
        // Bytes without a 1252 form, such as the box-drawing ones, are passed over here; the test
        // above still requires them to convert reversibly.
        if (UnicodeToAnsi(OemToUnicode(static_cast<BYTE>(b))) >= 0) {
            EXPECT_EQ(AnsiToUnicode(static_cast<BYTE>(ansi[0])), OemToUnicode(static_cast<BYTE>(b))) << b;
        }
    }
    char text[] = "\x82\x80\x87";  // é Ç ç in code page 437
    OemToAnsi(text, text);
    EXPECT_EQ(std::string(text), "\xE9\xC7\xE7");
}

TEST(CodePages, KnownCharacters) {
    EXPECT_EQ(OemToUnicode(0x82), U'é');
    EXPECT_EQ(OemToUnicode(0x80), U'Ç');
    EXPECT_EQ(OemToUnicode(0xC9), U'╔');
    EXPECT_EQ(OemToUnicode(0xE3), U'π');
    EXPECT_EQ(AnsiToUnicode(0x80), U'€');
    EXPECT_EQ(AnsiToUnicode(0x81), U'\u0081');  // undefined in 1252: its C1 control
    EXPECT_EQ(AnsiToUnicode(0xE9), U'é');
    EXPECT_EQ(UnicodeToOem(U'╔'), 0xC9);
    EXPECT_EQ(UnicodeToAnsi(U'╔'), -1);
    EXPECT_EQ(OemToUtf8("\x82t\x82"), "été");
    EXPECT_EQ(AnsiToUtf8("\x80 \xE9"), "€ é");
}

TEST(CodePages, Utf8ToBytes) {
    std::string out = "unchanged";
    EXPECT_TRUE(Utf8ToAnsi("Décompacté €", &out));
    EXPECT_EQ(out,
              "D\xE9"
              "compact\xE9 \x80");
    EXPECT_TRUE(Utf8ToOem("été ╔", &out));
    EXPECT_EQ(out, "\x82t\x82 \xC9");
    // Reset once, so the last check shows that none of the five refused calls wrote to `out`.
    out = "unchanged";
    EXPECT_FALSE(Utf8ToAnsi("box ╔", &out));  // no 1252 form
    EXPECT_FALSE(Utf8ToAnsi("日本", &out));
    EXPECT_FALSE(Utf8ToAnsi("bad \xC3", &out));      // cut short
    EXPECT_FALSE(Utf8ToAnsi("bad \xC0\xAF", &out));  // overlong slash
    EXPECT_FALSE(Utf8ToOem("€", &out));
    EXPECT_EQ(out, "unchanged");
}

TEST(CodePages, Utf8EncodeDecodeRoundTrip) {
    // One character for each UTF-8 length, from one byte to four.
    for (char32_t ch : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) {
        std::string text;
        AppendUtf8(&text, ch);
        size_t pos = 0;
        char32_t back = 0;
        ASSERT_TRUE(DecodeUtf8(text, &pos, &back));
        EXPECT_EQ(back, ch);
        EXPECT_EQ(pos, text.size());
    }
    size_t pos = 0;
    char32_t ch;
    // These bytes would decode to U+D800; the refusal must also leave `pos` where it was.
    EXPECT_FALSE(DecodeUtf8("\xED\xA0\x80", &pos, &ch));  // a surrogate
    EXPECT_EQ(pos, 0u);
}
