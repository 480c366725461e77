// Modal dialogs from the program's templates: their own loop, Enter and
// Escape, Tab order and the default button that follows the focus, the
// owner disabled meanwhile, dialog units from the dialog font, a quit
// message during the loop, the trace lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls_support.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "resources/resource_ids.h"

namespace {

std::vector<int16_t> commandsSeen;
HWND dialogSeen = 0;

// Like the program's dialog procedures: the buttons end the dialog with
// their id, anything else (IDCANCEL from Escape) is ignored.
BOOL ButtonsOnlyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        dialogSeen = dialog;
        return TRUE;
    }
    if (message == WM_COMMAND) {
        commandsSeen.push_back(static_cast<int16_t>(wParam));
        if (wParam == IDC_ABORT || wParam == IDC_CONTINUE || wParam == IDC_OW_YES || wParam == IDC_OW_YESALL ||
            wParam == IDC_OW_NO)
            EndDialog(dialog, static_cast<int16_t>(wParam));
    }
    return FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = MakeParentWindow(500, 300);
        Drain();
        commandsSeen.clear();
    }
    int16_t Run(WORD id) { return DialogBox(1, MAKEINTRESOURCE(id), owner, ButtonsOnlyProc); }
    static void Key(WORD key) {
        ScheduleInput([key] { PressKey(key); });
    }
    HWND owner = 0;
};

TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    Key(VK_RETURN);
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), IDC_CONTINUE);
    Key(VK_RETURN);
    EXPECT_EQ(Run(IDD_OVERWRITE), IDC_OW_YES);
}

TEST_F(DialogTest, EscapeSendsCancelWhichTheProcedureMayIgnore) {
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_RETURN);
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), IDC_CONTINUE);
    EXPECT_EQ(commandsSeen, (std::vector<int16_t>{IDCANCEL, IDCANCEL, IDC_CONTINUE}));
}

TEST_F(DialogTest, TabMovesThroughTheTabStopsInTemplateOrder) {
    std::vector<int16_t> focus;
    auto note = [&] { ScheduleInput([&] { focus.push_back(GetDlgCtrlID(GetFocus())); }); };
    note();
    Key(VK_TAB);
    note();
    Key(VK_TAB);
    note();
    Key(VK_TAB);
    note();
    ScheduleInput([] {
        InputKey(VK_SHIFT, true);
        PressKey(VK_TAB);
        InputKey(VK_SHIFT, false);
    });
    note();
    // The focused push button is the default one: Enter presses it, and
    // the thick frame has moved to it.
    DWORD yesStyle = 0;
    DWORD noStyle = 0;
    ScheduleInput([&] {
        yesStyle = GetWindowLong(GetDlgItem(dialogSeen, IDC_OW_YES), GWL_STYLE) & 0x0F;
        noStyle = GetWindowLong(GetDlgItem(dialogSeen, IDC_OW_NO), GWL_STYLE) & 0x0F;
    });
    Key(VK_RETURN);
    EXPECT_EQ(Run(IDD_OVERWRITE), IDC_OW_NO);
    // Yes, yes to all, no (the static question is skipped), yes again, back to no.
    EXPECT_EQ(focus, (std::vector<int16_t>{IDC_OW_YES, IDC_OW_YESALL, IDC_OW_NO, IDC_OW_YES, IDC_OW_NO}));
    EXPECT_EQ(yesStyle, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(noStyle, static_cast<DWORD>(BS_DEFPUSHBUTTON));
}

TEST_F(DialogTest, UnderlinedLetterPressesItsButton) {
    // The focus is on a button, which takes no characters: "t" of
    // "Oui pour &tous" presses that button.
    ScheduleInput([] { InputChar('t'); });
    EXPECT_EQ(Run(IDD_OVERWRITE), IDC_OW_YESALL);
    ScheduleInput([] { InputChar('x'); });  // no such letter: nothing
    ScheduleInput([] { InputChar('N'); });
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), IDC_ABORT);
}

