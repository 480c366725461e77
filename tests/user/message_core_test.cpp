// The message core: creation and destruction, sending and posting, the
// quit request, translation, window words and text, and the wizard's two
// window services.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/user.h"
#include "recorder.h"
#include "wizard/wizard.h"

namespace {

// Private messages above WM_USER, so they cannot be mistaken for the system messages that the
// recorder logs beside them.
constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_PONG = WM_USER + 2;
constexpr UINT WM_PUMP = WM_USER + 3;

// The recorder's log and hook outlive a single test, so both are reset here. A test that counts or
// indexes log entries relies on starting from an empty log.
class MessageCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        SetHook(nullptr);
    }
    // A hook may refer to locals of the test body, as the quit test's does to its counting lambda,
    // so none may stay installed once the test is over.
    void TearDown() override { SetHook(nullptr); }
};

TEST_F(MessageCoreTest, CreateWindowSendsNcCreateThenCreateWithTheCreateStruct) {
    // Static, so that the hook below can reach it without a capture. The struct is copied during
    // WM_CREATE because the pointer in lParam need not outlive that message.
    static CREATESTRUCT seenCreate;
    static int param = 42;
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam, bool*) -> LRESULT {
        if (message == WM_CREATE) seenCreate = *reinterpret_cast<CREATESTRUCT*>(lParam);
        return 0;
    });
    // The hook is already installed, so the parent's WM_CREATE fills seenCreate too. The child is
    // created last, and its values are the ones that remain for the checks.
    HWND parent = MakeTopLevel("Parent", WS_POPUP, 0, 0, 200, 100);
    // For a WS_CHILD window the menu argument carries the control id, which is why 77 comes back
    // from GetDlgCtrlID and finds the window through GetDlgItem.
    HWND hwnd = CreateWindow("Recorder", "Hello", WS_CHILD, 3, 4, 50, 20, parent, static_cast<HMENU>(77), 1, &param);
    ASSERT_NE(hwnd, 0);
    // The log also holds what the parent received, so only the messages of the new window are
    // kept, in order of arrival.
    auto mine = [&] {
        std::vector<UINT> messages;
        for (const Received& r : Log()) {
            if (r.hwnd == hwnd) messages.push_back(r.message);
        }
        return messages;
    }();
    // Further messages may follow creation; only the first two are fixed. The assertion also
    // guards the indexing below.
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(mine[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(mine[1], static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(seenCreate.lpCreateParams, &param);
    EXPECT_EQ(seenCreate.hwndParent, parent);
    EXPECT_EQ(seenCreate.hMenu, 77);
    EXPECT_EQ(seenCreate.x, 3);
    EXPECT_EQ(seenCreate.cy, 20);
    EXPECT_STREQ(seenCreate.lpszName, "Hello");
    EXPECT_EQ(GetDlgCtrlID(hwnd), 77);
    EXPECT_EQ(GetDlgItem(parent, 77), hwnd);
    EXPECT_EQ(GetParent(hwnd), parent);
}

TEST_F(MessageCoreTest, CreateFailsWhenCreateAnswersMinusOne) {
    // The hook returns -1 for every message but marks only WM_CREATE as handled, so the refusal
    // comes from that message alone.
    SetHook([](HWND, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_CREATE;
        return -1;
    });
    HWND hwnd = MakeTopLevel("No", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(hwnd, 0);
    EXPECT_EQ(Only(WM_DESTROY).size(), 1u);
    // The caller got 0 instead of a handle, so the handle of the half-made window is taken from
    // the log to show that it is dead.
    EXPECT_FALSE(IsWindow(Only(WM_CREATE)[0].hwnd));
    // An unregistered class name also gives 0.
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 1, nullptr), 0);
}

TEST_F(MessageCoreTest, DestroyGoesParentFirstAndLeavesNoHandleBehind) {
    HWND parent = MakeTopLevel("P", WS_POPUP, 0, 0, 100, 100);
    HWND child = MakeChild(parent, 1, 0, 0, 10, 10);
    HWND grandchild = MakeChild(child, 2, 0, 0, 5, 5);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    // Other messages may arrive during destruction; only the two whose relative order matters are
    // kept.
    for (const Received& r : Log()) {
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.push_back({r.hwnd, r.message});
    }
    // WM_DESTROY travels down from parent to grandchild and WM_NCDESTROY comes back up, so a
    // parent gets its WM_DESTROY before its descendants do and its WM_NCDESTROY after them.
    std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},     {child, WM_DESTROY},
                                                   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                   {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    // A stale handle is harmless: sending to it answers 0 and destroying it a second time answers
    // FALSE.
    EXPECT_EQ(SendMessage(parent, WM_PING, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(MessageCoreTest, DestroyingTheActiveWindowActivatesItsOwner) {
    HWND owner = MakeTopLevel("Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND popup = MakeTopLevel("Popup", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
    // Creating a visible top-level window activates it, so the popup has taken over from its
    // owner.
    EXPECT_EQ(GetActiveWindow(), popup);
    // For a popup, GetParent answers the owner given at creation.
    EXPECT_EQ(GetParent(popup), owner);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

// A sends PING to B, whose handler sends PONG back to A: each SendMessage
// returns its handler's result after the nested one has finished.
TEST_F(MessageCoreTest, SendMessageNestsAndReturnsTheHandlersResult) {
    static HWND a, b;
    a = MakeTopLevel("A", WS_POPUP, 0, 0, 10, 10);
    b = MakeTopLevel("B", WS_POPUP, 0, 0, 10, 10);
    SetHook([](HWND hwnd, UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
        if (message == WM_PING && hwnd == b) {
            *handled = true;
            // With wParam 5, PONG is sent with 6 and answers 12; adding 100 gives the 112 expected
            // below.
            return SendMessage(a, WM_PONG, static_cast<WPARAM>(wParam + 1), 0) + 100;
        }
        if (message == WM_PONG) {
            *handled = true;
            return wParam * 2;
        }
        return 0;
    });
    // Drops the creation messages of both windows, so that exactly two entries are left to check.
    Log().clear();
    EXPECT_EQ(SendMessage(b, WM_PING, 5, 0), 112);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_PING));
    EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_PONG));
    EXPECT_EQ(Log()[1].hwnd, a);
}

// The handler of the first posted message pumps: the other two run nested
// inside it, in order, and nothing is left for the outer loop.
TEST_F(MessageCoreTest, PumpingInsideAHandlerDispatchesTheRestNested) {
    static int depth = 0;
    static std::vector<std::pair<LPARAM, int>> runs;
    // Static data survives a repeated run of the test in the same process.
    runs.clear();
    HWND hwnd = MakeTopLevel("Pump", WS_POPUP, 0, 0, 10, 10);
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
        if (message != WM_PUMP) return 0;
        *handled = true;
        // The depth is noted before it is raised, so a message dispatched by the outer loop
        // records 0 and one run from inside the first handler records 1.
        runs.push_back({lParam, depth});
        depth++;
        // Only the first message pumps. If the second did too, the third would run inside it at
        // depth 2 instead of 1.
        if (lParam == 1) PumpMessages();
        depth--;
        return 0;
    });
    PostMessage(hwnd, WM_PUMP, 0, 1);
    PostMessage(hwnd, WM_PUMP, 0, 2);
    PostMessage(hwnd, WM_PUMP, 0, 3);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    std::vector<std::pair<LPARAM, int>> expected = {{1, 0}, {2, 1}, {3, 1}};
    EXPECT_EQ(runs, expected);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageCoreTest, PumpMessagesWithAnEmptyQueueReturnsAtOnce) {
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    PumpMessages();
    EXPECT_TRUE(Log().empty());
}

