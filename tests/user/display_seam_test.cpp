// USER above the display seam, with a display driver of the test's own:
// which driver a run gets, how often the windows are presented, and what
// the display's events become.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"
#include "recorder.h"

namespace {

// The driver under the test's control: it records what it is shown and
// hands out the events the test queued, one batch per poll.
struct FakeDisplay {
    int presents = 0;
    std::vector<TopLevelPicture> lastWindows;
    std::vector<Surface> lastSurfaces;  // copies, the pictures as shown
    std::deque<std::vector<DisplayEvent>> batches;
    int waits = 0;
};
FakeDisplay fake;

bool FakeOpen() { return true; }
DisplayMetrics FakeMetrics() { return {1024, 768, 120}; }

void FakePresent(const std::vector<TopLevelPicture>& windows) {
    fake.presents++;
    fake.lastWindows = windows;
    fake.lastSurfaces.clear();
    for (const TopLevelPicture& w : windows) fake.lastSurfaces.push_back(*w.surface);
}

bool FakePoll(bool wait, std::vector<DisplayEvent>* events) {
    if (wait) fake.waits++;
    if (fake.batches.empty()) {
        if (!wait) return false;
        PostQuitMessage(0);  // nothing more to do: end the test's loop
        return true;
    }
    *events = fake.batches.front();
    fake.batches.pop_front();
    return true;
}

void FakeSetCursor(DisplayCursor) {}

const DisplayDriver fakeDriver = {"fake", FakeOpen, FakeMetrics, FakePresent, FakePoll, FakeSetCursor};

class DisplaySeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakeDisplay();
        Log().clear();
        SetHook(nullptr);
        DisplayUseForTests(&fakeDriver);
    }
    void TearDown() override { SetHook(nullptr); }

    static void RunUntilQuit() {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
};

DisplayEvent Event(DisplayEvent::Kind kind, HWND hwnd = 0, int16_t x = 0, int16_t y = 0, WORD key = 0) {
    DisplayEvent e;
    e.kind = kind;
    e.hwnd = hwnd;
    e.x = x;
    e.y = y;
    e.key = key;
    return e;
}

TEST_F(DisplaySeamTest, TheDisplaysMetricsReachGdiAndUser) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSY), 120);
}

// A program that repaints as fast as it can between PeekMessage calls gets
// its screen shown at most about 60 times a second, and the last picture is
// shown before it waits for the user.
TEST_F(DisplaySeamTest, PresentingIsThrottledAndTheLastChangeIsShownBeforeWaiting) {
    HWND hwnd = MakeTopLevel("Progress", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100);
    const auto start = std::chrono::steady_clock::now();
    MSG msg;
    for (int round = 0; round < 3000; ++round) {
        HDC dc = GetDC(hwnd);
        SetPixel(dc, static_cast<int16_t>(round % 200), 5, RGB(255, 0, 0));
        ReleaseDC(hwnd, dc);
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long milliseconds = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    EXPECT_GE(fake.presents, 1);
    EXPECT_LE(fake.presents, 2 + milliseconds / 16) << "in " << milliseconds << " ms";

    // A last change, then the program waits: the change is on the display.
    HDC dc = GetDC(hwnd);
    SetPixel(dc, 3, 60, RGB(0, 0, 255));
    ReleaseDC(hwnd, dc);
    const int before = fake.presents;
    RunUntilQuit();
    EXPECT_EQ(fake.presents, before + 1);
    ASSERT_EQ(fake.lastWindows.size(), 1u);
    const TopLevelPicture& shown = fake.lastWindows[0];
    EXPECT_EQ(shown.hwnd, hwnd);
    EXPECT_EQ(shown.title, "Progress");
    POINT client = {3, 60};
    ClientToScreen(hwnd, &client);
    const Surface& picture = fake.lastSurfaces[0];
    EXPECT_EQ(picture.pixels[static_cast<size_t>(client.y - shown.y) * picture.width + (client.x - shown.x)],
              0x0000FFu);

    // Nothing changed since: waiting again shows nothing new.
    RunUntilQuit();
    EXPECT_EQ(fake.presents, before + 1);
}

TEST_F(DisplaySeamTest, EachWindowIsShownWithWhatTheNativeWindowNeeds) {
    HWND owner = MakeTopLevel("Assistant", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 40, 300, 200);
    HWND box = MakeTopLevel("Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 90, 150, 80, owner);
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RunUntilQuit();
    ASSERT_EQ(fake.lastWindows.size(), 2u);
    const TopLevelPicture& below = fake.lastWindows[0];
    const TopLevelPicture& above = fake.lastWindows[1];
    EXPECT_EQ(below.hwnd, owner);
    EXPECT_EQ(above.hwnd, box);
    EXPECT_EQ(above.owner, owner);
    EXPECT_TRUE(above.topmost);
    EXPECT_FALSE(below.topmost);
    EXPECT_EQ(below.x, 50);
    EXPECT_EQ(below.y, 40);
    // The caption bar without the system-menu box drags the window.
    RECT caption = below.caption;
    EXPECT_EQ(caption.top, 1);
    EXPECT_EQ(caption.bottom, 1 + GetSystemMetrics(SM_CYCAPTION) - 1);
    EXPECT_EQ(caption.left, 1 + GetSystemMetrics(SM_CYCAPTION) - 1);
    EXPECT_EQ(caption.right, 300 - 1);
    EXPECT_EQ(above.caption.left, 1);  // no system-menu box
}

TEST_F(DisplaySeamTest, TheDisplaysEventsBecomeTheLayersMessages) {
    HWND hwnd = MakeTopLevel("Assistant", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 40, 300, 200);
    HWND child = MakeChild(hwnd, 7, 10, 10, 100, 20);
    SetFocus(child);
    fake.batches.push_back({Event(DisplayEvent::Kind::Moved, hwnd, 120, 70)});
    fake.batches.push_back({Event(DisplayEvent::Kind::Char, 0, 0, 0, 0xE9)});  // é
    fake.batches.push_back({Event(DisplayEvent::Kind::Close, hwnd)});
    RunUntilQuit();

    // WM_MOVE tells the client area's new corner.
    auto moves = Only(WM_MOVE, hwnd);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 120 + 1);
    EXPECT_EQ(HIWORD(moves[0].lParam), 70 + GetSystemMetrics(SM_CYCAPTION) + 1);
    auto chars = Only(WM_CHAR, child);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, 0xE9);
    // The native close request is the layer's own close.
    auto commands = Only(WM_SYSCOMMAND, hwnd);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd));  // DefWindowProc closed it
}

