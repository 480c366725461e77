// The non-client area in the Windows 3.1 look: frames, the caption bar with
// its centred text and the system-menu box, and what the mouse finds there.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

namespace {

// The caption bar proper; SM_CYCAPTION includes the line below it.
int16_t CaptionBarHeight() { return static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION) - 1); }

// Right and bottom are exclusive, and an empty or inverted area draws nothing, so callers need not
// check small windows. FillRect takes a system colour as its index plus one, because index 0 would
// otherwise look like a null brush.
void Fill(HDC dc, int left, int top, int right, int bottom, int16_t colour) {
    if (right <= left || bottom <= top) return;
    RECT r = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
              static_cast<int16_t>(bottom)};
    FillRect(dc, &r, static_cast<HBRUSH>(colour + 1));
}

// A ring `width` pixels wide, `inset` pixels inside the window's edge.
void Ring(HDC dc, int width, int height, int inset, int thickness, int16_t colour) {
    int l = inset, t = inset, r = width - inset, b = height - inset;
    Fill(dc, l, t, r, t + thickness, colour);
    Fill(dc, l, b - thickness, r, b, colour);
    Fill(dc, l, t + thickness, l + thickness, b - thickness, colour);
    Fill(dc, r - thickness, t + thickness, r, b - thickness, colour);
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask must match; a plain
// border has one of them and no caption.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// Child windows are drawn inactive whatever their flag says.
bool ShowsActive(const Window* w) { return !IsChildWindow(w) && w->activeLook; }

// The left inset is the frame's thickness, as only the top inset has the caption added. A 4 pixel
// frame becomes an outer line at 0, a band over pixels 1 and 2, and an inner line at 3; a 1 pixel
// frame is the outer line alone.
void DrawFrame(HDC dc, const Window* w, int width, int height) {
    int frame = NonClientInsets(w).left;
    if (frame <= 0) return;
    Ring(dc, width, height, 0, 1, COLOR_WINDOWFRAME);
    if (frame == 1) return;
    int16_t band;
    if ((w->style & WS_THICKFRAME) != 0) {
        band = ShowsActive(w) ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    } else if (IsChildWindow(w)) {
        band = COLOR_BTNFACE;
    } else {
        band = ShowsActive(w) ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER;
    }
    Ring(dc, width, height, 1, frame - 2, band);
    Ring(dc, width, height, frame - 1, 1, COLOR_WINDOWFRAME);
    if ((w->style & WS_THICKFRAME) != 0) {
        // The notches that mark where the sizing corners end.
        int corner = GetSystemMetrics(SM_CYCAPTION) + frame;
        // With a caption metric of 20 and a frame of 4, `corner` is 24. In a window 200 wide the
        // notches stand at x 24 and 175, the first pixels outside the corners that SizingHit
        // computes with the same sum, so a change to one needs the other.
        Fill(dc, corner, 0, corner + 1, frame, COLOR_WINDOWFRAME);
        Fill(dc, width - corner - 1, 0, width - corner, frame, COLOR_WINDOWFRAME);
        Fill(dc, corner, height - frame, corner + 1, height, COLOR_WINDOWFRAME);
        Fill(dc, width - corner - 1, height - frame, width - corner, height, COLOR_WINDOWFRAME);
        Fill(dc, 0, corner, frame, corner + 1, COLOR_WINDOWFRAME);
        Fill(dc, 0, height - corner - 1, frame, height - corner, COLOR_WINDOWFRAME);
        Fill(dc, width - frame, corner, width, corner + 1, COLOR_WINDOWFRAME);
        Fill(dc, width - frame, height - corner - 1, width, height - corner, COLOR_WINDOWFRAME);
    }
}

// The system-menu box: a grey square holding a bar with a shadow.
void DrawSystemMenuBox(HDC dc, int left, int top, int size) {
    Fill(dc, left, top, left + size, top + size, COLOR_BTNFACE);
    // This dividing line lies just outside the box, which is why DrawCaption moves the text by the
    // bar height plus one.
    Fill(dc, left + size, top, left + size + 1, top + size, COLOR_WINDOWFRAME);
    // The bar is 13 by 3 pixels, centred in the box: a size of 19 puts it 3 from the left and 8
    // from the top. The shadow is painted first, one pixel down and right, so that the bar then
    // covers all but its edge.
    int barLeft = left + (size - 13) / 2;
    int barTop = top + (size - 3) / 2;
    Fill(dc, barLeft + 1, barTop + 1, barLeft + 14, barTop + 4, COLOR_BTNSHADOW);
    Fill(dc, barLeft, barTop, barLeft + 13, barTop + 3, COLOR_BTNHIGHLIGHT);
    Fill(dc, barLeft, barTop, barLeft + 13, barTop + 1, COLOR_WINDOWFRAME);
    Fill(dc, barLeft, barTop + 2, barLeft + 13, barTop + 3, COLOR_WINDOWFRAME);
    Fill(dc, barLeft, barTop, barLeft + 1, barTop + 3, COLOR_WINDOWFRAME);
    Fill(dc, barLeft + 12, barTop, barLeft + 13, barTop + 3, COLOR_WINDOWFRAME);
}

// With a frame of 4 the bar fills rows 4 to 22 and the line takes row 23, so the client area
// starts at 24, the top inset from NonClientInsets.
void DrawCaption(HDC dc, const Window* w, int width) {
    int frame = NonClientInsets(w).left;
    int bar = CaptionBarHeight();
    bool active = ShowsActive(w);
    Fill(dc, frame, frame, width - frame, frame + bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, frame, frame + bar, width - frame, frame + bar + 1, COLOR_WINDOWFRAME);
    int textLeft = frame;
    if ((w->style & WS_SYSMENU) != 0) {
        DrawSystemMenuBox(dc, frame, frame, bar);
        textLeft += bar + 1;
    }
    if (w->text.empty()) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Longer titles are cut at 255 characters, and the same count is measured and drawn so that
    // the centring fits what appears.
    int16_t count = static_cast<int16_t>(std::min<size_t>(w->text.size(), 255));
    DWORD extent = GetTextExtent(dc, w->text.c_str(), count);
    int textWidth = LOWORD(extent);
    int textHeight = HIWORD(extent);
    int areaWidth = width - frame - textLeft;
    // In a window 200 wide with a frame of 4 and a menu box, the text area starts at 24 and is 172
    // wide, so a 100 pixel title starts at 60. A title wider than the area gives a negative
    // margin, and the minimum of 2 keeps its beginning in view.
    int x = textLeft + std::max(2, (areaWidth - textWidth) / 2);
    int y = frame + (bar - textHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    TextOut(dc, static_cast<int16_t>(x), static_cast<int16_t>(y), w->text.c_str(), count);
    // The old font goes back before the caller releases the device context.
    SelectObject(dc, oldFont);
}

bool SizingAllowed(const Window* w) { return (w->style & WS_THICKFRAME) != 0; }

// The sizing border or corner under a point of the frame.
LRESULT SizingHit(int x, int y, int width, int height, int frame) {
    int corner = GetSystemMetrics(SM_CYCAPTION) + frame;
    bool left = x < frame, right = x >= width - frame, top = y < frame, bottom = y >= height - frame;
    bool nearLeft = x < corner, nearRight = x >= width - corner;
    bool nearTop = y < corner, nearBottom = y >= height - corner;
    // Corners come before edges because a corner reaches along both sides. With a frame of 4 and a
    // corner of 24, the point (10, 2) is the top left corner, while (100, 2) in a window 300 wide
    // is the top edge.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    // The caller passes only points on the frame, so what is left must be the bottom edge.
    return HTBOTTOM;
}

}  // namespace

// Everything is drawn relative to the window's own corner, as the window device context expects. A
// window without insets returns before a context is taken, and one that is taken is released at
// the end.
void DrawNonClient(Window* w) {
    RECT in = NonClientInsets(w);
    if (in.left == 0 && in.top == 0) return;
    HDC dc = GetWindowDC(w->handle);
    if (dc == 0) return;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    DrawFrame(dc, w, width, height);
    if (HasCaption(w)) DrawCaption(dc, w, width);
    ReleaseDC(w->handle, dc);
}

// The result is relative to the window and leaves out the menu box, matching where
// NonClientHitTest answers HTCAPTION. A window 200 wide with a frame of 4 and a menu box gives
// {23, 4, 196, 23}; without a caption the rectangle is empty.
RECT CaptionDragRect(const Window* w) {
    if (!HasCaption(w)) return {0, 0, 0, 0};
    const int frame = NonClientInsets(w).left;
    const int bar = CaptionBarHeight();
    const int width = w->rect.right - w->rect.left;
    const int left = frame + ((w->style & WS_SYSMENU) != 0 ? bar : 0);
    return {static_cast<int16_t>(left), static_cast<int16_t>(frame), static_cast<int16_t>(width - frame),
            static_cast<int16_t>(frame + bar)};
}

// Tests run from the outside in: beyond the window, client area, frame, then caption. Only this
// window's own geometry counts, not its children.
LRESULT NonClientHitTest(Window* w, int16_t screenX, int16_t screenY) {
    POINT origin = WindowScreenOrigin(w);
    int x = screenX - origin.x;
    int y = screenY - origin.y;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    if (x < 0 || y < 0 || x >= width || y >= height) return HTNOWHERE;
    RECT in = NonClientInsets(w);
    if (x >= in.left && x < width - in.right && y >= in.top && y < height - in.bottom) return HTCLIENT;
    int frame = in.left;
    bool inFrame = x < frame || x >= width - frame || y < frame || y >= height - frame;
    if (inFrame) return SizingAllowed(w) ? SizingHit(x, y, width, height, frame) : HTBORDER;
    if (HasCaption(w) && y < frame + CaptionBarHeight()) {
        if ((w->style & WS_SYSMENU) != 0 && x < frame + CaptionBarHeight()) return HTSYSMENU;
        return HTCAPTION;
    }
    // Only the one-pixel line under the caption bar gets here.
    return HTBORDER;
}
