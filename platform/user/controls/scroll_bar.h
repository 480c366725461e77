// Inside the layer: a vertical scroll bar drawn by the control that owns it
// (the multi-line edit with WS_VSCROLL keeps one along its right edge).
// Windows 3.1 look: arrow boxes at both ends, a square thumb on a grey shaft.
#pragma once

#include "platform/types.h"

struct VScrollBar {
    RECT bar;    // the whole bar
    RECT up;     // the up arrow box
    RECT down;   // the down arrow box
    RECT thumb;  // empty when there is nothing to scroll
    int16_t shaftTop;
    int16_t shaftBottom;
};

enum class ScrollPart { None, Up, Down, PageUp, PageDown, Thumb };

// The layout of a bar in `bar` for a position in 0..maxPos.
VScrollBar LayOutVScroll(const RECT& bar, int16_t pos, int16_t maxPos);
void DrawVScroll(HDC dc, const VScrollBar& layout, ScrollPart pressed);
ScrollPart HitVScroll(const VScrollBar& layout, int16_t x, int16_t y);
// The position for a thumb whose top edge is at `thumbTop`.
int16_t VScrollPosFromThumb(const VScrollBar& layout, int16_t thumbTop, int16_t maxPos);