// While a modal box is up its owner is disabled: closing or activating the
// owner brings the box forward instead.
TEST_F(DisplaySeamTest, TheOwnerOfAModalBoxHandsCloseAndActivationToTheBox) {
    HWND owner = MakeTopLevel("Assistant", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 40, 300, 200);
    HWND box = MakeTopLevel("Question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 90, 150, 80, owner);
    EnableWindow(owner, FALSE);
    SetActiveWindow(owner);
    fake.batches.push_back({Event(DisplayEvent::Kind::Close, owner)});
    RunUntilQuit();
    EXPECT_TRUE(IsWindow(owner));
    EXPECT_TRUE(Only(WM_SYSCOMMAND).empty());
    EXPECT_EQ(GetActiveWindow(), box);

    SetActiveWindow(0);
    fake.batches.push_back({Event(DisplayEvent::Kind::Activated, owner)});
    RunUntilQuit();
    EXPECT_EQ(GetActiveWindow(), box);
}

TEST(DisplayChoiceDeathTest, AnUnknownDisplayNameEndsTheRunWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SFX_DISPLAY", "teletype", 1);
    EXPECT_EXIT(Display(), ::testing::ExitedWithCode(2), "SFX_DISPLAY=teletype names no display");
    setenv("SFX_DISPLAY", "headless", 1);
}

TEST(DisplayChoice, WithoutADesktopTheScreenIsHeadless) {
    unsetenv("SFX_DISPLAY");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_STREQ(Display().name, "headless");
    setenv("SFX_DISPLAY", "headless", 1);
}

// A window is wanted but SDL2 is missing: the message names the package.
TEST(DisplayChoiceDeathTest, AWindowWithoutSdlNamesThePackageAndEndsWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DisplaySdlLibraryForTests("libSDL2-missing-for-this-test.so.0");
    setenv("SFX_DISPLAY", "window", 1);
    EXPECT_EXIT(Display(), ::testing::ExitedWithCode(2), "install the package libsdl2-2.0-0");
    setenv("SFX_DISPLAY", "headless", 1);
    DisplaySdlLibraryForTests("libSDL2-2.0.so.0");
}

// A window display with no desktop to show it on cannot open: neither when
// DISPLAY names a server that is not there, nor when no desktop is named
// at all (SDL would fall back on a driver that shows nothing).
TEST(DisplayChoiceDeathTest, AWindowWithoutADesktopEndsWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* display;  // DISPLAY, or nullptr for none
        const char* choice;   // SFX_DISPLAY, or nullptr for none
        const char* message;
    } cases[] = {
        {":4711", nullptr, "the window display cannot be opened"},
        {nullptr, "window", "no desktop display"},
    };
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
        else unsetenv("DISPLAY");
        if (c.choice != nullptr) setenv("SFX_DISPLAY", c.choice, 1);
        else unsetenv("SFX_DISPLAY");
        EXPECT_EXIT(Display(), ::testing::ExitedWithCode(2), c.message);
    }
    unsetenv("DISPLAY");
    setenv("SFX_DISPLAY", "headless", 1);
}

}  // namespace
