// The fonts the layer carries: the program's faces and sizes at 96 and 120
// dots per inch are carried, and are what FreeType renders from the face they
// were made from, glyph for glyph; other sizes come from the host's fonts, or
// without font libraries from the nearest carried size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gdi_test_support.h"
#include "platform/gdi/embedded_fonts.h"
#include "platform/gdi/host_font_library.h"
#include "platform/gdi/host_fonts.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// The font as the host's FreeType makes it from the face file the table was
// made from, sized as the table's.
RealizedFont HostRendering(const EmbeddedFont& carried) {
    RealizedFont font;
    const HostFontCalls* calls = HostFontLibraries();
    HostFaceFile file;
    file.path = SFX_EMBEDDED_FACE;
    if (calls == nullptr || !HostFontOpen(*calls, file, &font)) return font;
    if (carried.systemDpi != 0) {
        HostFontSizeSystem(*calls, &font, FontSystemCell(carried.systemDpi), FontSystemAverageWidth(carried.systemDpi));
    } else {
        HostFontSizeHeight(*calls, &font, carried.height);
    }
    return font;
}

TEST(EmbeddedFonts, EveryCarriedFontIsWhatFreeTypeRendersFromItsFace) {
    ASSERT_GT(embeddedFontCount, 0);
    for (int16_t i = 0; i < embeddedFontCount; ++i) {
        const EmbeddedFont& carried = embeddedFonts[i];
        SCOPED_TRACE("font " + std::to_string(i) + ": system at " + std::to_string(carried.systemDpi) +
                     " dpi, height " + std::to_string(carried.height));
        RealizedFont host = HostRendering(carried);
        ASSERT_NE(host.face, nullptr) << "FreeType cannot open " << SFX_EMBEDDED_FACE;
        RealizedFont* unpacked = EmbeddedRealized(carried);
        EXPECT_EQ(unpacked->ascent, host.ascent);
        EXPECT_EQ(unpacked->descent, host.descent);
        EXPECT_EQ(unpacked->internalLeading, host.internalLeading);
        EXPECT_EQ(unpacked->averageWidth, host.averageWidth);
        EXPECT_EQ(unpacked->maxWidth, host.maxWidth);
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t ch = AnsiToUnicode(static_cast<BYTE>(byte));
            const FontGlyph expected = HostFontGlyph(*HostFontLibraries(), &host, ch);
            const FontGlyph& glyph = FontGlyphOf(unpacked, ch);
            ASSERT_EQ(glyph.left, expected.left) << "byte " << byte;
            ASSERT_EQ(glyph.top, expected.top) << "byte " << byte;
            ASSERT_EQ(glyph.advance, expected.advance) << "byte " << byte;
            ASSERT_EQ(glyph.width, expected.width) << "byte " << byte;
            ASSERT_EQ(glyph.rows, expected.rows) << "byte " << byte;
            ASSERT_EQ(glyph.coverage, expected.coverage) << "byte " << byte;
        }
    }
}

// The program's fonts are carried, and they are the face fontconfig gives
// those names on this machine, so that its pictures are those it drew with
// the host's fonts.
TEST(EmbeddedFonts, TheProgramsFontsAreCarriedAtBothResolutions) {
    struct Case {
        int16_t dpi;
        int16_t titleHeight;   // 16-point bold "Arial"
        int16_t dialogHeight;  // 8-point bold "MS Sans Serif"
    };
    for (const Case& c : {Case{96, -21, -11}, Case{120, -26, -13}}) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        setenv("SFX_DPI", std::to_string(c.dpi).c_str(), 1);
        EXPECT_NE(FontSystem()->embedded, nullptr);
        EXPECT_NE(FontRealize(c.titleHeight, FW_BOLD, 0, "Arial")->embedded, nullptr);
        EXPECT_NE(FontRealize(c.dialogHeight, FW_BOLD, 0, "MS Sans Serif")->embedded, nullptr);
    }
    unsetenv("SFX_DPI");
    const HostFontCalls* calls = HostFontLibraries();
    ASSERT_NE(calls, nullptr);
    for (const char* face : {"Arial", "MS Sans Serif", "System"}) {
        HostFaceFile file;
        ASSERT_TRUE(HostFontMatch(*calls, face, FW_BOLD, 0, &file)) << face;
        EXPECT_EQ(file.path, SFX_EMBEDDED_FACE) << face;
    }
}

TEST(EmbeddedFonts, OtherSizesAndFacesComeFromTheHostsFonts) {
    RealizedFont* font = FontRealize(-31, FW_NORMAL, 0, "Arial");
    EXPECT_EQ(font->embedded, nullptr);
    EXPECT_NE(font->face, nullptr);
    EXPECT_EQ(font->ascent + font->descent, 35);  // Liberation Sans: a cell 1.15 em high
}

TEST(EmbeddedFonts, WithoutFontLibrariesTheNearestCarriedFontStandsIn) {
    HostFontLibrariesForTests("libfreetype-missing.so.6", "libfontconfig-missing.so.1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(HostFontLibraries(), nullptr);
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("libfreetype-missing.so.6 is not installed"), std::string::npos) << note;
    EXPECT_NE(note.find(FONT_RUNTIME_PACKAGES), std::string::npos) << note;

    // Nearest in size first, then in weight and slant.
    struct Case {
        int16_t height;
        int16_t weight;
        const char* face;
        int16_t carriedHeight;
    };
    for (const Case& c : {Case{-20, FW_NORMAL, "Arial", -21}, Case{-14, FW_BOLD, "Courier New", -13},
                          Case{-40, FW_BOLD, "Arial", -26}, Case{12, FW_NORMAL, "Tms Rmn", -11}}) {
        SCOPED_TRACE(std::to_string(c.height) + " " + c.face);
        const RealizedFont* font = FontRealize(c.height, c.weight, 0, c.face);
        ASSERT_NE(font->embedded, nullptr);
        EXPECT_EQ(font->embedded->height, c.carriedHeight);
    }
    setenv("SFX_DPI", "144", 1);
    const RealizedFont* system = FontSystem();
    ASSERT_NE(system->embedded, nullptr);
    EXPECT_EQ(system->embedded->systemDpi, 120);
    unsetenv("SFX_DPI");

    // And the text shows.
    TestCanvas canvas(200, 40, 0xFFFFFF);
    HFONT font = CreateFont(-19, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 4, 4,
            "Pr\xE9"
            "c\xE9"
            "dent",
            9);
    int ink = 0;
    for (uint32_t pixel : canvas.surface.pixels) ink += pixel != 0xFFFFFF;
    EXPECT_GT(ink, 100);
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    HostFontLibrariesForTests("libfreetype.so.6", "libfontconfig.so.1");
}

TEST(EmbeddedFonts, ACharacterOutsideWindows1252IsTheDefaultCharacter) {
    RealizedFont* font = FontSystem();
    ASSERT_NE(font->embedded, nullptr);
    EXPECT_EQ(&FontGlyphOf(font, U'\u4E2D'), &FontGlyphOf(font, U'?'));
    EXPECT_NE(&FontGlyphOf(font, U'\u20AC'), &FontGlyphOf(font, U'?'));  // the euro sign, byte 80h
}

}  // namespace
