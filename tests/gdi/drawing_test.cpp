// Lines, fills, rectangles, objects and contexts, checked to the pixel.
#include <gtest/gtest.h>

#include "gdi_test_support.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

namespace {

// The drawing tests issue GDI calls on a small in-memory surface, then read its pixels back one at
// a time or as rows of '#' and '.' for one colour. Surface pixels are 0xRRGGBB while RGB() puts
// red in the low byte, so the two forms must not be mixed. Pens and brushes are created, selected,
// used, deselected and then deleted, because deleting a selected object fails. The object and
// colour tests check handles and system values instead, and clear or restore the process-wide
// settings they change.
const uint32_t BLACK = 0x000000;
const uint32_t RED = 0xFF0000;

TEST(GdiLines, TwoPixelRuleCoversTheRowAboveAndTheRowOfTheLine) {
    TestCanvas canvas(12, 8);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveTo(canvas.dc, 2, 4);
    LineTo(canvas.dc, 9, 4);  // the end point is left out
    // Row 4 is the line itself and row 3 the extra one; x runs from 2 to 8, seven pixels.
    EXPECT_EQ(canvas.Rows(0, 0, 12, 8, BLACK),
              "............\n"
              "............\n"
              "............\n"
              "..#######...\n"
              "..#######...\n"
              "............\n"
              "............\n"
              "............\n");
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiLines, WidthRuleForVerticalAndOddWidths) {
    TestCanvas canvas(8, 6);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveTo(canvas.dc, 3, 1);
    LineTo(canvas.dc, 3, 5);
    // Three pixels centre on x = 3, giving columns 2 to 4; y runs from 1 to 4.
    EXPECT_EQ(canvas.Rows(0, 0, 8, 6, BLACK),
              "........\n"
              "..###...\n"
              "..###...\n"
              "..###...\n"
              "..###...\n"
              "........\n");
    HPEN two = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    SelectObject(canvas.dc, two);
    MoveTo(canvas.dc, 6, 0);
    LineTo(canvas.dc, 6, 2);
    // This view starts at x = 5, so its first two columns are x = 5 and the line's own x = 6.
    EXPECT_EQ(canvas.Rows(5, 0, 8, 3, RED), "##.\n##.\n...\n");  // the extra pixel goes left
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
    DeleteObject(two);
}

TEST(GdiLines, ThinDiagonalLeavesOutTheEndAndMoveToReturnsThePosition) {
    TestCanvas canvas(5, 5);
    // MoveTo returns the previous position, x in the low word and y in the high word; a new
    // context starts at (0, 0).
    EXPECT_EQ(MoveTo(canvas.dc, 0, 0), static_cast<DWORD>(MAKELONG(0, 0)));
    LineTo(canvas.dc, 4, 4);
    EXPECT_EQ(canvas.Rows(0, 0, 5, 5, BLACK), "#....\n.#...\n..#..\n...#.\n.....\n");
    // LineTo moves the current position to its end point even though that pixel stays undrawn.
    EXPECT_EQ(MoveTo(canvas.dc, 1, 2), static_cast<DWORD>(MAKELONG(4, 4)));
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    LineTo(canvas.dc, 1, 4);
    EXPECT_EQ(canvas.At(1, 2), 0xFFFFFFu);  // the null pen draws nothing
}

TEST(GdiFills, SplitFillMeetsExactlyAtTheEdge) {
    TestCanvas canvas(10, 4);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // Right and bottom edges are excluded: the first rectangle fills x = 1 to 5 and the second 6
    // to 8, with neither gap nor overlap.
    RECT left = {1, 1, 6, 3}, right = {6, 1, 9, 3};
    FillRect(canvas.dc, &left, blue);
    FillRect(canvas.dc, &right, white);
    EXPECT_EQ(canvas.Rows(0, 0, 10, 4, 0x0000FF), "..........\n.#####....\n.#####....\n..........\n");
    EXPECT_EQ(canvas.At(6, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(9, 1), 0xFFFFFFu);
    // A system colour index + 1 stands for that colour's brush.
    RECT one = {0, 0, 1, 1};
    FillRect(canvas.dc, &one, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(canvas.At(0, 0), 0xC0C0C0u);
    DeleteObject(blue);
    DeleteObject(white);
}

TEST(GdiFills, ClipAndOriginOfASurfaceContext) {
    Surface surface;
    surface.Resize(10, 10, 0xFFFFFF);
    // The clip is in surface coordinates, not shifted by the origin (3, 2), and leaves a 3 by 3
    // square.
    HDC dc = GdiOpenSurfaceDC(&surface, 3, 2, RECT{3, 2, 6, 5});
    RECT all = {-100, -100, 100, 100};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    int painted = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 3 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(surface.pixels[y * 10 + x] == 0, inside) << x << "," << y;
            painted += inside;
        }
    }
    EXPECT_EQ(painted, 9);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));               // logical (0, 0) is surface (3, 2)
    // With the origin added, logical (5, 5) is surface (8, 7).
    EXPECT_EQ(GetPixel(dc, 5, 5), static_cast<COLORREF>(-1));  // outside the clip
    GdiCloseSurfaceDC(dc);
}

