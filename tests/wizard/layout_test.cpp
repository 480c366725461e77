// The wizard window and its pages to the pixel, at 96 and 120 dots per
// inch: the client area and the window's place, the rules and the buttons,
// the progress bar, the totals line, and a border that does not resize.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "resources/strings.h"
#include "archive/catalogue.h"
#include "program/program_start.h"
#include "archive/settings.h"
#include "wizard/wizard.h"

namespace {

// Each test builds the real wizard window on a headless display and reads back its pixels, window
// rectangles and control texts. The fixture sets the dots per inch before it makes any font or
// window, fills the globals that the pages paint from, and shows the welcome page; tests for other
// pages switch from there. Painting happens only as messages are handled, so a test invalidates
// and drains the queue before it looks. For lines of text, the painted band is saved, the expected
// text is drawn over it with the same font and colours, and the two bands must match.
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF WHITE = RGB(255, 255, 255);

// Dialog units to pixels: a horizontal unit is a quarter of the base width, a vertical one an
// eighth of the base height. The division drops the fraction, so positions must be converted one
// by one as the page does: DluY(127) is 254 with a base height of 16, and 317, not 317.5, with 20.
int16_t DluX(int16_t units) { return static_cast<int16_t>(dlgBaseX * units / 4); }
int16_t DluY(int16_t units) { return static_cast<int16_t>(dlgBaseY * units / 8); }

// Handles messages until none is left. WM_PAINT comes only once the queue holds nothing else, so
// an empty queue also means that the invalidated areas have been painted.
void Drain() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The coordinates are relative to the client area of the window given, so a pixel of the progress
// bar is counted from the bar's own corner and not from the wizard's.
COLORREF PixelOf(HWND hwnd, int16_t x, int16_t y) {
    HDC dc = GetDC(hwnd);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return colour;
}

// A rectangle of a child in its parent's client coordinates.
RECT PlaceOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates; taking away the screen position of the parent's
    // client corner turns them into client ones.
    POINT origin = {0, 0};
    ClientToScreen(hwndMain, &origin);
    return {static_cast<int16_t>(r.left - origin.x), static_cast<int16_t>(r.top - origin.y),
            static_cast<int16_t>(r.right - origin.x), static_cast<int16_t>(r.bottom - origin.y)};
}

// The parameter is the dots per inch. The window, the page and the values painted are globals of
// the program, so SetUp gives them their starting values again before each test.
class WizardLayout : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        setenv("SFX_DPI", std::to_string(GetParam()).c_str(), 1);
        setenv("SFX_DISPLAY", "headless", 1);
        unsetenv("SFX_SCREEN");
        hInst = 1;
        currentPage = PAGE_WELCOME;
        progressPerMille = 0;
        MakeDrawingObjects();
        ASSERT_NE(RegisterWizardClass(), 0);
        MakeTitleFont();
        std::strcpy(welcomeTitle, "Extraction des fichiers de l'archive");
        // The 3 in every expected totals line comes from here; the test of that line puts its own
        // values in totalBytes.
        entryCount = 3;
        totalBytes = 1000500;
        ASSERT_NE(CreateWizardWindow(), 0);
        CreateWelcomePage();
        Drain();
    }

    // Goes straight to the extract page without starting an extraction. The old page's controls go
    // before the new ones are made, and currentPage is changed before the repaint, which also
    // erases what the welcome page had painted.
    void ShowExtractPage() {
        DestroyWelcomePage();
        currentPage = PAGE_EXTRACT;
        CreateExtractPage();
        InvalidateRect(hwndMain, nullptr, TRUE);
        Drain();
    }

    // Every pixel of the client area's full width, row by row, from top up to but not including
    // bottom. Two bands taken with the same arguments have the same length and order, so comparing
    // the vectors compares the pixels.
    std::vector<COLORREF> Band(int16_t top, int16_t bottom) {
        RECT client;
        GetClientRect(hwndMain, &client);
        std::vector<COLORREF> pixels;
        for (int16_t y = top; y < bottom; y++) {
            for (int16_t x = 0; x < client.right; x++) pixels.push_back(PixelOf(hwndMain, x, y));
        }
        return pixels;
    }
};

// 16 points: 21 pixels of character height at 96 dots per inch, 26 at 120.
TEST_P(WizardLayout, TitleFontOfSixteenPoints) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ previous = SelectObject(dc, titleFont);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The font belongs to the wizard, so it is taken out of the context before the context is
    // deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    // Without the internal leading, the height is that of the characters themselves. 16 * 96 / 72
    // is 21.3 and 16 * 120 / 72 is 26.7; both are cut down, not rounded, so 27 would be wrong.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, GetParam() == 96 ? 21 : 26);
    EXPECT_EQ(metrics.tmWeight, 700);
}

