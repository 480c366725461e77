// Fonts and text: the system font's measures, the title font, glyph pixels
// inside the measured box and in the text colour, accents of Windows-1252.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gdi_test_support.h"
#include "platform/gdi/fonts.h"

namespace {

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right, bottom exclusive
    int count = 0;
};

// The box around every pixel that differs from `background`.
Box InkBox(const TestCanvas& canvas, uint32_t background) {
    Box box;
    for (int y = 0; y < canvas.surface.height; ++y) {
        for (int x = 0; x < canvas.surface.width; ++x) {
            if (canvas.At(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
            ++box.count;
        }
    }
    return box;
}

HFONT TitleFont() {
    int16_t height = static_cast<int16_t>(GetDeviceCaps(0, LOGPIXELSY) * 16 / -72);
    return CreateFont(height, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

TEST(GdiText, DialogBaseUnitsAreEightBySixteenAt96AndScale) {
    unsetenv("SFX_DPI");
    DWORD units = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(units), 8);
    EXPECT_EQ(HIWORD(units), 16);
    setenv("SFX_DPI", "120", 1);
    units = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(units), 10);
    EXPECT_EQ(HIWORD(units), 20);
    unsetenv("SFX_DPI");
}

TEST(GdiText, SystemFontIsBoldWithASixteenPixelCell) {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, 16);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 16);
    EXPECT_EQ(metrics.tmAveCharWidth, 8);
    EXPECT_EQ(metrics.tmWeight, 700);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "Xj", 2)), 16);
    DeleteDC(dc);
}

TEST(GdiText, FontMapperPicksRealFaces) {
    EXPECT_EQ(FontMappedFamily("Arial", 700), "Liberation Sans");
    EXPECT_EQ(FontMappedFamily("MS Sans Serif", 400), "Liberation Sans");
    EXPECT_EQ(FontMappedFamily("System", 700), "Liberation Sans");
}

TEST(GdiText, TitleFontHasASensibleSizeAndBoldIsWider) {
    HDC dc = CreateCompatibleDC(0);
    HFONT title = TitleFont();
    HFONT regular = CreateFont(-21, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, title);
    DWORD bold = GetTextExtent(dc,
                               "Extraction achev\xE9"
                               "e",
                               18);
    // Arial at a 21-pixel em has a cell of about 24 pixels.
    EXPECT_GE(HIWORD(bold), 22);
    EXPECT_LE(HIWORD(bold), 26);
    EXPECT_GT(LOWORD(bold), 150);
    EXPECT_LT(LOWORD(bold), 260);
    SelectObject(dc, regular);
    EXPECT_LT(LOWORD(GetTextExtent(dc,
                                   "Extraction achev\xE9"
                                   "e",
                                   18)),
              LOWORD(bold));
    // A positive height is the cell height.
    HFONT cell = CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, cell);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "Xj", 2)), 20);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(title));
    EXPECT_TRUE(DeleteObject(regular));
    EXPECT_TRUE(DeleteObject(cell));
}

TEST(GdiText, GlyphsLieInsideTheMeasuredBoxInTheTextColour) {
    TestCanvas canvas(400, 60, 0xC0C0C0);
    HFONT title = TitleFont();
    SelectObject(canvas.dc, title);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(0, 0, 128));
    const char* text =
        "Archive auto-d\xE9"
        "compactable";
    const int16_t length = static_cast<int16_t>(std::strlen(text));
    DWORD extent = GetTextExtent(canvas.dc, text, length);
    TextOut(canvas.dc, 10, 20, text, length);
    Box box = InkBox(canvas, 0xC0C0C0);
    ASSERT_GT(box.count, 100);
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 20);
    EXPECT_LE(box.right, 10 + LOWORD(extent));
    EXPECT_LE(box.bottom, 20 + HIWORD(extent));
    EXPECT_GE(box.right, 10 + LOWORD(extent) - 4);  // the box is not much wider than the ink
    // Fully covered pixels have the text colour; partly covered ones lie
    // between it and the background, channel by channel.
    int solid = 0;
    for (uint32_t pixel : canvas.surface.pixels) {
        if (pixel == 0x000080) ++solid;
        uint32_t r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        EXPECT_EQ(r, g);
        EXPECT_LE(r, 0xC0u);
        EXPECT_GE(b, 0x80u);
        EXPECT_LE(b, 0xC0u);
    }
    EXPECT_GT(solid, 50);
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(title);
}

TEST(GdiText, OpaqueBackgroundFillsTheExtentExactly) {
    TestCanvas canvas(200, 40, 0xFFFFFF);
    SetBkColor(canvas.dc, RGB(0xC0, 0xC0, 0xC0));
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    DWORD extent = GetTextExtent(canvas.dc, "Oui pour &tous", 14);
    TextOut(canvas.dc, 5, 7, "Oui pour &tous", 14);
    Box box = InkBox(canvas, 0xFFFFFF);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 7);
    EXPECT_EQ(box.right, 5 + LOWORD(extent));
    EXPECT_EQ(box.bottom, 7 + HIWORD(extent));
}

// Draws one character of the system font and returns its ink as rows.
std::string Ink(const char* character) {
    TestCanvas canvas(20, 20, 0xFFFFFF);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 2, 2, character, 1);
    std::string rows;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) rows += canvas.At(x, y) != 0xFFFFFF ? '#' : '.';
    }
    return rows;
}