TEST_F(MessageCoreTest, PeekWithoutRemoveLeavesTheMessageAndPostedOnesComeInOrder) {
    HWND hwnd = MakeTopLevel("Q", WS_POPUP, 0, 0, 10, 10);
    PostMessage(hwnd, WM_PING, 1, 0);
    PostMessage(hwnd, WM_PONG, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PING));
    // The filter's lower and upper bounds are both WM_PONG, so the retrieval passes over the older
    // PING, which stays queued for the GetMessage below.
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_PONG, WM_PONG, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PONG));
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PING));
    EXPECT_EQ(msg.wParam, 1);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

// The window is closed while the extraction pumps: the quit request that its
// WM_DESTROY makes is taken by PumpMessages, yet the program's own loop still
// ends. Nested retrievers see each quit at most once, so pumps never spin.
TEST_F(MessageCoreTest, AQuitTakenByANestedPumpStillEndsTheProgramsLoop) {
    static int quitsSeenAfterThePump = 0;
    static int quitsSeenFirst = 0;
    HWND hwnd = MakeTopLevel("Main", WS_POPUP, 0, 0, 10, 10);
    // Drains the queue three times over: a quit request that came back on each retrieval would be
    // counted more than once.
    auto countQuits = [] {
        int quits = 0;
        for (int pumps = 0; pumps < 3; pumps++) {
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) quits++;
                DispatchMessage(&msg);
            }
        }
        return quits;
    };
    // The capture is by reference, so this hook must not run after the test body has ended.
    SetHook([&countQuits](HWND h, UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
        if (message == WM_DESTROY) PostQuitMessage(7);
        if (message != WM_PUMP) return 0;
        *handled = true;
        if (wParam == 0) {
            // DestroyWindow sends WM_DESTROY before it returns, so the quit with code 7 is already
            // pending when PumpMessages starts and takes it. The count that follows must therefore
            // find none.
            DestroyWindow(h);
            PumpMessages();
            quitsSeenAfterThePump = countQuits();
        } else {
            // Here no pump has run before the count, so countQuits itself meets the quit, once in
            // its three rounds.
            PostQuitMessage(8);
            quitsSeenFirst = countQuits();
        }
        return 0;
    });
    PostMessage(hwnd, WM_PUMP, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    DispatchMessage(&msg);
    EXPECT_EQ(quitsSeenAfterThePump, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    // Back in the outermost loop, GetMessage still reports the quit and its code, although the
    // nested pump had already seen it.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7);
    // Taken by the outermost loop, it is gone.
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));

    HWND other = MakeTopLevel("Other", WS_POPUP, 0, 0, 10, 10);
    // SendMessage calls the handler directly, so this second case needs no posted message; the
    // quit with code 8 is left for the GetMessage below.
    SendMessage(other, WM_PUMP, 1, 0);
    EXPECT_EQ(quitsSeenFirst, 1);
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 8);
}