TEST_P(WizardLayout, ClientAreaInDialogUnitsAndWindowCentred) {
    DWORD units = GetDialogBaseUnits();
    EXPECT_EQ(dlgBaseY, GetParam() == 96 ? 16 : 20);  // the system font grows with the dots per inch
    RECT client;
    GetClientRect(hwndMain, &client);
    // The client area is 240 by 150 dialog units. 240 / 4 gives the 60 base widths; the height is
    // 150 * 16 / 8 = 300 pixels at 96 dots per inch and 150 * 20 / 8 = 375 at 120.
    EXPECT_EQ(client.right, 60 * LOWORD(units));
    EXPECT_EQ(client.bottom, 150 * HIWORD(units) / 8);
    RECT window;
    GetWindowRect(hwndMain, &window);
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - (window.bottom - window.top)) / 2);
    EXPECT_TRUE(IsWindowVisible(hwndMain));
}

// The 2-pixel rule is centred on its line, the extra pixel above it.
TEST_P(WizardLayout, RulesAndButtonsWhereThePageLaysThemOut) {
    int16_t rule = DluY(127);
    // One column just inside each end and one in the middle. With a base height of 16 the rule is
    // rows 253 and 254, and rows 252 and 255 must still have the face colour.
    for (int16_t x : {static_cast<int16_t>(DluX(3) + 1), DluX(120), static_cast<int16_t>(DluX(237) - 2)}) {
        EXPECT_EQ(PixelOf(hwndMain, x, static_cast<int16_t>(rule - 1)), BLACK) << x;
        EXPECT_EQ(PixelOf(hwndMain, x, rule), BLACK) << x;
        EXPECT_EQ(PixelOf(hwndMain, x, static_cast<int16_t>(rule + 1)), GetSysColor(COLOR_BTNFACE)) << x;
        EXPECT_EQ(PixelOf(hwndMain, x, static_cast<int16_t>(rule - 2)), GetSysColor(COLOR_BTNFACE)) << x;
    }
    // Just past either end there is no rule: it runs from unit 3 to unit 237 only.
    EXPECT_EQ(PixelOf(hwndMain, static_cast<int16_t>(DluX(3) - 2), rule), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelOf(hwndMain, static_cast<int16_t>(DluX(237) + 1), rule), GetSysColor(COLOR_BTNFACE));
    // The welcome page's second rule, 5 pixels above the totals line.
    int16_t totalsHeight = systemTextHeight;
    // The totals text ends 4 pixels above unit 126, and this rule lies 5 pixels above the top of
    // that text. With a base height of 16 and a text 16 pixels high, that is 252 - 16 - 4 - 5 =
    // 227.
    int16_t second = static_cast<int16_t>(DluY(126) - totalsHeight - 4 - 5);
    EXPECT_EQ(PixelOf(hwndMain, DluX(8), static_cast<int16_t>(second - 1)), BLACK);
    EXPECT_EQ(PixelOf(hwndMain, DluX(8), second), BLACK);
    EXPECT_EQ(PixelOf(hwndMain, DluX(8), static_cast<int16_t>(second + 1)), GetSysColor(COLOR_BTNFACE));

    // The welcome page's buttons, then the folder page's, in one row.
    auto expectButton = [&](HWND button, int16_t x, const char* text) {
        RECT place = PlaceOf(button);
        EXPECT_EQ(place.left, DluX(x)) << text;
        EXPECT_EQ(place.top, DluY(133)) << text;
        EXPECT_EQ(place.right - place.left, DluX(50)) << text;
        EXPECT_EQ(place.bottom - place.top, DluY(14)) << text;
        char shown[64];
        GetWindowText(button, shown, sizeof shown);
        EXPECT_STREQ(shown, text);
        // Drawn there: its black outline, on the face colour of the page.
        int16_t middle = static_cast<int16_t>((place.top + place.bottom) / 2);
        EXPECT_EQ(PixelOf(hwndMain, place.left, middle), BLACK) << text;
        EXPECT_EQ(PixelOf(hwndMain, static_cast<int16_t>(place.left - 1), middle), GetSysColor(COLOR_BTNFACE)) << text;
        // The right edge of a rectangle is exclusive, so the outline's last column is one to the
        // left of it.
        EXPECT_EQ(PixelOf(hwndMain, static_cast<int16_t>(place.right - 1), middle), BLACK) << text;
    };
    expectButton(hwndNext, 131, STR_NEXT);
    expectButton(hwndCancel, 186, STR_CANCEL);
    // The same message that pressing the button sends. The checks below need the folder page's
    // controls, so the test stops if the page did not change.
    SendMessage(hwndMain, WM_COMMAND, IDC_NEXT, 0);
    Drain();
    ASSERT_EQ(currentPage, PAGE_FOLDER);
    expectButton(hwndBack, 76, STR_BACK);
    expectButton(hwndNext, 131, STR_NEXT);
    expectButton(hwndCancel, 186, STR_CANCEL);
    EXPECT_EQ(PixelOf(hwndMain, DluX(120), rule), BLACK);
}