TEST_F(DialogTest, MouseClickOnAButtonAndTheOwnerDisabledMeanwhile) {
    bool ownerEnabled = true;
    bool dialogActive = false;
    ScheduleInput([&] {
        ownerEnabled = IsWindowEnabled(owner) != 0;
        dialogActive = GetActiveWindow() == dialogSeen;
        MouseAt(GetDlgItem(dialogSeen, IDC_ABORT), 5, 5, true);
    });
    ScheduleInput([&] { MouseAt(GetDlgItem(dialogSeen, IDC_ABORT), 5, 5, false); });
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), IDC_ABORT);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialogActive);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_FALSE(IsWindow(dialogSeen));
}

TEST_F(DialogTest, SizesComeFromTheDialogFont) {
    RECT client = {0, 0, 0, 0};
    RECT abort = {0, 0, 0, 0};
    ScheduleInput([&] {
        GetClientRect(dialogSeen, &client);
        HWND button = GetDlgItem(dialogSeen, IDC_ABORT);
        GetWindowRect(button, &abort);
        POINT corner = {0, 0};
        ClientToScreen(dialogSeen, &corner);
        abort.left = static_cast<int16_t>(abort.left - corner.x);
        abort.top = static_cast<int16_t>(abort.top - corner.y);
        abort.right = static_cast<int16_t>(abort.right - corner.x);
        abort.bottom = static_cast<int16_t>(abort.bottom - corner.y);
    });
    Key(VK_RETURN);
    Run(IDD_CANCELCONFIRM);
    // The base units of 8-point MS Sans Serif, bold, as the dialog makes it.
    HDC dc = CreateCompatibleDC(0);
    int16_t height = static_cast<int16_t>(-((8 * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72));
    HFONT font = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, font);
    DWORD extent = GetTextExtent(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    int baseX = (LOWORD(extent) / 26 + 1) / 2;
    int baseY = HIWORD(extent);
    ASSERT_GT(baseX, 3);
    EXPECT_EQ(client.right, 228 * baseX / 4);
    EXPECT_EQ(client.bottom, 103 * baseY / 8);
    EXPECT_EQ(abort.left, 133 * baseX / 4);
    EXPECT_EQ(abort.top, 80 * baseY / 8);
    EXPECT_EQ(abort.right - abort.left, 50 * baseX / 4);
    EXPECT_EQ(abort.bottom - abort.top, 14 * baseY / 8);
}

TEST_F(DialogTest, QuitDuringTheLoopEndsItAndStaysPosted) {
    ScheduleInput([] { PostQuitMessage(5); });
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), 0);
    EXPECT_FALSE(IsWindow(dialogSeen));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5);
}

TEST(DialogTrace, MissingTemplateAndTraceLines) {
    // The trace file is named before the layer first looks for it.
    std::string trace = ::testing::TempDir() + "dialog-trace-" + std::to_string(getpid()) + ".txt";
    std::remove(trace.c_str());
    setenv("SFX_TRACE", trace.c_str(), 1);
    HWND owner = MakeParentWindow(500, 300);
    auto Run = [&](WORD id) { return DialogBox(1, MAKEINTRESOURCE(id), owner, ButtonsOnlyProc); };
    auto Key = [](WORD key) { ScheduleInput([key] { PressKey(key); }); };
    EXPECT_EQ(DialogBox(1, MAKEINTRESOURCE(999), owner, ButtonsOnlyProc), -1);
    Key(VK_RETURN);
    EXPECT_EQ(Run(IDD_CANCELCONFIRM), IDC_CONTINUE);
    std::ifstream in(trace);
    std::vector<std::string> wanted = {"dialog 999", "enddialog 999 -1", "dialog 107", "enddialog 107 109"};
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("dialog ", 0) == 0 || line.rfind("enddialog ", 0) == 0) found.push_back(line);
    }
    EXPECT_EQ(found, wanted);
    unsetenv("SFX_TRACE");
    std::remove(trace.c_str());
}

}  // namespace
