// The screen composed from real top-level windows: each window's surface at
// its place, bottom of the z-order first, clipped to the screen; the desktop
// elsewhere. Also SetSysColors reaching the windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

namespace {

// Shared by all windows made here, since each class uses CountingProc; the test sets it to zero
// before the change it measures.
int colourChanges = 0;

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOLORCHANGE) ++colourChanges;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers a class for each window because the background brush belongs to the class. WS_POPUP
// alone gives no caption or border, so the brush colour fills the whole window.
HWND MakeWindow(const char* className, HBRUSH background, int16_t x, int16_t y, int16_t width, int16_t height) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = 1;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    HWND hwnd = CreateWindow(className, "", WS_POPUP | WS_VISIBLE, x, y, width, height, 0, 0, 1, nullptr);
    // Paints at once: no message loop runs here to deliver WM_PAINT before the screen is composed.
    UpdateWindow(hwnd);
    return hwnd;
}

// COLORREF keeps red in its low byte, surface pixels keep it in bits 16 to 23: RGB(255, 0, 0) is
// 0x0000FF and becomes 0xFF0000.
uint32_t PixelOf(COLORREF colour) {
    return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

TEST(GdiDisplay, WindowsAreComposedInOrderAndClippedToTheScreen) {
    setenv("SFX_SCREEN", "200x150", 1);
    // Covers x -20 to 59 and y 100 to 179, so the screen cuts it at the left and at the bottom.
    // The next window overlaps it at x 40 to 59, y 120 to 139.
    HWND below = MakeWindow("below", CreateSolidBrush(RGB(255, 0, 0)), -20, 100, 80, 80);
    HWND above = MakeWindow("above", CreateSolidBrush(RGB(0, 0, 255)), 40, 120, 100, 20);
    ASSERT_NE(below, 0);
    ASSERT_NE(above, 0);
    std::vector<TopLevelPicture> pictures = UserTopLevelPictures();
    ASSERT_EQ(pictures.size(), 2u);
    Surface screen;
    ComposeScreen(&screen);
    ASSERT_EQ(screen.width, 200);
    ASSERT_EQ(screen.height, 150);
    const uint32_t desktop = PixelOf(GetSysColor(COLOR_BACKGROUND));
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            // What should be seen: the top-most picture covering the pixel.
            uint32_t expected = desktop;
            // The list runs from bottom to top, so the loop goes on after a match and the last one
            // wins: (50, 130) is first red, then blue.
            for (const TopLevelPicture& picture : pictures) {
                int px = x - picture.x, py = y - picture.y;
                if (px >= 0 && py >= 0 && px < picture.surface->width && py < picture.surface->height) {
                    expected = picture.surface->pixels[static_cast<size_t>(py) * picture.surface->width + px];
                }
            }
            ASSERT_EQ(screen.pixels[static_cast<size_t>(y) * 200 + x], expected) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.pixels[0], desktop);
    EXPECT_EQ(screen.pixels[static_cast<size_t>(130) * 200 + 90], 0x0000FFu);  // inside the upper window
    EXPECT_EQ(screen.pixels[static_cast<size_t>(110) * 200 + 10], 0xFF0000u);  // the lower one, cut at x = 0

    colourChanges = 0;
    const int16_t index = COLOR_BACKGROUND;
    const COLORREF grey = RGB(0x80, 0x80, 0x80);
    SetSysColors(1, &index, &grey);
    EXPECT_EQ(colourChanges, 2);  // both windows were told
    // The surface keeps the old desktop colour until it is composed again.
    ComposeScreen(&screen);
    EXPECT_EQ(screen.pixels[0], 0x808080u);
    DestroyWindow(above);
    DestroyWindow(below);
    unsetenv("SFX_SCREEN");
}

}  // namespace
