// The edit control: typing, the selection and what replaces it, the
// editing keys, EM_SETSEL, the text messages, the limit; the multi-line
// read-only edit's lines and scrolling.
#include <gtest/gtest.h>

#include <string>

#include "controls_support.h"
#include "platform/user/input.h"

namespace {

// A single-line edit with id 103 holding the seven characters of "Bonjour", so position 7 is the
// end of the text. It has the focus, which is where scheduled keys go.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = MakeParentWindow();
        edit = MakeControl(parent, "EDIT", "Bonjour", WS_BORDER | WS_TABSTOP, 10, 10, 300, 26, 103);
        SetFocus(edit);
        Drain();
        Commands().clear();
    }
    // One action per character, each copied into its lambda because the action runs later, in
    // Drain. The cast keeps characters above 127, such as \xE0, from being sign-extended.
    void Type(const std::string& text) {
        for (char ch : text) ScheduleInput([ch] { InputChar(static_cast<BYTE>(ch)); });
        Drain();
    }
    void Key(WORD key) {
        ScheduleInput([key] { PressKey(key); });
        Drain();
    }
    // Shift goes down and up within the same action, so it is held for this key and does not leak
    // into the next one.
    void ShiftKey(WORD key) {
        ScheduleInput([key] {
            InputKey(VK_SHIFT, true);
            PressKey(key);
            InputKey(VK_SHIFT, false);
        });
        Drain();
    }
    // The low word is the start of the selection and the high word its end; they are equal when
    // there is only a caret.
    DWORD Selection() { return static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0)); }
    // Counts the change notifications since SetUp cleared the list.
    int Changes() {
        int count = 0;
        for (const Command& c : Commands()) count += c.id == 103 && c.code == EN_CHANGE ? 1 : 0;
        return count;
    }
    HWND parent = 0;
    HWND edit = 0;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifies) {
    // An empty selection places the caret, here after the last character.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(7, 7));
    Type(" \xE0 tous");  // à: a Windows-1252 character
    EXPECT_EQ(WindowTextOf(edit), "Bonjour \xE0 tous");
    // One notification per character typed: two spaces, à and the four letters of "tous".
    EXPECT_EQ(Changes(), 7);
    Key(VK_HOME);
    Type("<");
    EXPECT_EQ(WindowTextOf(edit), "<Bonjour \xE0 tous");
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(1, 1)));
}

TEST_F(EditTest, TypingReplacesTheSelection) {
    // Positions 3 to 7 are "jour". The first character typed replaces them and the rest are
    // inserted after it, which gives "Bonsoir".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 7));
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(3, 7)));
    Type("soir");
    EXPECT_EQ(WindowTextOf(edit), "Bonsoir");
    // End -1 is the end of the text: everything is replaced.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(0, 7)));
    Type("C:\\OUT");
    EXPECT_EQ(WindowTextOf(edit), "C:\\OUT");
}

TEST_F(EditTest, BackspaceDeleteAndShiftSelection) {
    // The caret stands after "Bon": Backspace takes the n before it, then Delete the j after it.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
    Key(VK_BACK);
    EXPECT_EQ(WindowTextOf(edit), "Bojour");
    Key(VK_DELETE);
    EXPECT_EQ(WindowTextOf(edit), "Boour");
    Key(VK_END);
    Key(VK_DELETE);  // nothing after the caret
    EXPECT_EQ(WindowTextOf(edit), "Boour");
    ShiftKey(VK_LEFT);
    ShiftKey(VK_LEFT);
    // The caret moved left from 5 to 3, yet the lower position is still reported first.
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(3, 5)));
    Key(VK_BACK);
    EXPECT_EQ(WindowTextOf(edit), "Boo");
    ShiftKey(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(WindowTextOf(edit), "");
    Key(VK_BACK);  // nothing before the caret
    // Two single characters and two selections were removed. The two keys that found nothing to
    // delete sent no notification.
    EXPECT_EQ(Changes(), 4);
}

TEST_F(EditTest, MouseDragSelects) {
    ScheduleInput([&] { MouseAt(edit, 2, 10, true); });
    // The point lies beyond the end of the short text, so the selection stops at its last
    // character, position 7.
    ScheduleInput([&] { MouseMoveTo(edit, 290, 10); });
    ScheduleInput([&] { MouseAt(edit, 290, 10, false); });
    Drain();
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(0, 7)));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(EditTest, TextMessagesAndLimit) {
    char small[4];
    // The size counts the closing NUL, so a buffer of four takes three characters, and the result
    // is the number copied.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_STREQ(small, "Bon");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 7);
    SetWindowText(edit, "abc");
    EXPECT_EQ(WindowTextOf(edit), "abc");
    // Setting the text puts the caret back at the start, which is why the caret is moved to 3
    // again before typing.
    EXPECT_EQ(Selection(), static_cast<DWORD>(MAKELONG(0, 0)));
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
    // Two places are left under the limit of 5: "de" goes in, "fg" is refused.
    Type("defg");
    EXPECT_EQ(WindowTextOf(edit), "abcde");
    // Replacing a selection within the limit still works.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 1));
    Type("Z");
    EXPECT_EQ(WindowTextOf(edit), "Zbcde");
}

