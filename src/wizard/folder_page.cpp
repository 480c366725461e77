// The folder page: the destination folder in an edit, with its explanation.
#include "platform/gdi/gdi.h"
#include "resources/strings.h"
#include "wizard/page_frame.h"
#include "wizard/wizard.h"

void CreateFolderPage() {
    hwndBack = CreatePageControl("BUTTON", STR_BACK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DluX(76),
                                 DluY(133), DluX(50), DluY(14), IDC_BACK);
    hwndNext = CreatePageControl("BUTTON", STR_NEXT, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, DluX(131),
                                 DluY(133), DluX(50), DluY(14), IDC_NEXT);
    hwndCancel = CreatePageControl("BUTTON", STR_CANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DluX(186),
                                   DluY(133), DluX(50), DluY(14), IDC_CANCEL);
    hwndFolderEdit = CreatePageControl("EDIT", destPath, WS_CHILD | WS_VISIBLE | WS_BORDER, DluX(10), DluY(46),
                                       DluX(220), DluY(13), IDC_TEXT);
}

void DestroyFolderPage() {
    DestroyWindow(hwndBack);
    DestroyWindow(hwndNext);
    DestroyWindow(hwndCancel);
    // What was typed outlives the page: Back and Next show it again.
    GetWindowText(hwndFolderEdit, destPath, PATH_SIZE);
    DestroyWindow(hwndFolderEdit);
}

void PaintFolderPage(HDC hdc) {
    HFONT previous = BeginPageFrame(hdc, STR_FOLDER_TITLE);
    DWORD hintExtent = MeasureText(hdc, STR_FOLDER_HINT);
    int16_t lineHeight = static_cast<int16_t>(HIWORD(hintExtent));
    DrawCentred(hdc, STR_FOLDER_HINT, static_cast<int16_t>(DluY(126) - lineHeight - 10), hintExtent);
    // The folder edit (46 to 59 units) stands between the first line and
    // the other three.
    DrawAt(hdc, STR_FOLDER_LINE1, 16, DluY(30));
    DrawAt(hdc, STR_FOLDER_LINE2, 16, DluY(70));
    DrawAt(hdc, STR_FOLDER_LINE3, 16, static_cast<int16_t>(DluY(70) + lineHeight));
    DrawAt(hdc, STR_FOLDER_LINE4, 16, static_cast<int16_t>(DluY(70) + 2 * lineHeight));
    EndPageFrame(hdc, previous);
}