// Blue up to the share done, white behind, inside the frame line; above
// 1000 the bar is full and stays inside its frame.
TEST_P(WizardLayout, ProgressBarSplitsAtTheShareDone) {
    ShowExtractPage();
    RECT inner;
    GetClientRect(hwndProgress, &inner);
    // Leaves out the frame line, one pixel on each side; what remains is the part that the bar
    // fills.
    inner = {static_cast<int16_t>(inner.left + 1), static_cast<int16_t>(inner.top + 1),
             static_cast<int16_t>(inner.right - 1), static_cast<int16_t>(inner.bottom - 1)};
    int16_t width = static_cast<int16_t>(inner.right - inner.left);
    int16_t middle = static_cast<int16_t>((inner.top + inner.bottom) / 2);
    // Empty, half, exactly full, and two values above full, the last being the largest that 16
    // bits hold.
    for (int perMille : {0, 500, 1000, 1500, 65535}) {
        SendMessage(hwndMain, WM_EXTRACT_PROGRESS, static_cast<WPARAM>(perMille), 0);
        int shown = perMille > 1000 ? 1000 : perMille;
        // The first white column. For an inner width of 300, 500 gives inner.left + 150: the
        // column before it is blue and this one is white.
        int16_t split = static_cast<int16_t>(inner.left + width * shown / 1000);
        for (int16_t y : {inner.top, middle, static_cast<int16_t>(inner.bottom - 1)}) {
            EXPECT_EQ(PixelOf(hwndProgress, inner.left, y), shown == 0 ? WHITE : BLUE) << perMille;
            // At 0 the split is the inner left edge, and at 1000 it is the exclusive right edge.
            // The column before the first and the one at the second belong to the black frame, so
            // those checks are left out there.
            if (split > inner.left) {
                EXPECT_EQ(PixelOf(hwndProgress, static_cast<int16_t>(split - 1), y), BLUE) << perMille;
            }
            if (split < inner.right) {
                EXPECT_EQ(PixelOf(hwndProgress, split, y), WHITE) << perMille;
            }
            EXPECT_EQ(PixelOf(hwndProgress, static_cast<int16_t>(inner.right - 1), y), shown == 1000 ? BLUE : WHITE)
                << perMille;
            // The frame line is left alone.
            EXPECT_EQ(PixelOf(hwndProgress, static_cast<int16_t>(inner.left - 1), y), BLACK) << perMille;
            EXPECT_EQ(PixelOf(hwndProgress, inner.right, y), BLACK) << perMille;
        }
        EXPECT_EQ(PixelOf(hwndProgress, middle, static_cast<int16_t>(inner.top - 1)), BLACK) << perMille;
        EXPECT_EQ(PixelOf(hwndProgress, middle, inner.bottom), BLACK) << perMille;
    }
    // The limit of 1000 applies only to the drawing; the value kept is the one last reported.
    EXPECT_EQ(progressPerMille, 65535);
}

// A report that repeats the value shown draws nothing, and one without a
// text leaves the status line as it is.
TEST_P(WizardLayout, RepeatedProgressChangesNothing) {
    ShowExtractPage();
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, 500, reinterpret_cast<LPARAM>(" Copie de : C:\\OUT\\A.TXT"));
    RECT inner;
    GetClientRect(hwndProgress, &inner);
    HDC dc = GetDC(hwndProgress);
    // Paints the bar white behind the program's back. Any redraw would bring the blue back, so a
    // pixel that stays white shows that nothing was drawn.
    FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwndProgress, dc);
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, 500, 0);
    // Column 2 lies just inside the frame, well within the blue half at 500 per mille.
    EXPECT_EQ(PixelOf(hwndProgress, 2, static_cast<int16_t>(inner.bottom / 2)), WHITE);
    char status[64];
    GetWindowText(hwndPageText, status, sizeof status);
    EXPECT_STREQ(status, " Copie de : C:\\OUT\\A.TXT");
    // One step more is a new value, and the bar is drawn again from its left end, over the white
    // put there above.
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, 501, 0);
    EXPECT_EQ(PixelOf(hwndProgress, 2, static_cast<int16_t>(inner.bottom / 2)), BLUE);
}