TEST_F(MessageCoreTest, QuitComesAfterThePostedMessages) {
    HWND hwnd = MakeTopLevel("Q", WS_POPUP, 0, 0, 10, 10);
    PostMessage(hwnd, WM_PING, 0, 0);
    PostQuitMessage(3);
    // Posted after the quit request, yet retrieved before it: the quit waits until the queue holds
    // no posted messages.
    PostMessage(hwnd, WM_PONG, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PING));
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PONG));
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(MessageCoreTest, TranslateMessageMakesTheCharacterOfAKeyComeNext) {
    HWND hwnd = MakeTopLevel("T", WS_POPUP, 0, 0, 10, 10);
    // Queued before the key is translated, to show that the resulting WM_CHAR overtakes messages
    // already waiting.
    PostMessage(hwnd, WM_PING, 0, 0);
    // The key message is never queued, only handed to TranslateMessage. Its code is the capital
    // letter, but without Shift the character is 'a'.
    MSG key = {hwnd, WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&key));
    // An arrow key has no character, so nothing is added to the queue and the answer is FALSE.
    MSG arrow = {hwnd, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&arrow));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(msg.wParam, 'a');
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PING));
}

TEST_F(MessageCoreTest, WindowTextAndWindowWords) {
    HWND hwnd = MakeTopLevel("Caption", WS_POPUP, 0, 0, 10, 10);
    // Exactly room for the seven letters of "Caption" and the terminating zero.
    char buffer[8];
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Caption");
    // The size counts the terminating zero: 4 bytes hold three letters, and the return value
    // leaves the zero out.
    EXPECT_EQ(GetWindowText(hwnd, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Cap");
    SetWindowText(hwnd, "Autre texte");
    EXPECT_EQ(GetWindowTextLength(hwnd), 11);

    EXPECT_EQ(GetWindowLong(hwnd, 0), 0);
    // The LONG fills bytes 4 to 7 with its low half first, so the word at offset 6 reads the high
    // half, 0x1234.
    SetWindowLong(hwnd, 4, 0x12345678);
    EXPECT_EQ(GetWindowLong(hwnd, 4), 0x12345678);
    EXPECT_EQ(GetWindowWord(hwnd, 6), 0x1234);
    // The return value is the word's previous content, still 0 here.
    EXPECT_EQ(SetWindowWord(hwnd, 0, 0xBEEF), 0);
    EXPECT_EQ(GetWindowWord(hwnd, 0), 0xBEEF);
    // Past the 8 extra bytes nothing is read or written.
    EXPECT_EQ(SetWindowLong(hwnd, 6, 1), 0);
    // A LONG at offset 6 would need bytes 6 to 9, so the answer is 0 even though bytes 6 and 7
    // hold 0x1234.
    EXPECT_EQ(GetWindowLong(hwnd, 6), 0);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
    EXPECT_EQ(GetWindowWord(hwnd, GWW_HINSTANCE), 1);
}

// The number of the replaced procedure, kept at file level because a window procedure cannot
// capture. It is 0 until the test has subclassed a window.
LONG previousProc;

// Answers PING with 1000 plus what the procedure it replaced answers.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window of class "Subclass" has this procedure from its creation, before anything was
    // replaced, so its messages go to the default handling.
    if (previousProc == 0) return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT previous = CallWindowProc(reinterpret_cast<WNDPROCFN>(static_cast<intptr_t>(previousProc)), hwnd, message,
                                      wParam, lParam);
    return message == WM_PING ? 1000 + previous : previous;
}

// A procedure does not fit in a LONG here: GWL_WNDPROC hands out a number
// standing for it, which SetWindowLong and CallWindowProc take back.
TEST_F(MessageCoreTest, SubclassingThroughTheWindowProcedureWord) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = SubclassProc;
    wc.lpszClassName = "Subclass";
    RegisterClass(&wc);
    HWND hwnd = MakeTopLevel("S", WS_POPUP, 0, 0, 10, 10);
    // Exists only so that the number standing for SubclassProc can be read from it.
    HWND other = CreateWindow("Subclass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 1, nullptr);
    SetHook([](HWND, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_PING;
        return 5;
    });
    EXPECT_EQ(SendMessage(hwnd, WM_PING, 0, 0), 5);
    // SetWindowLong returns the number of the procedure it replaces, which SubclassProc needs from
    // the next message on.
    previousProc = SetWindowLong(hwnd, GWL_WNDPROC, GetWindowLong(other, GWL_WNDPROC));
    // The recorder's procedure still answers 5 and SubclassProc adds 1000.
    EXPECT_EQ(SendMessage(hwnd, WM_PING, 0, 0), 1005);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), GetWindowLong(other, GWL_WNDPROC));
    // Putting the saved number back undoes the subclassing, so the answer is 5 again.
    SetWindowLong(hwnd, GWL_WNDPROC, previousProc);
    EXPECT_EQ(SendMessage(hwnd, WM_PING, 0, 0), 5);
}

