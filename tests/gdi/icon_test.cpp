// LoadIcon and DrawIcon: the system icons, the program's icon resource and
// transparency.
#include <gtest/gtest.h>

#include <set>

#include "gdi_test_support.h"
#include "platform/gdi/icon.h"
#include "platform/resource.h"
#include "platform/user/user.h"
#include "src/resources/icon_program.h"

// This test program's resources: the program's icon as resource 100.
namespace {
const ResourceEntry testEntries[] = {{RT_ICON_PICTURE, 100, programIconPicture, programIconPictureSize}};
}
extern const ResourceTable moduleResources = {testEntries, 1};

namespace {

const uint32_t BACKGROUND = 0x123456;  // a colour no icon uses

// Colours of the icon drawn at (4, 4) on a 40 by 40 canvas.
std::set<uint32_t> ColoursOf(HICON icon, TestCanvas* canvas) {
    EXPECT_TRUE(DrawIcon(canvas->dc, 4, 4, icon));
    std::set<uint32_t> colours;
    for (uint32_t pixel : canvas->surface.pixels) colours.insert(pixel);
    return colours;
}

TEST(GdiIcons, SystemIconsHaveTheirColours) {
    const struct {
        LPCSTR name;
        uint32_t colour;  // the main colour of the picture
    } icons[] = {{IDI_HAND, 0xFF0000},
                 {IDI_EXCLAMATION, 0xFFFF00},
                 {IDI_QUESTION, 0x0000FF},
                 {IDI_ASTERISK, 0x0000FF},
                 {IDI_APPLICATION, 0x000080}};
    std::set<HICON> handles;
    for (const auto& expected : icons) {
        HICON icon = LoadIcon(0, expected.name);
        ASSERT_NE(icon, 0);
        EXPECT_EQ(LoadIcon(0, expected.name), icon);  // loaded once, then shared
        handles.insert(icon);
        TestCanvas canvas(40, 40, BACKGROUND);
        std::set<uint32_t> colours = ColoursOf(icon, &canvas);
        EXPECT_TRUE(colours.count(expected.colour)) << reinterpret_cast<uintptr_t>(expected.name);
        EXPECT_TRUE(colours.count(0x000000));
        // Nothing is drawn outside the 32 by 32 square at (4, 4), and its
        // corners stay transparent.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= 4 && x < 36 && y >= 4 && y < 36;
                if (!inside) {
                    EXPECT_EQ(canvas.At(x, y), BACKGROUND);
                }
            }
        }
        if (expected.name != IDI_APPLICATION) {
            EXPECT_EQ(canvas.At(4, 4), BACKGROUND);
        }
    }
    EXPECT_EQ(handles.size(), 5u);
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(1)), 0);
}

TEST(GdiIcons, HandShowsAWhiteCrossOnRed) {
    TestCanvas canvas(40, 40, BACKGROUND);
    DrawIcon(canvas.dc, 4, 4, LoadIcon(0, IDI_HAND));
    EXPECT_EQ(canvas.At(4 + 16, 4 + 16), 0xFFFFFFu);  // the crossing of the X
    EXPECT_EQ(canvas.At(4 + 16, 4 + 5), 0xFF0000u);   // red between the arms
}

TEST(GdiIcons, ProgramIconComesFromTheResources) {
    ASSERT_TRUE(IconPictureValid(programIconPicture, programIconPictureSize));
    EXPECT_EQ(programIconPicture[0], 32);
    EXPECT_EQ(programIconPicture[1], 32);
    HICON icon = LoadIcon(1, MAKEINTRESOURCE(100));
    ASSERT_NE(icon, 0);
    EXPECT_NE(icon, LoadIcon(0, IDI_APPLICATION));
    EXPECT_EQ(LoadIcon(1, MAKEINTRESOURCE(101)), 0);  // no such resource
    TestCanvas canvas(40, 40, BACKGROUND);
    DrawIcon(canvas.dc, 4, 4, icon);
    // Every drawn pixel is the palette colour of its index; '.' shows through.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            BYTE index = programIconPicture[ICON_PICTURE_HEADER + y * 32 + x];
            uint32_t expected = BACKGROUND;
            if (index < 16) {
                COLORREF c = IconPaletteColour(index);
                expected = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
            }
            EXPECT_EQ(canvas.At(4 + x, 4 + y), expected) << x << "," << y;
        }
    }
}

TEST(GdiIcons, MalformedPicturesAreRefused) {
    BYTE header[] = {32, 32, ICON_PICTURE_VERSION, 0};
    EXPECT_FALSE(IconPictureValid(header, sizeof(header)));  // pixels missing
    BYTE wrongVersion[ICON_PICTURE_HEADER + 4] = {2, 2, 9, 0};
    EXPECT_FALSE(IconPictureValid(wrongVersion, sizeof(wrongVersion)));
    EXPECT_FALSE(IconPictureValid(nullptr, 0));
    EXPECT_FALSE(DrawIcon(0, 0, 0, LoadIcon(0, IDI_HAND)));
}

}  // namespace
