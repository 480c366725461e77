// Push buttons: mouse presses with capture, the Space bar, the default
// style and its dialog codes.
#include <gtest/gtest.h>

#include "controls_support.h"
#include "platform/user/input.h"

namespace {

// One push button, 100 by 28 with id 42, in a recording parent. The commands are cleared after the
// first drain, so creating the windows adds nothing to the counts.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = MakeParentWindow();
        button = MakeControl(parent, "BUTTON", "&Oui", WS_TABSTOP | BS_PUSHBUTTON, 20, 20, 100, 28, 42);
        Drain();
        Commands().clear();
    }
    // Counts since SetUp, not since the last call: a second click in the same test gives 2. The
    // id, the code and the control's handle must all match.
    int Clicks() const {
        int count = 0;
        for (const Command& c : Commands()) {
            if (c.id == 42 && c.code == BN_CLICKED && c.control == button) ++count;
        }
        return count;
    }
    bool Pressed() const { return (SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004) != 0; }
    HWND parent = 0;
    HWND button = 0;
};

// Points are relative to the button, so (50, 14) is inside it and (200, 200) outside. Each stage
// is drained before it is checked, since a scheduled action has no effect until the message loop
// asks for input.
TEST_F(ButtonTest, MouseClickNotifiesOnlyWhenReleasedInside) {
    ScheduleInput([&] { MouseAt(button, 10, 10, true); });
    Drain();
    EXPECT_TRUE(Pressed());
    EXPECT_EQ(GetCapture(), button);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(Clicks(), 0);
    // The release need not be where the press was, only inside the button.
    ScheduleInput([&] { MouseAt(button, 50, 14, false); });
    Drain();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(Pressed());
    EXPECT_EQ(GetCapture(), 0);

    // Pressed, dragged off (the button pops out), released outside.
    ScheduleInput([&] { MouseAt(button, 10, 10, true); });
    ScheduleInput([&] { MouseMoveTo(button, 200, 200); });
    Drain();
    // The button learns of a move outside it through the capture taken at the press.
    EXPECT_FALSE(Pressed());
    ScheduleInput([&] { MouseAt(button, 200, 200, false); });
    Drain();
    // Still the one click from before: the release outside added none.
    EXPECT_EQ(Clicks(), 1);

    // Dragged off and back in before the release: a click.
    ScheduleInput([&] { MouseAt(button, 10, 10, true); });
    ScheduleInput([&] { MouseMoveTo(button, 200, 200); });
    ScheduleInput([&] { MouseMoveTo(button, 20, 20); });
    Drain();
    EXPECT_TRUE(Pressed());
    ScheduleInput([&] { MouseAt(button, 20, 20, false); });
    Drain();
    EXPECT_EQ(Clicks(), 2);
}

// The key goes to the window with the focus, so the button needs it first.
TEST_F(ButtonTest, SpacePressesOnKeyDownAndClicksOnKeyUp) {
    SetFocus(button);
    ScheduleInput([] { InputKey(VK_SPACE, true); });
    Drain();
    EXPECT_TRUE(Pressed());
    EXPECT_EQ(Clicks(), 0);
    ScheduleInput([] { InputKey(VK_SPACE, false); });
    Drain();
    EXPECT_FALSE(Pressed());
    EXPECT_EQ(Clicks(), 1);
    // Losing the focus while Space is down cancels the press.
    ScheduleInput([] { InputKey(VK_SPACE, true); });
    Drain();
    SetFocus(0);
    // The key comes up after the button lost the focus, and the count stays at 1.
    ScheduleInput([] { InputKey(VK_SPACE, false); });
    Drain();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, DefaultStyleAndDialogCodes) {
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // The low four bits of the style hold the button type. BM_SETSTYLE must change these and leave
    // the others, such as WS_TABSTOP, alone.
    EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLong(button, GWL_STYLE) & WS_TABSTOP, 0);
    SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

// A full press and release inside, which would count as a click on an enabled button.
TEST_F(ButtonTest, DisabledButtonIsNotClicked) {
    EnableWindow(button, FALSE);
    ScheduleInput([&] { MouseAt(button, 10, 10, true); });
    ScheduleInput([&] { MouseAt(button, 10, 10, false); });
    Drain();
    EXPECT_EQ(Clicks(), 0);
}

}  // namespace
