// Snapshots: a scene drawn with every kind of GDI call, written as PNG and
// compared with the committed reference picture tests/gdi/data/scene.png,
// exactly where shapes and icons are and with a tolerance where text is
// (font rendering may differ a little between FreeType versions). Setting
// SFX_UPDATE_REFERENCE=1 rewrites the reference from the current drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "gdi_test_support.h"
#include "platform/display/display.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

namespace {

const int16_t WIDTH = 200;
const int16_t HEIGHT = 100;
const RECT TEXT_AREA = {0, 60, 200, 100};  // where the scene has text

void DrawScene(HDC dc) {
    RECT all = {0, 0, WIDTH, HEIGHT};
    FillRect(dc, &all, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT bar = {10, 10, 60, 20}, rest = {60, 10, 110, 20};  // a half-full progress bar
    FillRect(dc, &bar, blue);
    FillRect(dc, &rest, white);
    HPEN rule = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, rule);
    MoveTo(dc, 6, 30);
    LineTo(dc, 194, 30);
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(128, 0, 0));
    SelectObject(dc, thick);
    MoveTo(dc, 120, 8);
    LineTo(dc, 150, 24);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, 10, 36, 40, 56);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    Rectangle(dc, 44, 36, 74, 56);
    DrawIcon(dc, 80, 28, LoadIcon(0, IDI_EXCLAMATION));
    DrawIcon(dc, 116, 28, LoadIcon(0, IDI_HAND));
    DrawIcon(dc, 156, 28, LoadIcon(1, MAKEINTRESOURCE(100)));  // the program's icon, see icon_test.cpp
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(blue);
    DeleteObject(white);
    DeleteObject(rule);
    DeleteObject(thick);
    // Text, opaque and transparent, in the system font and the title font.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    TextOut(dc, 4, 62, "R\xE9pertoire d\xE9j\xE0", 15);
    HFONT title = CreateFont(-21, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, title);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    TextOut(dc, 4, 76,
            "Cr\xE9\xE9r \xE9"
            "craser",
            12);
    SelectObject(dc, oldFont);
    DeleteObject(title);
}

bool InTextArea(int x, int y) {
    return x >= TEXT_AREA.left && x < TEXT_AREA.right && y >= TEXT_AREA.top && y < TEXT_AREA.bottom;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

TEST(GdiSnapshot, SceneMatchesTheReferencePicture) {
    unsetenv("SFX_DPI");
    TestCanvas canvas(WIDTH, HEIGHT);
    DrawScene(canvas.dc);
    const std::string reference = std::string(SFX_SOURCE_DIR) + "/tests/gdi/data/scene.png";
    const char* update = std::getenv("SFX_UPDATE_REFERENCE");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(SavePng(canvas.surface, reference.c_str()));
    }

    // Written and read back, the picture is unchanged.
    const std::string written = testing::TempDir() + "gdi_scene_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(SavePng(canvas.surface, written.c_str()));
    Surface again;
    ASSERT_TRUE(LoadPng(written, &again));
    std::filesystem::remove(written);
    EXPECT_EQ(again.pixels, canvas.surface.pixels);

    Surface expected;
    ASSERT_TRUE(LoadPng(reference, &expected));
    ASSERT_EQ(expected.width, WIDTH);
    ASSERT_EQ(expected.height, HEIGHT);
    long textDifference = 0;
    int textPixels = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            uint32_t got = canvas.At(x, y), want = expected.pixels[static_cast<size_t>(y) * WIDTH + x];
            if (InTextArea(x, y)) {
                textDifference += ChannelDifference(got, want);
                ++textPixels;
            } else {
                ASSERT_EQ(got, want) << "pixel " << x << "," << y;
            }
        }
    }
    // On average less than 4 levels per pixel over the three channels.
    EXPECT_LT(textDifference, 4L * textPixels);
}

TEST(GdiSnapshot, ScreenIsTheDesktopWhenNoWindowIsShownAndSavesAsPng) {
    setenv("SFX_SCREEN", "320x200", 1);
    Surface screen;
    ComposeScreen(&screen);
    EXPECT_EQ(screen.width, 320);
    EXPECT_EQ(screen.height, 200);
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    uint32_t pixel = (uint32_t{GetRValue(desktop)} << 16) | (uint32_t{GetGValue(desktop)} << 8) | GetBValue(desktop);
    EXPECT_EQ(screen.pixels.front(), pixel);
    EXPECT_EQ(screen.pixels.back(), pixel);
    const std::string path = testing::TempDir() + "gdi_screen_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(SaveScreenSnapshot(path.c_str()));
    Surface loaded;
    ASSERT_TRUE(LoadPng(path, &loaded));
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.width, 320);
    EXPECT_EQ(loaded.pixels, screen.pixels);
    EXPECT_FALSE(SavePng(screen, "/nonexistent-folder/x.png"));
    unsetenv("SFX_SCREEN");
}

}  // namespace