// The painted totals line is exactly the expected text drawn centred above
// the hint's rule.
TEST_P(WizardLayout, TotalsLineShowsTheBytesWithThousands) {
    const struct {
        int32_t bytes;
        const char* text;
    } cases[] = {
        {0, "Cette archive contient 3 fichier(s) totalisant 0 octets"},
        {999, "Cette archive contient 3 fichier(s) totalisant 999 octets"},
        {1000500, "Cette archive contient 3 fichier(s) totalisant 1,000,500 octets"},
        {2147483647, "Cette archive contient 3 fichier(s) totalisant 2,147,483,647 octets"},
        {INT32_MIN, "Cette archive contient 3 fichier(s) totalisant 2,147,483,648 octets"},
    };
    RECT client;
    GetClientRect(hwndMain, &client);
    for (const auto& c : cases) {
        // The total is a signed 32-bit number painted as unsigned, so INT32_MIN must read
        // 2,147,483,648 with no minus sign.
        totalBytes = c.bytes;
        InvalidateRect(hwndMain, nullptr, TRUE);
        Drain();
        HDC dc = GetDC(hwndMain);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        // The extent packs the width into the low word and the height into the high word; both are
        // needed to place the text.
        DWORD extent = GetTextExtent(dc, c.text, static_cast<int16_t>(std::strlen(c.text)));
        int16_t height = static_cast<int16_t>(HIWORD(extent));
        int16_t y = static_cast<int16_t>(DluY(126) - height - 4);
        // Must be read before the fill below, which wipes out what the program painted.
        std::vector<COLORREF> painted = Band(y, static_cast<int16_t>(y + height));
        // The same text drawn anew where it belongs must change nothing.
        RECT band = {0, y, client.right, static_cast<int16_t>(y + height)};
        FillRect(dc, &band, faceBrush);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        TextOut(dc, static_cast<int16_t>((client.right - LOWORD(extent)) / 2), y, c.text,
                static_cast<int16_t>(std::strlen(c.text)));
        SelectObject(dc, previous);
        ReleaseDC(hwndMain, dc);
        EXPECT_TRUE(painted == Band(y, static_cast<int16_t>(y + height))) << c.text;
        // and the text is really there.
        size_t ink = 0;
        // Two blank bands would also be equal, so the painted one must hold more than a trace of
        // black pixels.
        for (COLORREF colour : painted) ink += colour == BLACK;
        EXPECT_GT(ink, 100u) << c.text;
    }
}

// The done page's first line: the success sentence when every entry landed,
// else the count of those that did not, in its place.
TEST_P(WizardLayout, TheDonePageTellsWhetherEveryEntryLanded) {
    // Unlike the byte total, this count is written without separators: 1234, not 1,234.
    const struct {
        int32_t notExtracted;
        const char* text;
    } cases[] = {
        {0, "Les fichiers ont \xE9t\xE9 extraits de l'archive avec succ\xE8s."},
        {1, "Attention : 1 fichier(s) n'ont pas pu \xEAtre extraits de l'archive."},
        {1234, "Attention : 1234 fichier(s) n'ont pas pu \xEAtre extraits de l'archive."},
    };
    // Jumps from the welcome page to the done page with no extraction in between, so the count set
    // below is the only thing that chooses the sentence.
    DestroyWelcomePage();
    currentPage = PAGE_DONE;
    CreateDonePage();
    RECT client;
    GetClientRect(hwndMain, &client);
    for (const auto& c : cases) {
        entriesNotExtracted = c.notExtracted;
        InvalidateRect(hwndMain, nullptr, TRUE);
        Drain();
        HDC dc = GetDC(hwndMain);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        int16_t length = static_cast<int16_t>(std::strlen(c.text));
        DWORD extent = GetTextExtent(dc, c.text, length);
        int16_t height = static_cast<int16_t>(HIWORD(extent));
        // The line stands on unit 50: with a base height of 16 its bottom edge is at row 100,
        // whatever the height of the text.
        int16_t y = static_cast<int16_t>(DluY(50) - height);
        std::vector<COLORREF> painted = Band(y, static_cast<int16_t>(y + height));
        RECT band = {0, y, client.right, static_cast<int16_t>(y + height)};
        FillRect(dc, &band, faceBrush);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        TextOut(dc, static_cast<int16_t>((client.right - LOWORD(extent)) / 2), y, c.text, length);
        SelectObject(dc, previous);
        ReleaseDC(hwndMain, dc);
        EXPECT_TRUE(painted == Band(y, static_cast<int16_t>(y + height))) << c.text;
    }
    // SetUp does not reset this count, so it is put back here for the tests that follow in the
    // same process.
    entriesNotExtracted = 0;
}