TEST(GdiText, AccentedLettersShowTheirAccents) {
    // Each pair: the plain letter and the accented one of the program's texts.
    const struct {
        const char* plain;
        const char* accented;
    } pairs[] = {{"e", "\xE9"}, {"e", "\xE8"}, {"a", "\xE0"}, {"e", "\xEA"}, {"c", "\xE7"}, {"E", "\xC9"}};
    for (const auto& pair : pairs) {
        std::string plain = Ink(pair.plain), accented = Ink(pair.accented);
        EXPECT_NE(plain, accented) << pair.accented;
        // The accent adds ink above the letter (below for the cedilla).
        int extra = 0;
        for (size_t i = 0; i < plain.size(); ++i) extra += plain[i] == '.' && accented[i] == '#';
        EXPECT_GT(extra, 3) << pair.accented;
    }
    // "é" (0xE9) is drawn as U+00E9, not as some other character.
    TestCanvas a(20, 20), b(20, 20);
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(GetTextExtent(dc, "\xE9", 1), GetTextExtent(dc, "e", 1));
    DeleteDC(dc);
}

TEST(GdiText, ExtTextOutClipsToItsRectangle) {
    TestCanvas canvas(200, 40, 0xFFFFFF);
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT clip = {0, 0, 20, 40};
    ExtTextOut(canvas.dc, 2, 2, ETO_CLIPPED, &clip,
               "Copie annul\xE9"
               "e",
               13, nullptr);
    Box box = InkBox(canvas, 0xFFFFFF);
    ASSERT_GT(box.count, 0);
    EXPECT_LE(box.right, 20);
    EXPECT_EQ(GetTextExtent(canvas.dc, "abc", -1), static_cast<DWORD>(MAKELONG(0, 16)));
}

// Text laid on a rectangle just filled goes through the layer's shortcut
// for plain background; the same rectangle written pixel by pixel does
// not. Both must give the same picture, wherever the text lies against the
// fill: inside it, across its edges, over text already there.
TEST(GdiText, TextOnAFreshFillIsTheSamePictureAsOnAnyOther) {
    const struct {
        const char* name;
        RECT fill;
        int16_t x, y;
        const char* text;
        bool again;   // the text drawn once more, a pixel to the right
        RECT refill;  // then filled again there and the text drawn anew
    } cases[] = {
        {"inside", {0, 0, 300, 40}, 4, 10, " Copie de : Z:\\sortie\\fichier-01234.txt", false, {}},
        {"starting in the text", {60, 0, 300, 40}, 4, 10, "fichier-01234.txt fichier-56789.txt", false, {}},
        {"ending in the text", {0, 0, 70, 40}, 4, 10, "fichier-01234.txt fichier-56789.txt", false, {}},
        {"cutting the rows", {0, 16, 300, 40}, 4, 10, "Wjgqy fichier-01234.txt", false, {}},
        {"over itself", {0, 0, 300, 40}, 4, 10, "AVAW fichier-01234.txt", true, {}},
        {"filled again from the middle", {0, 0, 300, 40}, 4, 10, "fichier-01234.txt", false, {60, 0, 300, 40}},
        {"filled again, taller", {0, 8, 300, 30}, 4, 10, "fichier-01234.txt", false, {60, 0, 300, 40}},
        {"filled again, narrower", {0, 0, 300, 40}, 4, 10, "fichier-01234.txt", false, {60, 0, 200, 40}},
    };
    const uint32_t outside = 0xFFFFFF, inside = 0xC0C0C0;
    for (const auto& c : cases) {
        TestCanvas filled(300, 40, outside), written(300, 40, outside);
        HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        FillRect(filled.dc, &c.fill, brush);
        DeleteObject(brush);
        for (int y = c.fill.top; y < c.fill.bottom; ++y) {
            for (int x = c.fill.left; x < c.fill.right; ++x)
                written.surface.pixels[static_cast<size_t>(y) * 300 + x] = inside;
        }
        ASSERT_EQ(filled.surface.pixels, written.surface.pixels) << c.name;
        const int16_t length = static_cast<int16_t>(std::strlen(c.text));
        for (TestCanvas* canvas : {&filled, &written}) {
            SetBkMode(canvas->dc, TRANSPARENT);
            SetTextColor(canvas->dc, RGB(0, 0, 128));
            TextOut(canvas->dc, c.x, c.y, c.text, length);
            if (c.again) TextOut(canvas->dc, static_cast<int16_t>(c.x + 1), c.y, c.text, length);
        }
        if (c.refill.right > c.refill.left) {
            brush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
            FillRect(filled.dc, &c.refill, brush);
            DeleteObject(brush);
            for (int y = c.refill.top; y < c.refill.bottom; ++y) {
                for (int x = c.refill.left; x < c.refill.right; ++x)
                    written.surface.pixels[static_cast<size_t>(y) * 300 + x] = inside;
            }
            for (TestCanvas* canvas : {&filled, &written}) TextOut(canvas->dc, c.x, c.y, "fichier-98", 10);
        }
        size_t differing = 0;
        for (size_t i = 0; i < filled.surface.pixels.size(); ++i)
            differing += filled.surface.pixels[i] != written.surface.pixels[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

}  // namespace
