// The window manager: geometry, input routing, activation and z-order,
// enabling, painting order, surfaces, dragging and Alt+F4.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/input.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"
#include "recorder.h"

namespace {

// Drives the window manager with simulated mouse and keyboard input, then checks the recorded
// messages, the window state and the drawn pixels. The log and the hook are shared by the whole
// test program, so both are reset before a test and the hook again after it. Input and posted
// messages reach the window procedures when the queue is drained. The tests therefore drain and
// often clear the log after building their windows, so that later counts cover just the action
// under test.
class WindowingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        SetHook(nullptr);
    }
    void TearDown() override { SetHook(nullptr); }

    // Takes screen coordinates. The move, press and release are all fed in before the queue is
    // drained, so the window procedures run after the button is already up again.
    static void Click(int16_t x, int16_t y) {
        InputMouseMove(x, y);
        InputMouseButton(x, y, true);
        InputMouseButton(x, y, false);
        DrainQueue();
    }

    static RECT WindowRect(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
};

// Surface pixels are 0x00RRGGBB.
uint32_t PixelOfSysColor(int16_t index) {
    // A COLORREF keeps red in its low byte and blue in its third, the reverse of a surface pixel,
    // so red and blue change places: pure red 0x000000FF becomes 0x00FF0000.
    COLORREF c = GetSysColor(index);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Finds a window's picture by the exact screen position of its outer corner. The first match wins,
// so a test must give its windows different corners; null means that no window starts there.
const Surface* SurfaceAt(int16_t x, int16_t y) {
    for (const TopLevelPicture& p : UserTopLevelPictures()) {
        if (p.x == x && p.y == y) return p.surface;
    }
    return nullptr;
}

// Coordinates count from the outer corner of the window, frame included, and must lie inside the
// surface, as nothing checks them. Rows follow one another without padding.
uint32_t Pixel(const Surface* s, int x, int y) { return s->pixels[static_cast<size_t>(y) * s->width + x]; }

TEST_F(WindowingTest, FramesAndCaptionTakeTheirPlaceAroundTheClientArea) {
    struct Case {
        DWORD style;
        int16_t left, top;
    };
    // left is the thickness of the frame on each side; top adds the 20 pixel caption where there
    // is one, so 1 + 20 = 21 and 4 + 20 = 24.
    const Case cases[] = {
        {WS_POPUP, 0, 0},
        {WS_POPUP | WS_BORDER, 1, 1},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 1, 21},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 4, 24},
        {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 4, 24},
    };
    for (const Case& c : cases) {
        HWND hwnd = MakeTopLevel("F", c.style, 30, 40, 200, 100);
        RECT client;
        GetClientRect(hwnd, &client);
        // The frame is taken off on both sides in width. In height the top part goes once and the
        // plain bottom frame, as thick as the left one, once: with a thin frame and caption, 100 -
        // 21 - 1 = 78.
        EXPECT_EQ(client.right, 200 - 2 * c.left) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 100 - c.top - c.left) << std::hex << c.style;
        POINT p = {0, 0};
        ClientToScreen(hwnd, &p);
        EXPECT_EQ(p.x, 30 + c.left);
        EXPECT_EQ(p.y, 40 + c.top);
        ScreenToClient(hwnd, &p);
        EXPECT_EQ(p.x, 0);
        DestroyWindow(hwnd);
    }
    // A child with WS_DLGFRAME has the double frame, WS_BORDER one pixel.
    HWND parent = MakeTopLevel("P", WS_POPUP, 0, 0, 300, 300);
    RECT r;
    GetClientRect(MakeChild(parent, 1, 0, 0, 100, 30, WS_CHILD | WS_DLGFRAME), &r);
    // Four pixels go on each side, 100 - 2 * 4; the single border below leaves 100 - 2 * 1 = 98.
    EXPECT_EQ(r.right, 92);
    GetClientRect(MakeChild(parent, 2, 0, 0, 100, 30, WS_CHILD | WS_BORDER), &r);
    EXPECT_EQ(r.right, 98);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
}