// A text wider than the client area starts at its left edge.
TEST_P(WizardLayout, AWideTitleStartsAtTheLeftEdge) {
    // The longest title that the buffer holds, in a wide letter, with the last byte kept for the
    // terminator.
    std::memset(welcomeTitle, 'M', WELCOME_TITLE_SIZE - 1);
    welcomeTitle[WELCOME_TITLE_SIZE - 1] = '\0';
    InvalidateRect(hwndMain, nullptr, TRUE);
    Drain();
    int16_t bottom = static_cast<int16_t>(10 + titleTextHeight);
    std::vector<COLORREF> painted = Band(10, bottom);
    HDC dc = GetDC(hwndMain);
    HGDIOBJ previous = SelectObject(dc, titleFont);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // Centring would give a negative start for a text wider than the window and cut off its
    // beginning, so 0 is expected. Nothing is filled first: the text is drawn with its own
    // background and covers the band as it goes.
    TextOut(dc, 0, 10, welcomeTitle, WELCOME_TITLE_SIZE - 1);
    SelectObject(dc, previous);
    ReleaseDC(hwndMain, dc);
    EXPECT_TRUE(painted == Band(10, bottom));
}

// Dragging the border moves nothing and sizes nothing; the caption still
// moves the window.
TEST_P(WizardLayout, TheBorderDoesNotResize) {
    RECT before;
    GetWindowRect(hwndMain, &before);
    int16_t middle = static_cast<int16_t>((before.top + before.bottom) / 2);
    // The last column and, below, the last row of the window lie on its border. Answering
    // HTNOWHERE there, instead of a border code, leaves Windows no edge to start sizing from.
    EXPECT_EQ(SendMessage(hwndMain, WM_NCHITTEST, 0, MAKELPARAM(before.right - 1, middle)), HTNOWHERE);
    EXPECT_EQ(SendMessage(hwndMain, WM_NCHITTEST, 0, MAKELPARAM(before.left, before.bottom - 1)), HTNOWHERE);
    // A whole drag in screen coordinates: move to the border, press, pull outwards, release. The
    // release matters, since the caption drag below has to start with the button up.
    InputMouseMove(static_cast<int16_t>(before.right - 1), middle);
    InputMouseButton(static_cast<int16_t>(before.right - 1), middle, true);
    InputMouseMove(static_cast<int16_t>(before.right + 40), static_cast<int16_t>(middle + 30));
    InputMouseButton(static_cast<int16_t>(before.right + 40), static_cast<int16_t>(middle + 30), false);
    Drain();
    RECT after;
    GetWindowRect(hwndMain, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    // Past the frame's thickness and 4 pixels further down, which lands inside the caption;
    // halfway across keeps clear of the boxes at its ends.
    int16_t captionY = static_cast<int16_t>(before.top + GetSystemMetrics(SM_CYFRAME) + 4);
    int16_t captionX = static_cast<int16_t>((before.left + before.right) / 2);
    EXPECT_EQ(SendMessage(hwndMain, WM_NCHITTEST, 0, MAKELPARAM(captionX, captionY)), HTCAPTION);
    InputMouseMove(captionX, captionY);
    InputMouseButton(captionX, captionY, true);
    InputMouseMove(static_cast<int16_t>(captionX + 20), static_cast<int16_t>(captionY + 10));
    InputMouseButton(static_cast<int16_t>(captionX + 20), static_cast<int16_t>(captionY + 10), false);
    Drain();
    GetWindowRect(hwndMain, &after);
    // The window follows the pointer by exactly the distance dragged, 20 across and 10 down, and
    // keeps its width.
    EXPECT_EQ(after.left, before.left + 20);
    EXPECT_EQ(after.top, before.top + 10);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

// Runs every test above at both densities, with names that end in 96dpi or 120dpi.
INSTANTIATE_TEST_SUITE_P(Dpi, WizardLayout, testing::Values(96, 120),
                         [](const testing::TestParamInfo<int>& test) { return std::to_string(test.param) + "dpi"; });

}  // namespace
