// The done page: the success texts and the Finish button.
#include "platform/gdi/gdi.h"
#include "resources/strings.h"
#include "wizard/page_frame.h"
#include "wizard/wizard.h"

namespace {

// Centred with its foot on the line `base`.
void DrawCentredAbove(HDC hdc, LPCSTR text, int16_t base) {
    DWORD extent = MeasureText(hdc, text);
    DrawCentred(hdc, text, static_cast<int16_t>(base - HIWORD(extent)), extent);
}

}  // namespace

// Finish stands where Cancel stood and takes its id.
void CreateDonePage() {
    hwndCancel = CreatePageControl("BUTTON", STR_FINISH, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                   DluX(186), DluY(133), DluX(50), DluY(14), IDC_CANCEL);
}

void PaintDonePage(HDC hdc) {
    HFONT previous = BeginPageFrame(hdc, STR_DONE_TITLE);
    // The success line only when every entry landed.
    char notAll[sizeof STR_DONE_NOT_ALL_FORMAT + 16];
    wsprintf(notAll, STR_DONE_NOT_ALL_FORMAT, static_cast<long>(entriesNotExtracted));
    DrawCentredAbove(hdc, entriesNotExtracted == 0 ? STR_DONE_LINE1 : notAll, DluY(50));
    DrawCentredAbove(hdc, STR_DONE_LINE2, DluY(65));
    DrawCentredAbove(hdc, STR_MAKER_NOTICE, static_cast<int16_t>(DluY(126) - 14));
    EndPageFrame(hdc, previous);
}