TEST(GdiFills, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    TestCanvas canvas(7, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    Rectangle(canvas.dc, 1, 1, 6, 5);
    // The excluded edges put the outline on x = 1 to 5 and y = 1 to 4, leaving a 3 by 2 interior
    // for the brush.
    EXPECT_EQ(canvas.Rows(0, 0, 7, 6, BLACK), ".......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
    EXPECT_EQ(canvas.Rows(0, 0, 7, 6, RED), ".......\n.......\n..###..\n..###..\n.......\n.......\n");
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(red);
}

TEST(GdiObjects, SelectReturnsThePreviousObjectAndDeleteRefusesSelectedOnes) {
    HDC dc = CreateCompatibleDC(0);
    ASSERT_NE(dc, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // A new context already holds the stock black pen and white brush; selecting replaces only the
    // object of the same kind.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));                       // gone
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), 0);
    EXPECT_TRUE(DeleteDC(dc));
    // The brush was never deselected; deleting the context is what released it.
    EXPECT_TRUE(DeleteObject(brush));  // free once its context is gone
    EXPECT_EQ(SelectObject(dc, brush), 0);
    // Handles are unique among GDI objects.
    HGDIOBJ a = CreateSolidBrush(0), b = CreatePen(PS_SOLID, 1, 0), c = CreateCompatibleDC(0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(c);
}

// The display, once chosen, tells GDI the screen's size; SFX_DPI overrides
// its dots per inch at any time.
TEST(GdiObjects, DeviceCapsFollowTheDisplayAndTheEnvironment) {
    unsetenv("SFX_DPI");
    unsetenv("SFX_SCREEN");
    UserResetForTests();
    // Called for its side effect: it makes the layer choose the display, after the variables were
    // cleared.
    GetSystemMetrics(SM_CXSCREEN);
    EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(0, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(0, BITSPIXEL), 24);
    setenv("SFX_DPI", "120", 1);
    setenv("SFX_SCREEN", "1024x768", 1);
    // The screen size is kept once chosen, so a reset is needed before the new SFX_SCREEN counts.
    UserResetForTests();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(0, VERTRES), 768);
    // The height of a 16-point font: 120 * 16 / -72 is -26.67, which integer division truncates
    // towards zero to -26.
    EXPECT_EQ(static_cast<int16_t>(GetDeviceCaps(0, LOGPIXELSY) * 16 / -72), -26);
    unsetenv("SFX_DPI");
    unsetenv("SFX_SCREEN");
    UserResetForTests();
}

TEST(GdiColours, Windows31DefaultsAndSetSysColors) {
    const struct {
        int16_t index;
        COLORREF colour;
    } defaults[] = {
        {COLOR_BTNFACE, RGB(0xC0, 0xC0, 0xC0)},
        {COLOR_BTNSHADOW, RGB(0x80, 0x80, 0x80)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_WINDOW, RGB(0xFF, 0xFF, 0xFF)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_ACTIVECAPTION, RGB(0, 0, 0x80)},
        {COLOR_INACTIVECAPTION, RGB(255, 255, 255)},
        {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
        {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
        {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 0x80)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(0x80, 0x80, 0x80)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_SCROLLBAR, RGB(0xC0, 0xC0, 0xC0)},
        {COLOR_MENU, RGB(255, 255, 255)},
    };
    for (const auto& expected : defaults) EXPECT_EQ(GetSysColor(expected.index), expected.colour) << expected.index;
    const int16_t index = COLOR_APPWORKSPACE;
    // System colours outlive this test, so the old value is kept to be put back.
    const COLORREF saved = GetSysColor(index);
    const COLORREF teal = RGB(0, 128, 128);
    SetSysColors(1, &index, &teal);
    EXPECT_EQ(GetSysColor(index), teal);
    SetSysColors(1, &index, &saved);
}

}  // namespace
