// System colours, starting with the Windows 3.1 default scheme.
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolors.h"

namespace {

// Holds one table of system colours for the whole process, which starts as a copy of a constant
// scheme. Reads and stores go straight to that table by index, and the reset copies the constant
// scheme over it again.
const int16_t COLOR_COUNT = COLOR_BTNHIGHLIGHT + 1;

struct Scheme {
    COLORREF colours[COLOR_COUNT];
};

// Values are matched to the COLOR_ constants by position alone, so a line added or moved here
// shifts the colours after it.
constexpr Scheme windows31 = {{
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80),  // COLOR_BACKGROUND: the teal desktop
    RGB(0x00, 0x00, 0x80),  // COLOR_ACTIVECAPTION
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_INACTIVECAPTION
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_APPWORKSPACE
    RGB(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
}};

Scheme current = windows31;

}  // namespace

COLORREF GetSysColor(int16_t index) {
    // A bad index gives 0, which is also black, so callers cannot tell the two apart.
    if (index < 0 || index >= COLOR_COUNT) return 0;
    return current.colours[index];
}

void GdiStoreSysColors(int16_t count, const int16_t* indexes, const COLORREF* newColours) {
    if (count <= 0 || indexes == nullptr || newColours == nullptr) return;
    for (int16_t i = 0; i < count; ++i) {
        // The top byte is dropped: 0x02FF0000 is stored as 0x00FF0000. When an index appears
        // twice, the later colour stays.
        if (indexes[i] >= 0 && indexes[i] < COLOR_COUNT) current.colours[indexes[i]] = newColours[i] & 0x00FFFFFF;
    }
}

void GdiResetForTests() { current = windows31; }
