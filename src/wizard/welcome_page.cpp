// The welcome page: the archive's title and description, and its totals.
#include "platform/gdi/gdi.h"
#include "resources/strings.h"
#include "archive/catalogue.h"
#include "archive/settings.h"
#include "wizard/page_frame.h"
#include "wizard/wizard.h"

void CreateWelcomePage() {
    hwndNext = CreatePageControl("BUTTON", STR_NEXT, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, DluX(131),
                                 DluY(133), DluX(50), DluY(14), IDC_NEXT);
    hwndCancel = CreatePageControl("BUTTON", STR_CANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DluX(186),
                                   DluY(133), DluX(50), DluY(14), IDC_CANCEL);
    // The edit ends 20 pixels above the hint line that the painter draws
    // under it.
    int16_t top = static_cast<int16_t>(titleTextHeight + 30);
    int16_t height = static_cast<int16_t>(dlgBaseY * 126 / 8 - 2 * systemTextHeight - titleTextHeight - 73);
    hwndPageText = CreatePageControl("EDIT", description,
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                         ES_READONLY,
                                     DluX(10), top, DluX(220), height, IDC_TEXT);
}

void DestroyWelcomePage() {
    DestroyWindow(hwndNext);
    DestroyWindow(hwndCancel);
    DestroyWindow(hwndPageText);
}

void PaintWelcomePage(HDC hdc) {
    HFONT previous = BeginPageFrame(hdc, welcomeTitle);
    char bytes[THOUSANDS_SIZE];
    FormatThousands(totalBytes, bytes);
    char totals[256];
    wsprintf(totals, STR_TOTALS_FORMAT, static_cast<long>(entryCount), bytes);
    DWORD totalsExtent = MeasureText(hdc, totals);
    // The lower texts are stacked upwards from unit 126, so each one is measured before its y is
    // known. In the same example the totals start at 252 - 16 - 4 = 232 and the rule lies at 227.
    int16_t totalsY = static_cast<int16_t>(DluY(126) - HIWORD(totalsExtent) - 4);
    DrawCentred(hdc, totals, totalsY, totalsExtent);
    // The second rule, with the rule pen the frame left selected.
    MoveTo(hdc, DluX(3), static_cast<int16_t>(totalsY - 5));
    LineTo(hdc, DluX(237), static_cast<int16_t>(totalsY - 5));
    DWORD hintExtent = MeasureText(hdc, STR_WELCOME_HINT);
    DrawCentred(hdc, STR_WELCOME_HINT, static_cast<int16_t>(totalsY - 5 - 14 - HIWORD(hintExtent)), hintExtent);
    EndPageFrame(hdc, previous);
}
