// The cancel confirmation and the overwrite question, answered with the
// keyboard in process: only their buttons end them, Enter presses the
// default one, both are centred, and only the cancel confirmation stays in
// front of everything.
#include <gtest/gtest.h>

#include <cstring>

#include "../controls/controls_support.h"
#include "platform/user/window.h"
#include "resources/resource_ids.h"
#include "wizard/wizard.h"

namespace {

struct Shown {
    bool topmost = false;
    bool centred = false;
    std::string question;
};

// What the dialog up now looks like.
Shown Look() {
    Shown shown;
    HWND dialog = GetActiveWindow();
    Window* entry = FindWindowEntry(dialog);
    shown.topmost = entry != nullptr && entry->topmost;
    RECT r;
    GetWindowRect(dialog, &r);
    shown.centred = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2 == r.left &&
                    (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2 == r.top;
    HWND text = GetDlgItem(dialog, IDC_OW_TEXT);
    if (text != 0) shown.question = WindowTextOf(text);
    return shown;
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hInst = 1;
        hwndMain = MakeParentWindow();
        Drain();
    }
    void TearDown() override { DestroyWindow(hwndMain); }

    // Schedules the keys, one a time the program asks for input.
    void Keys(std::initializer_list<WORD> keys) {
        for (WORD key : keys) ScheduleInput([key] { PressKey(key); });
    }
};

TEST_F(DialogsTest, TheCancelConfirmationGoesOnWithEnterAndStaysInFront) {
    Shown shown;
    ScheduleInput([&] {
        shown = Look();
        PressKey(VK_ESCAPE);  // ignored: the dialog stays
    });
    Keys({VK_RETURN});
    EXPECT_EQ(ConfirmCancel(), 0);
    EXPECT_TRUE(shown.topmost);
    EXPECT_TRUE(shown.centred);
    EXPECT_TRUE(IsWindowEnabled(hwndMain));

    Keys({VK_TAB, VK_RETURN});  // to "An&nuler"
    EXPECT_EQ(ConfirmCancel(), 1);
}

TEST_F(DialogsTest, TheOverwriteQuestionNamesTheFileAndGivesEachAnswer) {
    // The entry's path, not destPath, is the file asked about.
    std::strcpy(destPath, "C:\\OUT");
    const char* path = "C:\\OUT\\docs\\lisezmoi.txt";
    EntryReport entry = {path, path + 7, 5, FAIL_NONE, 8};
    Shown shown;
    ScheduleInput([&] {
        shown = Look();
        PressKey(VK_ESCAPE);  // ignored
    });
    Keys({VK_RETURN});
    EXPECT_EQ(AskOverwrite(entry), OW_YES);
    EXPECT_EQ(shown.question,
              "Le fichier \"C:\\OUT\\docs\\lisezmoi.txt\" existe d\xE9j\xE0.  Faut-il l'\xE9"
              "craser ?");
    EXPECT_FALSE(shown.topmost);
    EXPECT_TRUE(shown.centred);

    Keys({VK_TAB, VK_RETURN});
    EXPECT_EQ(AskOverwrite(entry), OW_YESALL);
    Keys({VK_TAB, VK_TAB, VK_RETURN});
    EXPECT_EQ(AskOverwrite(entry), OW_NO);
}

}  // namespace