TEST_F(WindowingTest, AClickReachesOnlyTheChildUnderIt) {
    HWND top = MakeTopLevel("Two", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND first = MakeChild(top, 1, 10, 10, 50, 30);
    HWND second = MakeChild(top, 2, 100, 10, 50, 30);
    DrainQueue();
    Log().clear();
    // Top-level corner, plus child offset, plus a point inside the child. The window has no frame,
    // so its client area starts at its corner.
    Click(100 + 100 + 25, 100 + 10 + 15);
    auto downs = Only(WM_LBUTTONDOWN);
    auto ups = Only(WM_LBUTTONUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, second);
    EXPECT_EQ(ups[0].hwnd, second);
    // The position arrives relative to the client area of the receiving child, not to the screen
    // or the parent.
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(25, 15));
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_TRUE(Only(WM_LBUTTONDOWN, first).empty());
    // Outside both children the parent gets it.
    Click(100 + 80, 100 + 150);
    // Client point (80, 150) is below both children, which end at y = 40.
    EXPECT_EQ(Only(WM_LBUTTONDOWN).back().hwnd, top);
}

TEST_F(WindowingTest, CaptureTakesTheMouseWhereverItGoes) {
    HWND top = MakeTopLevel("Cap", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = MakeChild(top, 1, 10, 10, 50, 30);
    SetCapture(child);
    Log().clear();
    // This point is far outside the child, which covers (10, 10) to (60, 40), so without the
    // capture the parent would get the click.
    Click(200, 150);
    ASSERT_EQ(Only(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Only(WM_LBUTTONUP)[0].hwnd, child);
    // Still counted from the child's corner at (10, 10), even beyond its edges: 200 - 10 and 150 -
    // 10.
    EXPECT_EQ(Only(WM_LBUTTONUP)[0].lParam, MAKELPARAM(190, 140));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(WindowingTest, ATopmostWindowStaysAboveTheActiveOne) {
    HWND a = MakeTopLevel("A", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // The two flags make the zero position and size ignored; only the z-order changes.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND b = MakeTopLevel("B", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    EXPECT_EQ(GetActiveWindow(), b);
    auto activations = Only(WM_ACTIVATE);
    // Guards the indexing from the end below. The last two activation messages must be A losing
    // the activation and then B gaining it.
    ASSERT_GE(activations.size(), 2u);
    EXPECT_EQ(activations.back().hwnd, b);
    EXPECT_EQ(activations[activations.size() - 2].hwnd, a);
    EXPECT_EQ(activations[activations.size() - 2].wParam, WA_INACTIVE);
    // The pictures are listed from the bottom of the z-order to the top, and the x positions tell
    // the windows apart: 0 is A, 100 is B.
    auto pictures = UserTopLevelPictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].x, 100);  // B below
    EXPECT_EQ(pictures[1].x, 0);    // A on top
    // Where they overlap, A takes the click and becomes active.
    Log().clear();
    // Both windows cover this point: A spans 0 to 200 and B spans 100 to 300 each way.
    Click(150, 150);
    ASSERT_EQ(Only(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Only(WM_LBUTTONDOWN)[0].hwnd, a);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(Only(WM_ACTIVATE, a).back().wParam, WA_CLICKACTIVE);
    // B activated again stays below the topmost A.
    SetActiveWindow(b);
    EXPECT_EQ(UserTopLevelPictures()[1].x, 0);
}

TEST_F(WindowingTest, ActivationGivesTheFocusBackToTheRememberedChild) {
    HWND a = MakeTopLevel("A", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND edit = MakeChild(a, 5, 0, 0, 50, 20);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    HWND b = MakeTopLevel("B", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100);
    // A new visible top-level window takes the activation, and with it the focus, away from the
    // child.
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(Only(WM_KILLFOCUS, edit).size(), 1u);
    SetActiveWindow(a);
    EXPECT_EQ(GetFocus(), edit);
    // One comes from the SetFocus call and one from the reactivation; the log is not cleared in
    // between.
    EXPECT_EQ(Only(WM_SETFOCUS, edit).size(), 2u);
}

// While a modal window is up its owner is disabled and gets no input.
TEST_F(WindowingTest, ADisabledOwnerGetsNoInput) {
    HWND owner = MakeTopLevel("Owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND button = MakeChild(owner, 1, 10, 10, 50, 20);
    HWND modal = MakeTopLevel("Modal", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, owner);
    // EnableWindow returns whether the window was disabled before the call, hence FALSE here and
    // TRUE when the owner is enabled again at the end.
    EXPECT_FALSE(EnableWindow(owner, FALSE));
    ASSERT_EQ(Only(WM_ENABLE, owner).size(), 1u);
    EXPECT_EQ(Only(WM_ENABLE, owner)[0].wParam, FALSE);
    Log().clear();
    // The point is inside the owner's button, which is itself enabled; the disabled owner is what
    // keeps the press from it.
    Click(20, 15);
    InputKey(VK_SPACE, true);
    InputKey(VK_SPACE, false);
    DrainQueue();
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Only(WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(GetActiveWindow(), modal);
    // A press on the owner brings the modal window forward.
    HWND other = MakeTopLevel("Other", WS_POPUP | WS_VISIBLE, 500, 0, 50, 50);
    // Moves the activation off the modal window first, so that the next click has something to
    // bring back.
    EXPECT_EQ(GetActiveWindow(), other);
    Click(20, 15);
    EXPECT_EQ(GetActiveWindow(), modal);
    // The press that brought the modal window forward is used up by that and is not delivered to a
    // window as a client click.
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    // The keys went to the modal window.
    EXPECT_EQ(Only(WM_KEYDOWN, modal).size(), 1u);
    EXPECT_TRUE(EnableWindow(owner, TRUE));
    Click(20, 15);
    EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Only(WM_LBUTTONDOWN)[0].hwnd, button);
}

TEST_F(WindowingTest, ADisabledChildAndItsChildrenGetNothing) {
    HWND top = MakeTopLevel("T", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND box = MakeChild(top, 1, 10, 10, 100, 100);
    HWND inner = MakeChild(box, 2, 10, 10, 20, 20);
    EnableWindow(box, FALSE);
    Log().clear();
    // Screen point (25, 25) lies in inner, which starts at 10 + 10 = 20 and ends at 40. Only box
    // was disabled, so inner is cut off through its parent.
    Click(25, 25);
    EXPECT_TRUE(Only(WM_LBUTTONDOWN, box).empty());
    EXPECT_TRUE(Only(WM_LBUTTONDOWN, inner).empty());
}

// The parent paints first; the overlapped part of its child is invalid too.
TEST_F(WindowingTest, ParentsPaintBeforeTheirChildren) {
    HWND top = MakeTopLevel("P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = MakeChild(top, 1, 20, 20, 50, 50);
    HWND away = MakeChild(top, 2, 150, 150, 20, 20);
    // Uses up the paint that creation left pending, so the update regions checked below come from
    // InvalidateRect alone.
    DrainQueue();
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    Log().clear();
    RECT area = {0, 0, 40, 40};
    InvalidateRect(top, &area, TRUE);
    RECT r;
    ASSERT_TRUE(GetUpdateRect(top, &r, FALSE));
    EXPECT_EQ(r.right, 40);
    // The invalid area reaches 40 and the child starts at 20, so the overlap in the child's own
    // coordinates runs from 0 to 20.
    ASSERT_TRUE(GetUpdateRect(child, &r, FALSE));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_FALSE(GetUpdateRect(away, nullptr, FALSE));
    DrainQueue();
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& m : Log()) {
        if (m.message == WM_PAINT || m.message == WM_ERASEBKGND) order.push_back({m.hwnd, m.message});
    }
    // The erase message comes after the paint message of the same window because it is sent while
    // that paint is being handled, when BeginPaint runs.
    std::vector<std::pair<HWND, UINT>> expected = {{top, WM_PAINT},
                                                   {top, WM_ERASEBKGND},
                                                   {child, WM_PAINT},
                                                   {child, WM_ERASEBKGND}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
}

TEST_F(WindowingTest, PostedMessagesComeBeforePaintingAndGetUpdateRectErases) {
    HWND top = MakeTopLevel("P", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // The new visible window already needs painting, yet the message posted afterwards is taken
    // first: WM_PAINT waits until no posted message is left.
    PostMessage(top, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    Log().clear();
    // The WM_PAINT above was taken but not dispatched, so the area is still invalid. Passing TRUE
    // sends the erase message at once, without a paint.
    EXPECT_TRUE(GetUpdateRect(top, nullptr, TRUE));
    EXPECT_EQ(Only(WM_ERASEBKGND).size(), 1u);
    // A null rectangle validates the whole window; only then does the queue stop producing
    // WM_PAINT.
    ValidateRect(top, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

// Children draw into their top-level window's picture, clipped to the
// parent's client area; the background brush of the class erases.
TEST_F(WindowingTest, DeviceContextsDrawIntoTheTopLevelSurface) {
    HWND top = MakeTopLevel("S", WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 60, 100, 80);
    HWND child = MakeChild(top, 1, 80, 10, 40, 20);
    DrainQueue();
    const Surface* surface = SurfaceAt(50, 60);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 100);
    // The one pixel border puts the client area at (1, 1) on the surface: column 5 shows the class
    // background, column 0 the frame.
    EXPECT_EQ(Pixel(surface, 5, 5), PixelOfSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(surface, 0, 5), PixelOfSysColor(COLOR_WINDOWFRAME));
    HDC dc = GetDC(child);
    RECT all = {0, 0, 40, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(child, dc);
    EXPECT_EQ(Pixel(surface, 1 + 80, 1 + 10), 0u);
    // The client area is 98 pixels wide and fills surface columns 1 to 98. The child would run
    // from 81 to 120, so 98 is the last column it can paint.
    EXPECT_EQ(Pixel(surface, 98, 11), 0u);
    // The child's right part lies outside the parent's client area.
    EXPECT_EQ(Pixel(surface, 99, 11), PixelOfSysColor(COLOR_WINDOWFRAME));
    // A resize makes a new picture of the new size, painted again.
    MoveWindow(top, 50, 60, 120, 90, TRUE);
    // The corner has not moved, so the lookup still finds the window, but the surface must be
    // fetched again: the pointer taken earlier belongs to the old picture.
    EXPECT_EQ(SurfaceAt(50, 60)->width, 120);
    DrainQueue();
    // This point lies outside the former 100 by 80 picture, so it shows that the added area was
    // painted.
    EXPECT_EQ(Pixel(SurfaceAt(50, 60), 110, 85), PixelOfSysColor(COLOR_WINDOW));
}

TEST_F(WindowingTest, SetWindowPosShowsMovesAndActivatesAsItsFlagsSay) {
    HWND first = MakeTopLevel("First", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND second = MakeTopLevel("Second", WS_POPUP, 0, 0, 50, 50);
    // SWP_NOACTIVATE lets the window appear while First stays active. With the size kept, the
    // right edge is 10 + 50 = 60.
    SetWindowPos(second, 0, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_EQ(GetActiveWindow(), first);
    RECT r = WindowRect(second);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 60);
    // Without SWP_NOACTIVATE the same call also activates the window. The position is kept, so the
    // bottom is 20 + 90 = 110.
    SetWindowPos(second, 0, 0, 0, 80, 90, SWP_NOMOVE | SWP_NOZORDER);
    r = WindowRect(second);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 110);
    EXPECT_EQ(GetActiveWindow(), second);
    // Hiding the active window must hand the activation on to another visible one.
    SetWindowPos(second, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(second));
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(WindowingTest, AWindowContextStartsAtTheWindowCorner) {
    HWND top = MakeTopLevel("W", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 100, 80);
    DrainQueue();
    HDC dc = GetWindowDC(top);
    RECT corner = {0, 0, 2, 2};
    // FillRect leaves out the right and bottom edges, so (0, 0) turns white while (2, 2) keeps the
    // caption colour. A client context would start below the caption instead.
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(top, dc);
    EXPECT_EQ(Pixel(SurfaceAt(20, 20), 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(SurfaceAt(20, 20), 2, 2), PixelOfSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(WindowingTest, AHiddenChildDrawsNowhere) {
    HWND top = MakeTopLevel("H", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND hidden = MakeChild(top, 1, 10, 10, 20, 20, WS_CHILD);
    DrainQueue();
    HDC dc = GetDC(hidden);
    RECT all = {0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hidden, dc);
    // The point is inside the hidden child's place, so it would be black if the fill had come
    // through.
    EXPECT_EQ(Pixel(SurfaceAt(0, 0), 15, 15), PixelOfSysColor(COLOR_WINDOW));
}

TEST_F(WindowingTest, AChangeOfSystemColoursRepaintsEverything) {
    HWND top = MakeTopLevel("C", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeChild(top, 1, 10, 10, 20, 20);
    DrainQueue();
    Log().clear();
    UserBroadcastTopLevel(WM_SYSCOLORCHANGE, 0, 0);
    // Only the top-level window gets the message, yet the child is repainted too, as the counts
    // after the drain show.
    EXPECT_EQ(Only(WM_SYSCOLORCHANGE).size(), 1u);
    EXPECT_EQ(Only(WM_SYSCOLORCHANGE)[0].hwnd, top);
    DrainQueue();
    EXPECT_EQ(Only(WM_PAINT, top).size(), 1u);
    EXPECT_EQ(Only(WM_PAINT, child).size(), 1u);
}

TEST_F(WindowingTest, TheCaptionShowsWhetherTheWindowIsActive) {
    HWND a = MakeTopLevel("Actif", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100);
    DrainQueue();
    const Surface* surface = SurfaceAt(0, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Pixel(surface, 190, 3), PixelOfSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(surface, 5, 2), PixelOfSysColor(COLOR_BTNFACE));  // the system-menu box
    MakeTopLevel("B", WS_POPUP | WS_VISIBLE, 300, 0, 50, 50);
    EXPECT_NE(GetActiveWindow(), a);
    // The queue is not drained after the second window appears: the caption is redrawn as part of
    // the change of activation, on the same surface.
    EXPECT_EQ(Pixel(surface, 190, 3), PixelOfSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(WindowingTest, DraggingTheCaptionMovesTheWindow) {
    HWND hwnd = MakeTopLevel("Drag", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 200, 100);
    DrainQueue();
    // The press falls on the caption, and the window follows the total movement from there: (180 -
    // 150, 80 - 60) = (30, 20), which takes the corner from (50, 50) to (80, 70).
    InputMouseButton(150, 60, true);
    InputMouseMove(170, 65);
    InputMouseMove(180, 80);
    InputMouseButton(180, 80, false);
    DrainQueue();
    RECT r = WindowRect(hwnd);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 200);
    ASSERT_EQ(Only(WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Only(WM_NCLBUTTONDOWN)[0].wParam, HTCAPTION);
    EXPECT_FALSE(Only(WM_MOVE, hwnd).empty());
}

// A thick frame resizes when dragged, unless the window procedure answers
// WM_NCHITTEST on the border with HTNOWHERE, as the wizard does.
TEST_F(WindowingTest, DraggingASizingBorderResizesUnlessTheWindowRefuses) {
    HWND hwnd = MakeTopLevel("Size", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 100, 100, 200, 150);
    DrainQueue();
    // Column 101 is within the four pixel left frame. Dragging it 20 pixels left moves that edge
    // to 80, while the right edge stays at 300.
    InputMouseButton(101, 170, true);
    InputMouseMove(81, 170);
    InputMouseButton(81, 170, false);
    DrainQueue();
    RECT r = WindowRect(hwnd);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.right, 300);
    EXPECT_FALSE(Only(WM_SIZE, hwnd).empty());

    SetHook([](HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
        // Returning without setting *handled passes the message on to the default processing.
        if (message != WM_NCHITTEST) return 0;
        *handled = true;
        LRESULT hit = DefWindowProc(h, message, wParam, lParam);
        // The codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the edges and corners
        // of the sizing border; other hits, such as the caption, pass unchanged.
        return hit >= HTLEFT && hit <= HTBOTTOMRIGHT ? HTNOWHERE : hit;
    });
    // The frame now starts at 80, so this press is on the border again; with the hook in place the
    // left edge must not follow the mouse.
    InputMouseButton(81, 170, true);
    InputMouseMove(50, 170);
    InputMouseButton(50, 170, false);
    DrainQueue();
    EXPECT_EQ(WindowRect(hwnd).left, 80);
}

TEST_F(WindowingTest, AltF4ClosesTheWindowThroughSysCommandAndClose) {
    HWND hwnd = MakeTopLevel("Close", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeChild(hwnd, 1, 0, 0, 10, 10);
    SetFocus(child);
    DrainQueue();
    Log().clear();
    // Alt must go down before F4, since holding it is what turns F4 into WM_SYSKEYDOWN. The key
    // goes to the focused child, but the close command must reach its top-level window.
    InputKey(VK_MENU, true);
    InputKey(VK_F4, true);
    InputKey(VK_F4, false);
    InputKey(VK_MENU, false);
    DrainQueue();
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_FALSE(Only(WM_SYSKEYDOWN, child).empty());
    ASSERT_EQ(Only(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_SYSCOMMAND)[0].hwnd, hwnd);
    EXPECT_EQ(Only(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
    EXPECT_EQ(Only(WM_CLOSE).size(), 1u);
    // The release of Alt must still be registered although the window is closed by then.
    EXPECT_EQ(GetKeyState(VK_MENU), 0);
}

TEST_F(WindowingTest, AClickOnTheSystemMenuBoxCloses) {
    HWND hwnd = MakeTopLevel("Menu", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 100, 100);
    DrainQueue();
    Click(8, 8);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowingTest, KeysGoToTheFocusAndTypedCharactersFollow) {
    HWND top = MakeTopLevel("K", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeChild(top, 1, 0, 0, 10, 10);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(child);
    Log().clear();
    InputKey('B', true);
    InputKey('B', false);
    InputChar(0xE9);
    DrainQueue();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Received& m : Log()) {
        // This range holds WM_KEYDOWN, WM_KEYUP and WM_CHAR, which have consecutive numbers.
        if (m.hwnd == child && m.message >= WM_KEYDOWN && m.message <= WM_CHAR) got.push_back({m.message, m.wParam});
    }
    // Without Shift the B key types a small b, and its character comes between the press and the
    // release. InputChar yields a character with no key messages around it.
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'B'},
                                                     {WM_CHAR, 'b'},
                                                     {WM_KEYUP, 'B'},
                                                     {WM_CHAR, 0xE9}};
    EXPECT_EQ(got, expected);
}

TEST_F(WindowingTest, HidingAndShowingAChildRepaintsTheParentThere) {
    HWND top = MakeTopLevel("H", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeChild(top, 1, 10, 10, 20, 20);
    DrainQueue();
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    RECT r;
    ASSERT_TRUE(GetUpdateRect(top, &r, FALSE));
    // The uncovered area is the child's old place in the parent's coordinates, from 10 to 10 + 20
    // = 30.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 30);
    DrainQueue();
    Log().clear();
    ShowWindow(child, SW_SHOW);
    DrainQueue();
    EXPECT_EQ(Only(WM_PAINT, child).size(), 1u);
}

}  // namespace
