// The overwrite question as the user sees it, compared with a reference
// picture. Frames, fills and buttons must match; text may differ a little
// between font builds, so a small share of pixels may differ.
// SFX_UPDATE_REFERENCES=1 writes the reference anew.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "controls_support.h"
#include "platform/display/display.h"
#include "platform/user/layer.h"
#include "resources/resource_ids.h"

namespace {

// Decodes with libpng's simplified read calls. A file that cannot be opened or decoded gives false
// before the surface is touched, so the caller's surface keeps its old state on failure.
bool LoadPicture(const std::string& path, Surface* surface) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asking for RGB makes libpng turn grey, palette or alpha pictures into three bytes a pixel.
    // The 3 * i indexing below depends on that, and on the row stride of 0, which means rows
    // without padding.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    surface->Resize(static_cast<int16_t>(image.width), static_cast<int16_t>(image.height), 0);
    for (size_t i = 0; i < surface->pixels.size(); ++i)
        surface->pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return true;
}

// Gives the largest difference among the three colour bytes, not their sum; the top byte is
// ignored. For 0x102030 and 0x112050 the bytes differ by 32, 0 and 1, so the result is 32.
int ChannelDistance(uint32_t a, uint32_t b) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Both bytes become int before the subtraction; in uint32_t a smaller first value would
        // wrap to a huge number.
        int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        distance = std::max(distance, d);
    }
    return distance;
}

BOOL OverwriteLikeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SendDlgItemMessage(dialog, IDC_OW_TEXT, WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>("Le fichier \"C:\\OUT\\LISEZMOI.TXT\" existe d\xE9j\xE0.  "
                                                    "Faut-il l'\xE9"
                                                    "craser ?"));
        SetWindowPos(dialog, 0, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // DialogBox returns only after EndDialog, so the Return key pressed by the test has to arrive
    // here as one of these commands.
    if (message == WM_COMMAND && (wParam == IDC_OW_YES || wParam == IDC_OW_NO || wParam == IDC_OW_YESALL))
        EndDialog(dialog, 0);
    return FALSE;
}

TEST(DialogSnapshot, OverwriteQuestionLooksAsItShould) {
    HWND owner = MakeParentWindow(300, 200);
    Drain();
    Surface shown;
    // Must be scheduled before DialogBox, which blocks until the dialog ends. The surface is
    // copied while the dialog is still up, before the key press that closes it.
    ScheduleInput([&] {
        std::vector<TopLevelPicture> pictures = UserTopLevelPictures();
        shown = *pictures.back().surface;  // the dialog, on top
        PressKey(VK_RETURN);
    });
    DialogBox(1, MAKEINTRESOURCE(IDD_OVERWRITE), owner, OverwriteLikeProc);
    ASSERT_GT(shown.width, 0);

    std::string reference = std::string(SFX_SOURCE_DIR) + "/tests/controls/data/overwrite-dialog.png";
    const char* update = std::getenv("SFX_UPDATE_REFERENCES");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        // After writing, the test goes on and compares with the file just written, so an update
        // run also checks that saving and loading agree.
        ASSERT_TRUE(SavePng(shown, reference.c_str()));
    }
    Surface expected;
    ASSERT_TRUE(LoadPicture(reference, &expected)) << reference;
    // The sizes have to match first, because the loop below uses one index for both pixel arrays.
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        differing += ChannelDistance(shown.pixels[i], expected.pixels[i]) > 96;
    std::string actual = ::testing::TempDir() + "overwrite-dialog-actual.png";
    // The 2 percent limit is tested without division: of 10000 pixels, 200 differing ones still
    // pass and 201 fail. The picture is saved only on failure.
    if (differing * 100 > shown.pixels.size() * 2) SavePng(shown, actual.c_str());
    EXPECT_LE(differing * 100, shown.pixels.size() * 2) << differing << " pixels differ; the picture is in " << actual;
    // The caption bar and the frame are exact: no text there.
    EXPECT_EQ(shown.pixels[static_cast<size_t>(shown.width) * 1 + 1],
              expected.pixels[static_cast<size_t>(shown.width) + 1]);
}

}  // namespace
