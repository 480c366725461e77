// The vertical scroll bar of the multi-line edit.
#include "platform/user/controls/scroll_bar.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"

namespace {

// The right and bottom edges are outside, so boxes that merely touch never both claim a point.
bool Inside(const RECT& r, int16_t x, int16_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A black triangle in the middle of an arrow box, pointing up or down.
void DrawArrow(HDC dc, const RECT& box, bool up, bool pressed) {
    int16_t shift = pressed ? 1 : 0;
    int16_t centreX = static_cast<int16_t>((box.left + box.right) / 2 + shift);
    int16_t rows = 4;
    int16_t top = static_cast<int16_t>((box.top + box.bottom - rows) / 2 + shift);
    for (int16_t row = 0; row < rows; ++row) {
        // Counts rows from the tip: pointing up, half runs 0, 1, 2, 3 and the rows are 1, 3, 5 and
        // 7 pixels wide; pointing down, the same rows come in reverse.
        int16_t half = up ? row : static_cast<int16_t>(rows - 1 - row);
        FillSolid(dc, static_cast<int16_t>(centreX - half), static_cast<int16_t>(top + row),
                  static_cast<int16_t>(centreX + half + 1), static_cast<int16_t>(top + row + 1), RGB(0, 0, 0));
    }
}

void DrawArrowBox(HDC dc, const RECT& box, bool up, bool pressed) {
    if (pressed) {
        FrameSolid(dc, box, RGB(0, 0, 0));
        RECT inner = {static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.top + 1),
                      static_cast<int16_t>(box.right - 1), static_cast<int16_t>(box.bottom - 1)};
        FillSolid(dc, inner, GetSysColor(COLOR_BTNFACE));
        FillSolid(dc, inner.left, inner.top, inner.right, static_cast<int16_t>(inner.top + 1),
                  GetSysColor(COLOR_BTNSHADOW));
        FillSolid(dc, inner.left, inner.top, static_cast<int16_t>(inner.left + 1), inner.bottom,
                  GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawRaisedBox(dc, box);
    }
    DrawArrow(dc, box, up, pressed);
}

}  // namespace

VScrollBar LayOutVScroll(const RECT& bar, int16_t pos, int16_t maxPos) {
    VScrollBar layout;
    layout.bar = bar;
    int16_t width = static_cast<int16_t>(bar.right - bar.left);
    int16_t box = width;
    // A bar too short for two square boxes splits its height between them: 16 wide and 20 high
    // gives boxes 10 high.
    if (bar.bottom - bar.top < 2 * box) box = static_cast<int16_t>((bar.bottom - bar.top) / 2);
    layout.up = {bar.left, bar.top, bar.right, static_cast<int16_t>(bar.top + box)};
    layout.down = {bar.left, static_cast<int16_t>(bar.bottom - box), bar.right, bar.bottom};
    // The arrow boxes share their black edge with the shaft.
    layout.shaftTop = static_cast<int16_t>(layout.up.bottom - 1);
    layout.shaftBottom = static_cast<int16_t>(layout.down.top + 1);
    layout.thumb = {0, 0, 0, 0};
    // The distance the thumb's top edge can move. A bar 16 wide and 100 high from 0 has its shaft
    // from 15 to 85, so travel is 85 - 15 - 16 = 54.
    int16_t travel = static_cast<int16_t>(layout.shaftBottom - layout.shaftTop - box);
    // Otherwise the thumb stays empty, which drawing and hit testing take as nothing to scroll.
    if (maxPos > 0 && travel >= 0) {
        if (pos < 0) pos = 0;
        if (pos > maxPos) pos = maxPos;
        // Multiplied in 32 bits, as travel times pos can exceed 16. With travel 54, position 3 of
        // 10 puts the top at 15 + 16 = 31; the last position makes the thumb end exactly at
        // shaftBottom.
        int16_t top = static_cast<int16_t>(layout.shaftTop + static_cast<int32_t>(travel) * pos / maxPos);
        layout.thumb = {bar.left, top, bar.right, static_cast<int16_t>(top + box)};
    }
    return layout;
}

void DrawVScroll(HDC dc, const VScrollBar& layout, ScrollPart pressed) {
    RECT shaft = {layout.bar.left, layout.shaftTop, layout.bar.right, layout.shaftBottom};
    FrameSolid(dc, shaft, RGB(0, 0, 0));
    RECT inside = {static_cast<int16_t>(shaft.left + 1), static_cast<int16_t>(shaft.top + 1),
                   static_cast<int16_t>(shaft.right - 1), static_cast<int16_t>(shaft.bottom - 1)};
    FillSolid(dc, inside, GetSysColor(COLOR_SCROLLBAR));
    // The boxes and the thumb come after the shaft because they overlap its black frame.
    DrawArrowBox(dc, layout.up, true, pressed == ScrollPart::Up);
    DrawArrowBox(dc, layout.down, false, pressed == ScrollPart::Down);
    if (layout.thumb.bottom > layout.thumb.top) DrawRaisedBox(dc, layout.thumb);
}

ScrollPart HitVScroll(const VScrollBar& layout, int16_t x, int16_t y) {
    if (!Inside(layout.bar, x, y)) return ScrollPart::None;
    // The arrows are tested before the thumb, which overlaps them by one row at either end of its
    // travel; that row counts as the arrow.
    if (Inside(layout.up, x, y)) return ScrollPart::Up;
    if (Inside(layout.down, x, y)) return ScrollPart::Down;
    if (layout.thumb.bottom <= layout.thumb.top) return ScrollPart::None;
    if (y < layout.thumb.top) return ScrollPart::PageUp;
    if (y >= layout.thumb.bottom) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

// The inverse of LayOutVScroll, with the box height taken back from the up arrow. Position 3 of 10
// was laid out at offset 16 of 54: (160 + 27) / 54 gives 3 again, where plain division would give
// 2.
int16_t VScrollPosFromThumb(const VScrollBar& layout, int16_t thumbTop, int16_t maxPos) {
    int16_t box = static_cast<int16_t>(layout.up.bottom - layout.up.top);
    int16_t travel = static_cast<int16_t>(layout.shaftBottom - layout.shaftTop - box);
    // Also keeps the division below from dividing by zero.
    if (travel <= 0 || maxPos <= 0) return 0;
    int32_t offset = thumbTop - layout.shaftTop;
    if (offset < 0) offset = 0;
    if (offset > travel) offset = travel;
    // Rounded to the nearest position, so the thumb follows the mouse.
    return static_cast<int16_t>((offset * maxPos + travel / 2) / travel);
}
