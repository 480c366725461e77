// The progress bar: blue up to the share done, white behind it, inside the
// frame line of its static control.
#include "platform/gdi/gdi.h"
#include "wizard/wizard.h"

namespace {

void FillWith(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

}  // namespace

void PaintProgressBar() {
    RECT inner;
    GetClientRect(hwndProgress, &inner);
    inner.left++;
    inner.top++;
    inner.right--;
    inner.bottom--;
    HDC dc = GetDC(hwndProgress);
    // A retried entry can count its bytes twice: beyond 1000 the bar is
    // simply full.
    int32_t shown = progressPerMille > 1000 ? 1000 : (progressPerMille < 0 ? 0 : progressPerMille);
    int16_t split = static_cast<int16_t>(inner.left + int32_t{inner.right - inner.left} * shown / 1000);
    FillWith(dc, {inner.left, inner.top, split, inner.bottom}, RGB(0, 0, 255));
    FillWith(dc, {split, inner.top, inner.right, inner.bottom}, RGB(255, 255, 255));
    ReleaseDC(hwndProgress, dc);
}