TEST_F(EditTest, DefaultLimitIs30000) {
    // One short of the limit: the y brings the text to 30000 and the z is refused. The length is
    // asked for directly because WindowTextOf returns no more than 1023 characters.
    std::string text(29999, 'x');
    SetWindowText(edit, text.c_str());
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(-1, -1));
    Type("yz");
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 30000);
}

TEST_F(EditTest, ReadOnlyTakesNoTyping) {
    HWND readOnly = MakeControl(parent, "EDIT", "fixe", WS_BORDER | ES_READONLY, 10, 50, 200, 26, 104);
    SetFocus(readOnly);
    // With the whole text selected, any key that got through would wipe out "fixe".
    SendMessage(readOnly, EM_SETSEL, 0, MAKELPARAM(0, -1));
    Type("x");
    Key(VK_BACK);
    Key(VK_DELETE);
    EXPECT_EQ(WindowTextOf(readOnly), "fixe");
}

// A read-only edit of 31 lines: 30 numbered ones and "Fin". That is more than fits its height, so
// there is something to scroll.
class MultiLineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = MakeParentWindow(500, 400);
        std::string text;
        for (int i = 1; i <= 30; ++i) text += "Ligne " + std::to_string(i) + "\r\n";
        text += "Fin";
        edit = MakeControl(parent, "EDIT", text.c_str(),
                           WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 10, 10, 300, 170, 103);
        Drain();
    }
    // Lines are counted from 0, so this is also the number of lines scrolled off the top.
    int16_t FirstLine() { return static_cast<int16_t>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    HWND parent = 0;
    HWND edit = 0;
};

TEST_F(MultiLineEditTest, LineBreaksAndWordWrap) {
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 31);
    // A lone line feed breaks a line as CR LF does, and the empty line counts: un, deux, trois, an
    // empty one, cinq.
    SetWindowText(edit, "un\r\ndeux\ntrois\r\n\r\ncinq");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 5);
    // A paragraph wider than the edit wraps at spaces.
    std::string words;
    // 160 characters without a line break are far wider than the 300 pixels of the edit.
    for (int i = 0; i < 40; ++i) words += "mot ";
    SetWindowText(edit, words.c_str());
    EXPECT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(MultiLineEditTest, ScrollsByMessagesKeysAndTheScrollBar) {
    EXPECT_EQ(FirstLine(), 0);
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(FirstLine(), 1);
    SendMessage(edit, WM_VSCROLL, SB_LINEUP, 0);
    SendMessage(edit, WM_VSCROLL, SB_LINEUP, 0);  // not above the first line
    EXPECT_EQ(FirstLine(), 0);
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    // The page is measured, since the number of lines that fit depends on the font. The later
    // checks are written in terms of it.
    int16_t page = FirstLine();
    EXPECT_GT(page, 3);
    // Position 1000 is far past the end, so it must be held to the last position allowed.
    SendMessage(edit, WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM(1000, 0));
    int16_t last = FirstLine();
    EXPECT_EQ(last, 31 - page);  // the last line at the bottom, no further
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(FirstLine(), 0);

    SetFocus(edit);
    ScheduleInput([] { PressKey(VK_DOWN); });
    ScheduleInput([] { PressKey(VK_NEXT); });
    Drain();
    // One line down, then one page. The two keys that follow undo this in reverse order.
    EXPECT_EQ(FirstLine(), 1 + page);
    ScheduleInput([] { PressKey(VK_PRIOR); });
    ScheduleInput([] { PressKey(VK_UP); });
    Drain();
    EXPECT_EQ(FirstLine(), 0);

    // The scroll bar along the right edge: the down arrow, the shaft below
    // the thumb, the thumb dragged to the bottom.
    RECT client;
    GetClientRect(edit, &client);
    // Five pixels in from the right edge falls on the scroll bar, not on the text.
    int16_t barX = static_cast<int16_t>(client.right - 5);
    ScheduleInput([&] { MouseAt(edit, barX, static_cast<int16_t>(client.bottom - 5), true); });
    ScheduleInput([&] { MouseAt(edit, barX, static_cast<int16_t>(client.bottom - 5), false); });
    Drain();
    EXPECT_EQ(FirstLine(), 1);
    ScheduleInput([&] { MouseAt(edit, barX, static_cast<int16_t>(client.bottom - 30), true); });
    ScheduleInput([&] { MouseAt(edit, barX, static_cast<int16_t>(client.bottom - 30), false); });
    Drain();
    // The arrow had already moved one line, and the click in the shaft adds a page.
    EXPECT_EQ(FirstLine(), 1 + page);
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    // At the top of the range the thumb sits just under the up arrow. The arrow is taken to be as
    // high as the bar is wide, and 4 pixels more land on the thumb.
    int16_t thumbY = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL) + 4);
    ScheduleInput([&] { MouseAt(edit, barX, thumbY, true); });
    ScheduleInput([&] { MouseMoveTo(edit, barX, client.bottom); });
    ScheduleInput([&] { MouseAt(edit, barX, client.bottom, false); });
    Drain();
    // Dragging the thumb to the bottom ends at the same line as the out-of-range position above.
    EXPECT_EQ(FirstLine(), last);
    // Read-only: the keys changed nothing.
    EXPECT_EQ(WindowTextOf(edit).substr(0, 7), "Ligne 1");
}

}  // namespace
