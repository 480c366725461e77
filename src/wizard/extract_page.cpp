// The extraction page: a status line and the progress bar.
#include "platform/gdi/gdi.h"
#include "resources/strings.h"
#include "wizard/page_frame.h"
#include "wizard/wizard.h"

int32_t entriesNotExtracted;

void CreateExtractPage() {
    hwndCancel = CreatePageControl("BUTTON", STR_CANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DluX(186),
                                   DluY(133), DluX(50), DluY(14), IDC_CANCEL);
    hwndProgress = CreatePageControl("STATIC", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | SS_BLACKFRAME, DluX(20),
                                     DluY(83), DluX(200), DluY(12), IDC_PROGRESS);
    hwndPageText = CreatePageControl("STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_LEFTNOWORDWRAP, DluX(20),
                                     DluY(60), DluX(200), DluY(10), IDC_STATUS);
    cancelRequested = 0;
    entriesNotExtracted = 0;
    progressPerMille = 0;
}

void DestroyExtractPage() {
    DestroyWindow(hwndCancel);
    DestroyWindow(hwndProgress);
    DestroyWindow(hwndPageText);
}

void PaintExtractPage(HDC hdc) {
    HFONT previous = BeginPageFrame(hdc, STR_EXTRACT_TITLE);
    // The second line stands one title-font height below the first.
    SelectObject(hdc, titleFont);
    // Needs titleFont selected first, since BeginPageFrame leaves the system font; the height is
    // the extent's high word.
    int16_t titleHeight = static_cast<int16_t>(HIWORD(MeasureText(hdc, STR_EXTRACT_TITLE)));
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DrawAt(hdc, STR_EXTRACT_LINE1, 16, DluY(28));
    DrawAt(hdc, STR_EXTRACT_LINE2, 16, static_cast<int16_t>(DluY(28) + titleHeight));
    PaintProgressBar();
    EndPageFrame(hdc, previous);
}