TEST_F(MessageCoreTest, CentreWindowPlacesByTheScreenSize) {
    int16_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int16_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Ten pixels narrower than the screen leaves a margin of 5 on each side, whatever the screen
    // width is.
    HWND narrower = MakeTopLevel("N", WS_POPUP, 0, 0, static_cast<int16_t>(screenWidth - 10), 100);
    CentreWindow(narrower);
    RECT r;
    GetWindowRect(narrower, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, (screenHeight - 100) / 2);
    EXPECT_EQ(r.right - r.left, screenWidth - 10);

    // The window exceeds the screen by odd amounts, 21 and 3, so the rounding shows: rounding down
    // would give -11 and -2 instead of -10 and -1.
    HWND wider = MakeTopLevel("W", WS_POPUP, 0, 0, static_cast<int16_t>(screenWidth + 21),
                              static_cast<int16_t>(screenHeight + 3));
    CentreWindow(wider);
    GetWindowRect(wider, &r);
    EXPECT_EQ(r.left, -10);  // -21 / 2, truncated toward zero
    EXPECT_EQ(r.top, -1);
}

TEST_F(MessageCoreTest, TickCountAdvances) {
    DWORD first = GetTickCount();
    // Equality is allowed, since both calls may fall within the same tick.
    EXPECT_GE(GetTickCount(), first);
}

}  // namespace
